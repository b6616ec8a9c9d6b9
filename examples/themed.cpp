// One window styled by two style sheets (examples/themes/): a flat dark one
// with rounded corners and shadows, and a skinned one drawn from nine-slice
// pictures. "Switch" changes sheets while the program runs.
//
//   themed              the window, dark first
//   themed --watch      the shown sheet is watched: edit and save it, the
//                       window follows
//   themed --snapshot <directory>
//                       no display needed: writes themed-dark.png and
//                       themed-skinned.png (the first button hovered)
#include <bouton/button.hpp>
#include <bouton/headless.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    bool watch = false;
    std::string snapshot;
    // An unknown argument, or --snapshot with no directory after it, prints the usage and exits
    // with 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--watch")) watch = true;
        else if (!std::strcmp(argv[i], "--snapshot") && i + 1 < argc) snapshot = argv[++i];
        else return std::fprintf(stderr, "usage: themed [--watch] [--snapshot <directory>]\n"), 2;
    }
    if (!snapshot.empty() && !bouton::platform::init("headless"))
        return std::fprintf(stderr, "themed: the headless backend did not start\n"), 1;

    struct Sheet {
        const char* name;
        bouton::Colour window_colour;
        bouton::Theme theme;
    };
    // Each entry pairs the window's background colour with a theme that starts empty and is filled
    // from disk below.
    std::vector<Sheet> sheets = {{"dark", 0x1E222A, {}}, {"skinned", 0xE8EDE6, {}}};
    for (Sheet& s : sheets) {
        // Both sheets load before any window exists, so an unreadable sheet exits with 1 before
        // anything is shown; rules the loader skipped are only reported.
        const std::string path = std::string(BOUTON_THEMES) + "/" + s.name + ".css";
        auto theme = bouton::Theme::load(path);
        if (!theme) return std::fprintf(stderr, "themed: %s\n", theme.status().message.c_str()), 1;
        for (const auto& skip : theme->skipped()) std::fprintf(stderr, "themed: %s\n", skip.to_string().c_str());
        s.theme = *theme;
    }

    bouton::Window window("themed", 440, 120);
    if (!window) return std::fprintf(stderr, "themed: %s\n", window.status().message.c_str()), 1;
    std::vector<bouton::Button> buttons;
    buttons.emplace_back(window, bouton::Rect{16, 16, 120, 40}, "Play").set_class("primary");
    buttons.emplace_back(window, bouton::Rect{160, 16, 120, 40}, "Settings");
    buttons.emplace_back(window, bouton::Rect{304, 16, 120, 40}, "Quit").set_id("quit");
    buttons.emplace_back(window, bouton::Rect{16, 68, 120, 36}, "Offline").set_enabled(false);
    // `change` is a reference into `buttons`, so it stays valid only while no more buttons are
    // added to the vector.
    bouton::Button& change = buttons.emplace_back(window, bouton::Rect{304, 68, 120, 36}, "Switch");

    // Index of the sheet on screen; the Switch handler reads it to pick the other one.
    std::size_t shown = 0;
    auto show = [&](std::size_t k) {
        shown = k;
        const std::string path = std::string(BOUTON_THEMES) + "/" + sheets[k].name + ".css";
        bouton::platform::set_window_color(window.number(),
                                                 static_cast<std::uint32_t>(sheets[k].window_colour.native()));
        // With --watch the file at `path` is applied and watched instead of the loaded copy, and
        // the callback reports each re-application or its error.
        const bouton::Status s = watch ? bouton::watch_theme(window, path, [](const bouton::Status& r) {
            std::fprintf(stderr, "themed: %s\n", r ? "sheet applied again" : r.message.c_str());
        })
                                       : window.set_theme(sheets[k].theme);
        if (!s) std::fprintf(stderr, "themed: %s\n", s.message.c_str());
    };
    // The dark sheet comes first, and it is applied before tooltips and handlers are attached.
    show(0);
    // Resting the pointer on a button tells what it does.
    buttons[0].set_tooltip("Start a new game");
    buttons[1].set_tooltip("Sound, screen and controls");
    buttons[2].set_tooltip("Close the window");
    change.set_tooltip("Change the style sheet");
    buttons[0].on_click([] { std::fprintf(stderr, "themed: play\n"); });
    buttons[1].on_click([] { std::fprintf(stderr, "themed: settings\n"); });
    buttons[2].on_click([&] { window.close(); });
    // 1 - shown toggles between the two sheets: 0 gives 1, 1 gives 0.
    change.on_click([&] { show(1 - shown); });

    if (!snapshot.empty()) {
        // (70, 30) lies inside Play's rectangle, x 16..136 and y 16..56, so both pictures show it
        // hovered.
        bouton::platform::headless::move(window.number(), 70, 30);  // the pointer on Play
        for (std::size_t k = 0; k < sheets.size(); ++k) {
            show(k);
            // Drains every queued event with a zero timeout until a code of 0, so the new sheet
            // and the hover are handled before the grab.
            for (auto e = bouton::next_event(0); e.code != 0; e = bouton::next_event(0)) bouton::dispatch(e);
            const auto grab = bouton::platform::grab_window(window.number());
            std::vector<std::uint8_t> png;
            const std::string path = snapshot + "/themed-" + sheets[k].name + ".png";
            // A failed encoding or write exits with 1 and names the file.
            if (!bouton::platform::encode_png(grab, png) ||
                !std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                             static_cast<std::streamsize>(png.size())))
                return std::fprintf(stderr, "themed: cannot write %s\n", path.c_str()), 1;
            bouton::platform::free_image(grab);
            std::fprintf(stderr, "themed: wrote %s\n", path.c_str());
        }
        // Snapshot mode ends after writing both pictures and never enters the event loop.
        return 0;
    }
    // Without --snapshot the window's event loop runs, and its result becomes the exit code.
    return bouton::run(window);
}
