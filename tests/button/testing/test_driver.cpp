// The test driver of bouton/testing.hpp, used as a program's tests use it.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>

#include "core/registry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace bt = bouton::testing;
namespace fs = std::filesystem;
using bouton::Button;
using bouton::Error;
using bouton::Window;

namespace {

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("BOUTON_UPDATE_LOOKS");
        clicks[0] = clicks[1] = 0;
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("driven", 300, 100);
        ASSERT_TRUE(*window) << window->status().message;
        for (int i = 0; i < 2; ++i) {
            auto& b = buttons.emplace_back(*window, bouton::Rect{10 + 110 * i, 10, 100, 30}, i == 0 ? "Save" : "Quit");
            ASSERT_TRUE(b) << b.status().message;
            b.style(bouton::State::Hovered, {.fill = 0x0050C8});
            b.style(bouton::State::Pressed, {.fill = 0xC80000});
            b.on_click([this, i] { ++clicks[i]; });
        }
        dir = fs::temp_directory_path() / ("bouton-driver-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        buttons.clear();
        window.reset();
        bt::stop();
        fs::remove_all(dir);
        unsetenv("BOUTON_UPDATE_LOOKS");
    }
    // The image button `n`'s canvas shows: 0 normal, 1 hovered, 2 pressed.
    int shown(const Button& b) {
        const auto* f = bouton::record_of(b.number());
        const auto frame = bouton::platform::grab_window(window->number());
        int state = -1;
        const std::int64_t images[] = {f->ImageNormale, f->ImageSurvoler, f->ImageAppuyer};
        for (int s = 0; s < 3 && state < 0; ++s) {
            bool same = true;
            for (int y = 0; y < 30 && same; y += 3)
                for (int x = 0; x < 100 && same; x += 3)
                    same = bouton::platform::image_pixel(frame, f->X + x, f->Y + y) ==
                           bouton::platform::image_pixel(images[s], x, y);
            if (same) state = s;
        }
        bouton::platform::free_image(frame);
        return state;
    }
    std::unique_ptr<Window> window;
    std::vector<Button> buttons;
    int clicks[2] = {0, 0};
    fs::path dir;
};

// What the buttons see of the driver's input is what the same input from a
// window system gives: the same events, in the same order, to the same
// routine.
TEST_F(Driver, GivesTheEventsOfRealInput) {
    std::vector<bouton::Event> driven, real;
    auto recorder = [](std::vector<bouton::Event>& into) {
        return [&into](const bouton::Event& e) {
            into.push_back(e);
            bouton::dispatch(e);
        };
    };
    bt::on_event(recorder(driven));
    ASSERT_BOUTON_OK(bt::click(buttons[0], 20, 5));
    ASSERT_BOUTON_OK(bt::drag_off(buttons[1]));
    ASSERT_BOUTON_OK(bt::key("Tab space"));
    EXPECT_EQ(clicks[0], 2);
    EXPECT_EQ(clicks[1], 0);

    // The same gestures by hand, on a fresh runtime.
    buttons.clear();
    window.reset();
    bt::stop();
    ASSERT_BOUTON_OK(bt::start());
    SetUp();
    bt::on_event(recorder(real));
    namespace h = bouton::platform::headless;
    const auto w = window->number();
    auto drain = [] { bt::run_until_idle(); };
    h::move(w, 30, 15), drain(), h::press(), drain(), h::release(), drain();
    h::move(w, 170, 25), drain(), h::press(), drain();
    h::move(w, 0, 0), drain(), h::release(), drain();
    h::key_down(w, bouton::platform::kKeyTab), drain(), h::key_up(w, bouton::platform::kKeyTab), drain();
    h::key_down(w, bouton::platform::kKeySpace), drain(), h::key_up(w, bouton::platform::kKeySpace), drain();
    ASSERT_EQ(driven.size(), real.size());
    for (std::size_t i = 0; i < driven.size(); ++i) {
        EXPECT_EQ(driven[i].code, real[i].code) << i;
        EXPECT_EQ(driven[i].gadget, real[i].gadget) << i;
        EXPECT_EQ(driven[i].type, real[i].type) << i;
    }
    EXPECT_EQ(clicks[0], 2);
}

TEST_F(Driver, PointerGestures) {
    Button& save = buttons[0];
    EXPECT_BOUTON_OK(bt::hover(save));
    EXPECT_EQ(shown(save), 1);
    EXPECT_BOUTON_OK(bt::press(save));
    EXPECT_EQ(shown(save), 2);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_BOUTON_OK(bt::release(save, 99, 29));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_BOUTON_OK(bt::double_click(save.number()));
    EXPECT_EQ(clicks[0], 3);
    EXPECT_BOUTON_OK(bt::drag_off(save, 0, 0));
    EXPECT_EQ(clicks[0], 3);
    EXPECT_EQ(shown(save), 0);
    // Moving onto the other button leaves the first.
    EXPECT_BOUTON_OK(bt::hover(save));
    EXPECT_BOUTON_OK(bt::click(buttons[1]));
    EXPECT_EQ(shown(save), 0);
    EXPECT_EQ(clicks[1], 1);
    // A disabled button gets the input and ignores it, as for a user.
    buttons[1].set_enabled(false);
    EXPECT_BOUTON_OK(bt::click(buttons[1]));
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(Driver, Keys) {
    EXPECT_BOUTON_OK(bt::key("Tab space"));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_BOUTON_OK(bt::key("shift+TAB Return"));
    EXPECT_EQ(clicks[1], 1);
    EXPECT_BOUTON_OK(bt::key(*window, "tab kp_enter"));
    EXPECT_EQ(clicks[0], 2);
    EXPECT_BOUTON_OK(bt::key(buttons[1], "a ctrl+alt+7 + Escape"));

    // A word that is no key sends nothing at all, not even the keys before it.
    for (const char* bad : {"Tab spcae", "hyper+Tab", "shift+", "", "   ", "Tab F13"}) {
        EXPECT_BOUTON_ERROR(bt::key(bad), Error::BadArgument) << bad;
    }
    EXPECT_EQ(clicks[0], 2);
    EXPECT_EQ(clicks[1], 1);
    const auto s = bt::key("Tab spcae");
    EXPECT_NE(s.message.find("\"spcae\""), std::string::npos) << s.message;
}

// Bad input: a Status that says so, no input, no crash.
TEST_F(Driver, BadInput) {
    Button gone(*window, {10, 60, 50, 20}, "Gone", {}, 50);  // a number the next buttons do not take again
    const auto gone_number = gone.number();
    gone.remove();
    Button moved_from(*window, {70, 60, 50, 20}, "Moved");
    Button taker(std::move(moved_from));
    Button partly_out(*window, {280, 60, 50, 20}, "Out");
    Button under(*window, {140, 60, 50, 30}, "Under");
    Button over(*window, {150, 70, 20, 10}, "Over");

    struct Case {
        const char* what;
        bouton::Status status;
        Error error;
        const char* says;
    };
    const Case cases[] = {
        {"never created", bt::click(77), Error::NoSuchButton, "button 77 does not exist"},
        {"negative", bt::press(-1), Error::NoSuchButton, "button -1"},
        {"past the last", bt::hover(5000), Error::NoSuchButton, "button 5000"},
        {"removed number", bt::click(gone_number), Error::NoSuchButton, "does not exist"},
        {"removed handle", bt::click(gone), Error::NoSuchButton, "holds no button"},
        {"moved-from handle", bt::drag_off(moved_from), Error::NoSuchButton, "holds no button"},
        {"left of the button", bt::click(buttons[0], -1, 5), Error::BadArgument, "outside button"},
        {"past its width", bt::click(buttons[0], 100, 5), Error::BadArgument, "(100 x 30)"},
        {"outside the window", bt::click(partly_out, 30, 5), Error::BadArgument, "outside it (300 x 100)"},
        {"under another button", bt::click(under, 15, 15), Error::BadArgument, "lies under gadget"},
        {"removed, for keys", bt::key(gone, "space"), Error::NoSuchButton, "holds no button"},
        {"removed, for looks", bt::expect_look(gone, (dir / "x.png").string()), Error::NoSuchButton, "holds no"},
        {"no such window", bt::expect_look(42, (dir / "x.png").string()), Error::NoWindow, "window 42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status.error, c.error) << c.what << ": " << c.status.message;
        EXPECT_NE(c.status.message.find(c.says), std::string::npos) << c.what << ": " << c.status.message;
    }
    EXPECT_EQ(clicks[0], 0);
    EXPECT_BOUTON_OK(bt::click(partly_out, 10, 5));
    EXPECT_BOUTON_OK(bt::click(under, 2, 2));

    // A closed window.
    const auto w = window->number();
    window->close();
    EXPECT_BOUTON_ERROR(bt::click(buttons[0]), Error::NoWindow);
    EXPECT_BOUTON_ERROR(bt::key("Tab"), Error::NoWindow);
    EXPECT_BOUTON_ERROR(bt::expect_look(w, (dir / "x.png").string()), Error::NoWindow);
}

// Buttons that lie partly or wholly outside the 300 x 100 window: the
// pointer only ever goes to points inside it, and the default point is the
// middle of what the window shows of the button.
TEST_F(Driver, ButtonsAtTheWindowsEdges) {
    struct Case {
        const char* what;
        bouton::Rect geometry;
        std::optional<bouton::Point> at;  // none: the default point
        Error error;                      // None: clicked
        const char* says;
        bouton::Point pointer{};  // where the click went, in the window
    };
    const Case cases[] = {
        {"partly past the right edge", {260, 60, 80, 20}, {}, Error::None, "", {280, 70}},
        {"partly past the bottom edge", {230, 90, 40, 30}, {}, Error::None, "", {250, 95}},
        {"past both", {280, 80, 100, 100}, {}, Error::None, "", {290, 90}},
        {"its visible part, asked for", {260, 60, 80, 20}, bouton::Point{39, 19}, Error::None, "", {299, 79}},
        {"a point past the width", {260, 60, 80, 20}, bouton::Point{40, 5}, Error::BadArgument, "outside it (300 x 100)"},
        {"a point past the height", {230, 90, 40, 30}, bouton::Point{5, 10}, Error::BadArgument, "(235, 100) in window"},
        {"wholly right of it", {300, 10, 40, 20}, {}, Error::BadArgument, "lies outside window"},
        {"wholly below it", {10, 100, 40, 20}, {}, Error::BadArgument, "lies outside window"},
        {"far away", {5000, 5000, 40, 20}, {}, Error::BadArgument, "(40 x 20 at 5000, 5000) lies outside window"},
    };
    for (const Case& c : cases) {
        Button b(*window, c.geometry, "Edge");
        ASSERT_TRUE(b) << c.what << ": " << b.status().message;
        int clicked = 0;
        b.on_click([&] { ++clicked; });
        std::vector<bouton::Event> seen;
        bt::on_event([&](const bouton::Event& e) {
            seen.push_back(e);
            bouton::dispatch(e);
        });
        const bouton::Status s = c.at ? bt::click(b, c.at->x, c.at->y) : bt::click(b);
        bt::on_event({});
        EXPECT_EQ(s.error, c.error) << c.what << ": " << s.message;
        EXPECT_NE(s.message.find(c.says), std::string::npos) << c.what << ": " << s.message;
        if (c.error != Error::None) {
            EXPECT_TRUE(seen.empty()) << c.what << ": a refused click gave input";
            EXPECT_EQ(clicked, 0) << c.what;
            continue;
        }
        EXPECT_EQ(clicked, 1) << c.what;
        // The window point the pointer went to: the screen position less the
        // window's, which the button's canvas tells.
        bouton::platform::Rect canvas;
        ASSERT_TRUE(bouton::platform::gadget_screen_rect(b.number(), canvas));
        const bouton::Rect g = c.geometry;
        const auto p = bouton::platform::pointer_position();
        EXPECT_EQ(p.x - (canvas.left - g.x), c.pointer.x) << c.what;
        EXPECT_EQ(p.y - (canvas.top - g.y), c.pointer.y) << c.what;
    }
    EXPECT_EQ(clicks[0] + clicks[1], 0);

    // Left of or above the window: no such button is made, and nothing is
    // clicked. The procedures place a negative position at 0 on that axis,
    // where the window shows the button, and the driver takes it there.
    Button left(*window, {-50, -50, 40, 20}, "Left");
    EXPECT_BOUTON_ERROR(left.status(), Error::BadArgument);
    EXPECT_BOUTON_ERROR(bt::click(left), Error::NoSuchButton);
    bouton::BoutonGadget(900, -50, -50, 100, 30, "Placed", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    std::vector<bouton::Event> seen;
    bt::on_event([&](const bouton::Event& e) { seen.push_back(e); });
    EXPECT_BOUTON_OK(bt::click(900, 99, 29));
    EXPECT_BOUTON_ERROR(bt::click(900, -8, 5), Error::BadArgument);
    bt::on_event({});
    EXPECT_EQ(bouton::platform::pointer_position().x - [] {
        bouton::platform::Rect r;
        bouton::platform::gadget_screen_rect(900, r);
        return r.left;
    }(), 99);
    EXPECT_FALSE(seen.empty());
}

TEST_F(Driver, NeedsTheHeadlessRuntime) {
    buttons.clear();
    window.reset();
    bt::stop();
    EXPECT_BOUTON_ERROR(bt::click(0), Error::NoRuntime);
    EXPECT_BOUTON_ERROR(bt::find_button("Save"), Error::NoRuntime);
    EXPECT_BOUTON_ERROR(bt::key("Tab"), Error::NoRuntime);
    bt::run_until_idle();  // nothing to do, nothing breaks
    ASSERT_TRUE(bouton::platform::init("host"));
    const auto s = bt::start();
    EXPECT_EQ(s.error, Error::NoRuntime);
    EXPECT_NE(s.message.find("\"host\""), std::string::npos) << s.message;
    bouton::platform::shutdown();
}

TEST_F(Driver, FindButton) {
    auto save = bt::find_button("Save");
    ASSERT_BOUTON_OK(save);
    EXPECT_EQ(*save, buttons[0].number());
    EXPECT_BOUTON_OK(bt::click(*save));
    EXPECT_EQ(clicks[0], 1);

    auto missing = bt::find_button("save");
    EXPECT_BOUTON_ERROR(missing, Error::NoSuchButton);
    EXPECT_NE(missing.status().message.find("\"Save\""), std::string::npos) << missing.status().message;

    // By accessible name too, the label still working.
    ASSERT_TRUE(buttons[0].set_accessible_name("Save the file"));
    auto named = bt::find_button("Save the file");
    ASSERT_BOUTON_OK(named);
    EXPECT_EQ(*named, buttons[0].number());
    EXPECT_BOUTON_OK(bt::find_button("Save"));

    Button twin(*window, {10, 60, 50, 20}, "Quit");
    EXPECT_BOUTON_ERROR(bt::find_button("Quit"), Error::BadArgument);
}

TEST_F(Driver, CloseRequestClosesTheWindow) {
    bouton::platform::headless::close(window->number());
    bt::run_until_idle();
    EXPECT_FALSE(window->is_open());
}

// The faces of the test data, unhinted, stand for every face name.
TEST_F(Driver, PinsTheTestFaces) {
    const std::string faces = fs::canonical(BOUTON_SOURCE_DIR "/tests/data/fonts").string();
    for (const auto& [name, style, file] :
         std::vector<std::tuple<const char*, std::int64_t, const char*>>{
             {"", 0, "DejaVuSans.ttf"},
             {"Arial", bouton::platform::kBold, "DejaVuSans-Bold.ttf"},
             {"DejaVu Serif", bouton::platform::kItalic, "DejaVuSans-Oblique.ttf"},
             {"monospace", bouton::platform::kBold | bouton::platform::kItalic, "DejaVuSans-BoldOblique.ttf"}}) {
        const auto font = bouton::platform::load_font(name, 9, style);
        const fs::path used = bouton::platform::font_file(font);
        // The source tree's faces, or their installed copy (share/bouton/fonts)
        // where the library's prefix holds one.
        const fs::path from = fs::canonical(used.parent_path());
        EXPECT_TRUE(from.string() == faces ||
                    (from.filename() == "fonts" && from.parent_path().filename() == "bouton" &&
                     fs::exists(from / "LICENSE")))
            << name << ": " << from;
        EXPECT_EQ(used.filename(), file) << name;
        bouton::platform::free_font(font);
    }

    // A directory without faces is refused; the runtime still starts.
    buttons.clear();
    window.reset();
    bt::stop();
    setenv("BOUTON_TEST_FONTS", dir.string().c_str(), 1);
    const auto s = bt::start();
    unsetenv("BOUTON_TEST_FONTS");
    EXPECT_EQ(s.error, Error::FontNotFound);
    EXPECT_NE(s.message.find(dir.string()), std::string::npos) << s.message;
    EXPECT_EQ(bouton::platform::backend_name(), "headless");
}

TEST_F(Driver, ExpectLook) {
    const std::string look = (dir / "looks" / "window.png").string();
    const fs::path actual = dir / "looks" / "window.actual.png", diff = dir / "looks" / "window.diff.png";

    // Missing: said, and the actual picture written for review.
    auto s = bt::expect_look(*window, look);
    EXPECT_EQ(s.error, Error::FileError);
    EXPECT_NE(s.message.find("does not exist"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find(actual.string()), std::string::npos) << s.message;
    EXPECT_TRUE(fs::exists(actual));

    // BOUTON_UPDATE_LOOKS=1 writes it; then it matches, and the leftovers go.
    setenv("BOUTON_UPDATE_LOOKS", "1", 1);
    EXPECT_BOUTON_OK(bt::expect_look(*window, look));
    unsetenv("BOUTON_UPDATE_LOOKS");
    EXPECT_BOUTON_LOOK(*window, look);
    EXPECT_FALSE(fs::exists(actual));

    // A hovered button: the difference is named, both pictures written.
    ASSERT_BOUTON_OK(bt::hover(buttons[0]));
    s = bt::expect_look(window->number(), look);
    EXPECT_EQ(s.error, Error::LookMismatch);
    EXPECT_NE(s.message.find(actual.string()), std::string::npos) << s.message;
    EXPECT_NE(s.message.find(diff.string()), std::string::npos) << s.message;
    std::string why;
    const auto d = bouton::platform::load_png(diff.string(), &why);
    ASSERT_NE(d, 0) << why;
    EXPECT_EQ(bouton::platform::image_pixel(d, 50, 20), 0x0000FFu);   // inside the button: red
    EXPECT_NE(bouton::platform::image_pixel(d, 5, 5), 0x0000FFu);     // outside it: the faded picture
    bouton::platform::free_image(d);
    const auto a = bouton::platform::load_png(actual.string(), &why);
    ASSERT_NE(a, 0) << why;
    EXPECT_EQ(bouton::platform::image_width(a), 300);
    bouton::platform::free_image(a);
    // A tolerance as large as the difference accepts it.
    EXPECT_BOUTON_LOOK(*window, look, 255);
    EXPECT_BOUTON_ERROR(bt::expect_look(*window, look, 256), Error::BadArgument);

    // A button's part of the window; another size is a mismatch.
    const std::string button_look = (dir / "save.png").string();
    setenv("BOUTON_UPDATE_LOOKS", "1", 1);
    EXPECT_BOUTON_LOOK(buttons[0], button_look);
    unsetenv("BOUTON_UPDATE_LOOKS");
    EXPECT_BOUTON_LOOK(buttons[0], button_look);
    EXPECT_BOUTON_ERROR(bt::expect_look(buttons[1], button_look), Error::LookMismatch);
    s = bt::expect_look(*window, button_look);
    EXPECT_EQ(s.error, Error::LookMismatch);
    EXPECT_NE(s.message.find("300 x 100"), std::string::npos) << s.message;

    // Not a PNG file.
    const fs::path text = dir / "notes.png";
    std::ofstream(text) << "not a picture\n";
    s = bt::expect_look(*window, text.string());
    EXPECT_EQ(s.error, Error::FileError);
    EXPECT_NE(s.message.find("not a PNG"), std::string::npos) << s.message;
    EXPECT_TRUE(fs::exists(dir / "notes.actual.png"));
}

}  // namespace
