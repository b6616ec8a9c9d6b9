// The touch translation (touch.h): raw input in, events out.
#include "touch.h"

#include <bouton/runtime.h>

#include <algorithm>

namespace bouton::platform {

// Linear search keyed on both device and finger id, because the same finger id can be down on two
// devices at once.
TouchTranslator::Finger* TouchTranslator::find(std::int64_t device, std::int64_t finger) {
    for (Finger& f : fingers_)
        if (f.device == device && f.id == finger) return &f;
    return nullptr;
}

const TouchTranslator::Finger* TouchTranslator::find(std::int64_t device, std::int64_t finger) const {
    for (const Finger& f : fingers_)
        if (f.device == device && f.id == finger) return &f;
    return nullptr;
}

bool TouchTranslator::feed(const RawTouch& in, const CanvasScene& scene, std::vector<Event>& out) {
    Finger* f = find(in.device, in.finger);
    // -1 when the point lies outside the finger's window, so a finger dragged off the window
    // counts as off its canvas.
    auto under = [&] {
        return scene.in_window(in.window, in.x, in.y) ? scene.canvas_at(in.window, in.x, in.y) : std::int64_t{-1};
    };
    auto event = [&](const Finger& owner, std::int64_t type) {
        out.push_back(Event{kEventGadget, owner.window, owner.canvas, type});
    };
    if (in.kind == RawTouch::Down) {
        if (f) return false;
        Finger n{in.device, in.finger, in.window, under(), false};
        // One owner per canvas: a new finger on a canvas another finger already owns is kept but
        // owns nothing.
        const bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                       [&](const Finger& other) { return other.canvas == n.canvas; });
        if (taken) n.canvas = -1;
        n.over = n.canvas >= 0;
        fingers_.push_back(n);
        // An unowned finger is still recorded, so its later Move, Up and Cancel are accepted
        // (true) but make no events.
        if (n.canvas >= 0) event(n, kTypeTouchDown);
        return true;
    }
    // A Move or Up reported in a different window from the one the finger went down in is refused.
    if (!f || f->window != in.window) return false;
    switch (in.kind) {
    case RawTouch::Move: {
        if (f->canvas < 0) return true;
        const bool over = under() == f->canvas;
        // Events fire only when the over state changes: moving within the canvas, or staying off
        // it, makes none.
        if (over != f->over) event(*f, over ? kTypeTouchEnter : kTypeTouchLeave);
        f->over = over;
        return true;
    }
    case RawTouch::Up:
    case RawTouch::Cancel: {
        // Copied first because erasing from the vector invalidates `f`.
        const Finger gone = *f;
        fingers_.erase(fingers_.begin() + (f - fingers_.data()));
        if (gone.canvas >= 0) event(gone, in.kind == RawTouch::Up && gone.over ? kTypeTouchUp : kTypeTouchCancel);
        return true;
    }
    // Listed only so the switch names every kind; a Down never gets here, since it returned above.
    case RawTouch::Down:
        break;
    }
    return false;
}

// A negative number is ignored because -1 already marks fingers that own nothing.
void TouchTranslator::forget_gadget(std::int64_t gadget) {
    if (gadget < 0) return;
    for (Finger& f : fingers_)
        if (f.canvas == gadget) {
            f.canvas = -1;
            f.over = false;
        }
}

void TouchTranslator::forget_window(std::int64_t window) {
    // The fingers are dropped without leave, up or cancel events.
    std::erase_if(fingers_, [&](const Finger& f) { return f.window == window; });
}

std::int64_t TouchTranslator::window_of(std::int64_t device, std::int64_t finger) const {
    const Finger* f = find(device, finger);
    return f ? f->window : -1;
}

std::int64_t TouchTranslator::owned_by(std::int64_t device, std::int64_t finger) const {
    const Finger* f = find(device, finger);
    return f ? f->canvas : -1;
}

}  // namespace bouton::platform
