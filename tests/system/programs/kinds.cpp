// A program for the screen reader test (tests/system/a11y/check.py): the kinds of
// button a screen reader tells apart, each activation written on standard
// output ("clicked <label>", "toggled <on|off>"). Runs until its window
// closes.
//
//   &Bold     a toggle button (mnemonic Alt+B)
//   &OK       the default button (Return)
//   Cancel    the cancel button (Escape)
//   Hide      hides "Hidden", or shows it again
//   Hidden    does nothing else
#include <bouton/button.hpp>

#include <cstdio>

using namespace bouton;

int main() {
    Window window("Kinds", 420, 60, {.position = Point{40, 200}, .mnemonics = true});
    if (!window) return std::fprintf(stderr, "kinds: %s\n", window.status().message.c_str()), 1;
    auto said = [](const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    };
    Button bold(window, {10, 10, 70, 30}, "&Bold");
    Button ok(window, {90, 10, 70, 30}, "&OK");
    Button cancel(window, {170, 10, 70, 30}, "Cancel");
    Button hide(window, {250, 10, 70, 30}, "Hide");
    Button hidden(window, {330, 10, 70, 30}, "Hidden");
    bold.set_checkable(true);
    window.set_default_button(ok);
    window.set_cancel_button(cancel);
    bold.on_toggled([&](bool on) { said(on ? "toggled on" : "toggled off"); });
    bold.on_click([&] { said("clicked Bold"); });
    ok.on_click([&] { said("clicked OK"); });
    cancel.on_click([&] { said("clicked Cancel"); });
    hide.on_click([&] {
        said("clicked Hide");
        hidden.set_visible(!hidden.visible());
    });
    hidden.on_click([&] { said("clicked Hidden"); });
    return run(window);
}
