// A program for the screen reader test (tests/system/a11y/check.py): buttons that
// change the tree when clicked, each click written on standard output as
// "clicked <label>". Runs until its window closes ("X", named "Close").
//
//   Relabel        relabels Target ("Target relabelled", and back)
//   Disable        disables Target, or enables it again
//   Target         does nothing else
//   Add / Remove   creates or removes a button "Extra"
//   Second window  opens or closes a second window with one button
//   X              closes the window (accessible name "Close")
#include <bouton/button.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

using namespace bouton;

int main() {
    Window window("Accessibility test", 520, 110, {.position = Point{40, 30}});
    if (!window) return std::fprintf(stderr, "accessible: %s\n", window.status().message.c_str()), 1;
    auto said = [](const char* label) {
        std::printf("clicked %s\n", label);
        std::fflush(stdout);
    };
    Button relabel(window, {10, 10, 120, 30}, "Relabel");
    Button disable(window, {140, 10, 120, 30}, "Disable");
    Button target(window, {270, 10, 120, 30}, "Target");
    Button close(window, {400, 10, 40, 30}, "X");
    close.set_accessible_name("Close");
    close.set_description("Ends the program");
    Button add(window, {10, 60, 120, 30}, "Add");
    Button remove(window, {140, 60, 120, 30}, "Remove");
    Button second(window, {270, 60, 160, 30}, "Second window");
    std::unique_ptr<Button> extra;
    std::unique_ptr<Window> other;
    std::unique_ptr<Button> other_button;

    bool relabelled = false;
    relabel.on_click([&] {
        said("Relabel");
        relabelled = !relabelled;
        target.set_text(relabelled ? "Target relabelled" : "Target");
    });
    disable.on_click([&] {
        said("Disable");
        target.set_enabled(!target.enabled());
    });
    target.on_click([&] { said("Target"); });
    close.on_click([&] {
        said("Close");
        window.close();
    });
    add.on_click([&] {
        said("Add");
        if (!extra) extra = std::make_unique<Button>(window, Rect{450, 60, 60, 30}, "Extra");
    });
    remove.on_click([&] {
        said("Remove");
        extra.reset();
    });
    second.on_click([&] {
        said("Second window");
        if (other) {
            other_button.reset();
            other.reset();
        } else {
            other = std::make_unique<Window>("Second", 200, 60, WindowOptions{.position = Point{40, 250}});
            other_button = std::make_unique<Button>(*other, Rect{10, 10, 120, 30}, "Inside");
        }
    });
    return run(window);
}
