/*
 * Fills ThreeButtons::buttons with three picture buttons, then Quit. Each loads its PNG from the
 * given directory and shares one hovered and one pressed gradient style. Clicks report the
 * button's name through `picked`.
 */
#include "three_buttons_window.hpp"

bouton::Status ThreeButtons::open(const std::string& pictures, std::function<void(const char*)> picked) {
    if (!window) return window.status();
    const bouton::Style hovered{.fill = "#0050C8", .fill_to = "#00C6FF", .gradient = true, .text_colour = 0xFFFFFF};
    const bouton::Style pressed{.fill = "#00C6FF", .fill_to = "#0050C8", .gradient = true, .border = 0x003070,
                                .border_width = 2, .text_colour = 0xFFFFFF};
    static const char* const names[] = {"star", "leaf", "drop"};
    // Clearing first lets a second open() rebuild the row instead of appending to it. A picture
    // that fails to load returns at once, keeping only the buttons made before it.
    buttons.clear();
    for (int i = 0; i < 3; ++i) {
        auto picture = bouton::Picture::load(pictures + "/" + names[i] + ".png");
        if (!picture) return picture.status();
        // x = 10 + 105 * i gives 10, 115 and 220, so the 95-wide buttons have 10-pixel gaps, and
        // Quit at 325 continues the spacing.
        auto& b = buttons.emplace_back(window, bouton::Rect{10 + 105 * i, 15, 95, 30}, names[i],
                                       bouton::Style{.text_position = {{26, 0}}, .picture = *picture,
                                                     .picture_position = {{6, 7}}});
        b.style(bouton::State::Hovered, hovered);
        b.style(bouton::State::Pressed, pressed);
        b.on_click([picked, name = names[i]] { picked(name); });
    }
    auto& quit = buttons.emplace_back(window, bouton::Rect{325, 15, 95, 30}, "Quit", bouton::Style{.bold = true});
    quit.style(bouton::State::Hovered, {.fill = "#C83232", .text_colour = 0xFFFFFF});
    quit.on_click([this] { window.close(); });
    return {};
}
