// The game controller translation (gamepad.h): raw input in, events out.
#include "gamepad.h"

#include <bouton/runtime.h>

#include <algorithm>
#include <cstdlib>

namespace bouton::platform {

namespace {

// Every code from kPadStickUp through kPadStickRight counts as a stick direction, so one range
// test recognises any held stick direction.
bool is_stick(std::int64_t button) { return button >= kPadStickUp && button <= kPadStickRight; }

// How far the stick goes towards a direction (negative: the other way).
std::int64_t along(std::int64_t direction, std::int32_t x, std::int32_t y) {
    // Values grow rightward and downward, so Up and Left negate. Any other code falls to the
    // default and reads as Right. Widening before negating keeps -(-32768) in range. Example: y =
    // -20000 gives 20000 along Up and -20000 along Down.
    switch (direction) {
    case kPadStickUp: return -std::int64_t{y};
    case kPadStickDown: return y;
    case kPadStickLeft: return -std::int64_t{x};
    default: return x;
    }
}

}  // namespace

// Linear search by device, creating a centred record on first use. The reference is invalidated by
// the next emplace_back or erase on sticks_, so it is only used within the feed call that got it.
GamepadTranslator::Stick& GamepadTranslator::stick(std::int64_t device) {
    for (Stick& s : sticks_)
        if (s.device == device) return s;
    return sticks_.emplace_back(Stick{device, 0, 0});
}

// A repeated down for a button already held by that device is swallowed. The entry is recorded
// even with window -1, so the later release finds it and stays silent.
void GamepadTranslator::press(std::int64_t device, std::int64_t button, std::int64_t window, std::vector<Event>& out) {
    for (const Held& h : held_)
        if (h.device == device && h.button == button) return;
    held_.push_back(Held{device, button, window});
    if (window >= 0) out.push_back(Event{kEventGamepadDown, window, -1, button});
}

// Releasing what is not held, whether never pressed or dropped on removal, does nothing. The
// window is read before erase invalidates the iterator.
void GamepadTranslator::release(std::int64_t device, std::int64_t button, std::vector<Event>& out) {
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const Held& h) { return h.device == device && h.button == button; });
    if (it == held_.end()) return;
    const std::int64_t window = it->window;
    held_.erase(it);
    if (window >= 0) out.push_back(Event{kEventGamepadUp, window, -1, button});
}

// At most one stick direction is held per device. A held one survives while its projection stays
// at or above kStickRelease. Example: Right held, x falls to 12000, still held; x at 9000 gives an
// up, and 9000 < kStickPush presses nothing. x swung to -20000 releases Right and presses Left in
// this same call.
void GamepadTranslator::follow_stick(const Stick& s, std::int64_t window, std::vector<Event>& out) {
    const auto held = std::find_if(held_.begin(), held_.end(),
                                   [&](const Held& h) { return h.device == s.device && is_stick(h.button); });
    if (held != held_.end()) {
        if (along(held->button, s.x, s.y) >= kStickRelease) return;
        release(s.device, held->button, out);
    }
    const std::int64_t ax = std::llabs(s.x), ay = std::llabs(s.y);
    if (std::max(ax, ay) < kStickPush) return;
    // Ties go to the horizontal axis: |x| = |y| = 20000 picks Left or Right.
    const std::int64_t direction = ax >= ay ? (s.x > 0 ? kPadStickRight : kPadStickLeft)
                                            : (s.y > 0 ? kPadStickDown : kPadStickUp);
    press(s.device, direction, window, out);
}

void GamepadTranslator::feed(const RawPad& in, std::vector<Event>& out) {
    switch (in.kind) {
    case RawPad::ButtonDown:
        // The stick's directions are the translator's own to give.
        if (in.button >= kPadA && in.button < kPadStickUp) press(in.device, in.button, in.window, out);
        return;
    case RawPad::ButtonUp:
        if (in.button >= kPadA && in.button < kPadStickUp) release(in.device, in.button, out);
        return;
    case RawPad::Axis: {
        // Only axes 0 and 1 are followed; others return before any Stick record is created.
        if (in.axis != 0 && in.axis != 1) return;
        Stick& s = stick(in.device);
        (in.axis == 0 ? s.x : s.y) = in.value;
        follow_stick(s, in.window, out);
        return;
    }
    // Lost ups go only to entries still tied to a window, since those already cut off by
    // WindowLost had theirs. The device's held entries and stick state are then dropped, so a
    // device reappearing with the same id starts centred.
    case RawPad::Removed:
        for (const Held& h : held_)
            if (h.device == in.device && h.window >= 0)
                out.push_back(Event{kEventGamepadUp, h.window, -1, h.button | kKeyLost});
        std::erase_if(held_, [&](const Held& h) { return h.device == in.device; });
        std::erase_if(sticks_, [&](const Stick& s) { return s.device == in.device; });
        return;
    case RawPad::WindowLost:
        if (in.window < 0) return;
        // Entries stay in held_ with window -1. Their physical release is then found and stays
        // silent, and a repeated down is still swallowed until that release.
        for (Held& h : held_) {
            if (h.window != in.window) continue;
            out.push_back(Event{kEventGamepadUp, h.window, -1, h.button | kKeyLost});
            h.window = -1;
        }
        return;
    }
}

// Same detachment as WindowLost but without events.
void GamepadTranslator::forget_window(std::int64_t window) {
    if (window < 0) return;
    for (Held& h : held_)
        if (h.window == window) h.window = -1;
}

}  // namespace bouton::platform
