// Turns raw touch input of one application into canvas events.
//
// Pure logic like the pointer translation (pointer.h): the backends feed it
// what the window system reports for each finger, already in the window's
// logical pixels, and tests drive it directly. Every finger is a pointer of
// its own, apart from the mouse and from the other fingers:
//  - a finger that goes down on a canvas owns it until it is lifted: the
//    canvas gets kTypeTouchDown. A canvas has one owner at a time: a finger
//    that goes down on a canvas another finger owns, or on no canvas, owns
//    nothing and makes no event at all;
//  - the owner sliding off its canvas gives kTypeTouchLeave, coming back
//    kTypeTouchEnter (the canvas under the finger is the topmost one, as
//    for the mouse);
//  - the owner lifted over its canvas gives kTypeTouchUp; lifted elsewhere,
//    or taken away by the system, kTypeTouchCancel;
//  - touches never produce enter, leave or move events of the mouse, and
//    never move the mouse pointer: hover is the mouse's alone.
// All these are gadget events (13100) of the owned canvas.
#pragma once

#include "pointer.h"

#include <cstdint>
#include <vector>

namespace bouton::platform {

struct RawTouch {
    enum Kind {
        Down,    // the finger touched the screen at (x, y)
        Move,    // the finger moved to (x, y) (may lie outside the window)
        Up,      // the finger was lifted where it was last
        Cancel,  // the system took the touch away (no release)
    };
    Kind kind = Down;
    std::int64_t window = 0;
    std::int64_t device = 0;  // the touch device (several screens, a pad and a screen)
    std::int64_t finger = 0;  // the finger on that device
    std::int32_t x = 0, y = 0;
};

class TouchTranslator {
public:
    // Feeds one input. False, with no event, for an input that does not fit
    // the fingers down: a Down of a finger already down, a Move, Up or
    // Cancel of a finger that is not down (or is down in another window).
    bool feed(const RawTouch& input, const CanvasScene& scene, std::vector<Event>& out);
    // A canvas went away: its owner keeps touching, owning nothing.
    void forget_gadget(std::int64_t gadget);
    // A window went away: its fingers are forgotten without events.
    void forget_window(std::int64_t window);

    // The window a finger is down in, -1 when it is not down.
    std::int64_t window_of(std::int64_t device, std::int64_t finger) const;
    // The canvas a finger owns, -1 when none (or when it is not down).
    std::int64_t owned_by(std::int64_t device, std::int64_t finger) const;
    // How many fingers are down.
    std::size_t fingers_down() const { return fingers_.size(); }

private:
    struct Finger {
        std::int64_t device = 0, id = 0;
        std::int64_t window = -1;
        std::int64_t canvas = -1;  // owned, -1 none
        bool over = false;         // over its canvas
    };
    Finger* find(std::int64_t device, std::int64_t finger);
    const Finger* find(std::int64_t device, std::int64_t finger) const;

    std::vector<Finger> fingers_;  // down, in the order they went down
};

}  // namespace bouton::platform
