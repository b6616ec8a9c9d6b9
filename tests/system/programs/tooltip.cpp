// A program for the tooltip test under X11 (tests/system/x11_tooltip.sh): two
// buttons with tooltips; runs until its window closes.
#include <bouton/button.hpp>

#include <cstdio>

using namespace bouton;

int main() {
    Window window("Tooltips", 300, 80, {.position = Point{100, 100}});
    if (!window) return std::fprintf(stderr, "tooltip: %s\n", window.status().message.c_str()), 1;
    Button save(window, {20, 20, 120, 36}, "Save");
    Button quit(window, {160, 20, 120, 36}, "Quit");
    save.set_tooltip("Write the document to disk");
    quit.set_tooltip("Close the window");
    quit.on_click([&] { window.close(); });
    return run(window);
}
