// One window, a button restyled for the hovered and pressed states and a
// disabled one beside it; each click is reported on standard error, and
// closing the window ends the program. Every event goes to the library's
// event routine, which also gives the keyboard to the buttons: Tab moves
// the focus, Space or Return clicks. The disabled button takes neither
// clicks nor keys.
#include <bouton/bouton.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace bouton;

namespace {

constexpr std::int64_t kWindow = 0;
constexpr std::int64_t kButton = 1;
constexpr std::int64_t kDisabled = 2;

constexpr std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

}  // namespace

int main() {
    std::string reason;
    if (!platform::init("", &reason)) {
        std::fprintf(stderr, "bouton-example: cannot start the window system: %s\n", reason.c_str());
        return 1;
    }
    AllouerRegistreBouton();
    if (!platform::open_window(kWindow, 0, 0, 360, 80, "bouton example",
                               platform::kWindowCentered | platform::kWindowTitleBar | platform::kWindowSystemMenu,
                               &reason)) {
        std::fprintf(stderr, "bouton-example: the window could not be opened: %s\n", reason.c_str());
        platform::shutdown();
        return 1;
    }

    BoutonGadget(kButton, 20, 20, 200, 40, "Click me", "", 0, 0, RGB(0, 0, 0), RGB(0, 0, 0), 11, 1, 0,
                 RGB(240, 240, 240), platform::kCursorHand, 0, 0, 0, 0);
    // Hovered: a blue gradient, white bold text.
    InterieurBoutonGadget(kButton, "survolé", RGB(0, 0, 255), RGB(0, 198, 255), 1, 0, 1);
    TexteBoutonGadget(kButton, "survolé", 0, 0, "", 11, RGB(255, 255, 255), RGB(0, 0, 0), "Click me",
                      platform::kBold);
    // Pressed: the gradient upside down with a thicker border.
    InterieurBoutonGadget(kButton, "appuyé", RGB(0, 198, 255), RGB(0, 0, 255), 1, 1, 1);
    BordureBoutonGadget(kButton, "appuyé", RGB(0, 0, 128), RGB(255, 255, 255), RGB(0, 0, 128), RGB(255, 255, 255),
                        2);
    TexteBoutonGadget(kButton, "appuyé", 0, 0, "", 11, RGB(255, 255, 255), RGB(0, 0, 0), "Clicked!",
                      platform::kBold);

    BoutonGadget(kDisabled, 240, 20, 100, 40, "Not now", "", 0, 0, RGB(0, 0, 0), RGB(0, 0, 0), 11, 1, 0,
                 RGB(240, 240, 240), platform::kCursorDenied, 0, 0, 0, 0);
    ActiverBouton(kDisabled, 0);

    int clicks = 0;
    for (;;) {
        const std::int64_t event = platform::wait_event();
        if (event == platform::kEventCloseWindow) break;
        const std::int64_t clicked =
            TraiterEvenementBouton(event, platform::event_gadget(), platform::event_type());
        if (clicked == kButton) std::fprintf(stderr, "bouton-example: click %d\n", ++clicks);
        if (clicked == kDisabled) std::fprintf(stderr, "bouton-example: the disabled button was clicked\n");
    }
    platform::shutdown();
    return 0;
}
