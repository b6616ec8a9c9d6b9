// Three buttons with pictures, hover and pressed looks, and a Quit button.
#include <bouton/button.hpp>

#include <cstdio>
#include <string>
#include <vector>

int main() {
    bouton::Window window("three buttons", 440, 60);
    if (!window) return std::fprintf(stderr, "three-buttons: %s\n", window.status().message.c_str()), 1;
    const bouton::Style hovered{.fill = "#0050C8", .fill_to = "#00C6FF", .gradient = true, .text_colour = 0xFFFFFF};
    const bouton::Style pressed{.fill = "#00C6FF", .fill_to = "#0050C8", .gradient = true, .border = 0x003070,
                                .border_width = 2, .text_colour = 0xFFFFFF};
    const char* names[] = {"star", "leaf", "drop"};
    std::vector<bouton::Button> buttons;
    for (int i = 0; i < 3; ++i) {
        auto picture = bouton::Picture::load(std::string(BOUTON_PICTURES) + "/" + names[i] + ".png");
        if (!picture) return std::fprintf(stderr, "three-buttons: %s\n", picture.status().message.c_str()), 1;
        auto& b = buttons.emplace_back(window, bouton::Rect{10 + 105 * i, 15, 95, 30}, names[i],
                                       bouton::Style{.text_position = {{26, 0}}, .picture = *picture,
                                                     .picture_position = {{6, 7}}});
        b.style(bouton::State::Hovered, hovered);
        b.style(bouton::State::Pressed, pressed);
        b.on_click([i, &names] { std::fprintf(stderr, "three-buttons: %s\n", names[i]); });
    }
    bouton::Button quit(window, {325, 15, 95, 30}, "Quit", {.bold = true});
    quit.style(bouton::State::Hovered, {.fill = "#C83232", .text_colour = 0xFFFFFF});
    quit.on_click([&] { window.close(); });
    return bouton::run(window);
}
