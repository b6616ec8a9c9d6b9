// Turns raw game controller input of one application into gamepad events.
//
// Pure logic like the key translation (keyboard.h): the backends feed it
// what the window system reports for each controller, already in the
// runtime's button codes (runtime.h, GamepadButton), and tests drive it
// directly. It answers with the events the program sees:
//  - a button going down gives kEventGamepadDown in the window that has the
//    keyboard then (none: nothing), with the button's code; its release
//    gives kEventGamepadUp in that same window, wherever the keyboard went
//    meanwhile;
//  - the left stick gives the same down and up events with the codes
//    kPadStickUp to kPadStickRight: pushed past kStickPush in one direction
//    (the axis pushed further wins), it is held in that direction until it
//    comes back under kStickRelease along that direction. The gap between
//    the two is the hysteresis that keeps a stick resting near the edge of
//    the dead zone from chattering; a stick swung straight from one side to
//    the other gives an up, then a down;
//  - a window losing the keyboard, or a controller being unplugged, gives
//    kEventGamepadUp with kKeyLost for everything still held there: what a
//    button began is to be given up. A button (or the stick) held through
//    that makes no event when it is let go, and none again until it is
//    pressed (pushed) anew.
#pragma once

#include "pointer.h"

#include <cstdint>
#include <vector>

namespace bouton::platform {

struct RawPad {
    enum Kind {
        ButtonDown,  // `button` of controller `device` went down; goes to `window`
        ButtonUp,    // it came up
        Axis,        // the left stick moved: `axis` 0 (x) or 1 (y) to `value`; a push goes to `window`
        Removed,     // controller `device` was unplugged
        WindowLost,  // `window` no longer has the keyboard
    };
    Kind kind = ButtonDown;
    std::int64_t window = -1;  // the window with the keyboard, -1 when none
    std::int64_t device = 0;
    std::int64_t button = 0;   // a GamepadButton (runtime.h)
    int axis = 0;
    std::int32_t value = 0;    // -32768 (left, up) to 32767 (right, down)
};

// How far the stick goes before it counts as pushed, and how far back it
// comes before it counts as let go (of 32767).
constexpr std::int32_t kStickPush = 16000;
constexpr std::int32_t kStickRelease = 10000;

class GamepadTranslator {
public:
    void feed(const RawPad& input, std::vector<Event>& out);
    // A window went away: what is held there is forgotten without events.
    void forget_window(std::int64_t window);

private:
    struct Held {
        std::int64_t device = 0, button = 0;
        std::int64_t window = -1;  // -1: its window lost the keyboard; its release says nothing
    };
    struct Stick {
        std::int64_t device = 0;
        std::int32_t x = 0, y = 0;
    };
    Stick& stick(std::int64_t device);
    void press(std::int64_t device, std::int64_t button, std::int64_t window, std::vector<Event>& out);
    void release(std::int64_t device, std::int64_t button, std::vector<Event>& out);
    void follow_stick(const Stick& s, std::int64_t window, std::vector<Event>& out);

    std::vector<Held> held_;
    std::vector<Stick> sticks_;
};

}  // namespace bouton::platform
