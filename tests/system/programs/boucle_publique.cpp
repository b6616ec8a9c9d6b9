// A program written against the public header alone, with the loop the
// README shows: every event goes to TraiterEvenementBouton, each click
// writes "clicked <number>" on standard error. One button, "Click me".
#include <bouton/bouton.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace bouton;

int main() {
    std::string reason;
    if (!platform::init("", &reason)) {
        std::fprintf(stderr, "boucle-publique: %s\n", reason.c_str());
        return 1;
    }
    AllouerRegistreBouton();
    if (!platform::open_window(0, 0, 0, 500, 300, "public loop windows",
                               platform::kWindowCentered | platform::kWindowTitleBar | platform::kWindowSystemMenu,
                               &reason)) {
        std::fprintf(stderr, "boucle-publique: %s\n", reason.c_str());
        platform::shutdown();
        return 1;
    }
    BoutonGadget(1, 10, 10, 128, 25, "Click me", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, platform::kCursorHand, 0, 0, 0,
                 0);
    InterieurBoutonGadget(1, "survolé", 0x0000FF, 0x00C6FF, 1, 0, 1);
    for (;;) {
        const std::int64_t event = platform::wait_event();
        if (event == platform::kEventCloseWindow) break;
        const std::int64_t clicked = TraiterEvenementBouton(event, platform::event_gadget(), platform::event_type());
        if (clicked >= 0) platform::debug("clicked " + std::to_string(clicked));
    }
    platform::shutdown();
    return 0;
}
