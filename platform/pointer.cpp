// The pointer translation (pointer.h): raw input in, events out.
#include "pointer.h"

namespace bouton::platform {
namespace {

constexpr std::int64_t kGadgetEvent = 13100;

// Every canvas event carries code 13100, the window, the canvas and the kind of event.
Event gadget_event(std::int64_t window, std::int64_t gadget, std::int64_t type) {
    return Event{kGadgetEvent, window, gadget, type};
}

// A left press (button 1, or any unlisted number) gives 65540, right 65542 and middle 65544;
// up_type gives each of these plus one.
std::int64_t down_type(int button) { return button == 3 ? 65542 : button == 2 ? 65544 : 65540; }
std::int64_t up_type(int button) { return button == 3 ? 65543 : button == 2 ? 65545 : 65541; }

}  // namespace

// Moves the canvas the pointer counts as inside: leave for the old one in its own window, then
// enter for the new one. Going from canvas 5 to canvas 7 gives leave 5 then enter 7; the same
// canvas number in another window also counts as a change.
void PointerTranslator::update_hover(std::int64_t window, std::int64_t under, std::vector<Event>& out) {
    if (under == hover_ && (under < 0 || window == hover_window_)) return;
    if (hover_ >= 0) out.push_back(gadget_event(hover_window_, hover_, 65538));
    hover_ = under;
    hover_window_ = under >= 0 ? window : -1;
    if (hover_ >= 0) out.push_back(gadget_event(window, hover_, 65537));
}

void PointerTranslator::feed(const RawInput& in, const CanvasScene& scene, std::vector<Event>& out) {
    // Close and leave reports carry no usable position, so they count as outside and find no
    // canvas.
    const bool inside = in.kind != RawInput::CloseRequest && in.kind != RawInput::LeaveWindow &&
                        scene.in_window(in.window, in.x, in.y);
    const std::int64_t under = inside ? scene.canvas_at(in.window, in.x, in.y) : -1;

    // Gives 160 only while the pointer counts as inside this window, so a repeated report adds
    // nothing.
    auto left_window = [&](std::int64_t window) {
        if (inside_window_ != window) return;
        inside_window_ = -1;
        out.push_back(Event{160, window, -1, 0});
    };

    switch (in.kind) {
    case RawInput::Move:
        // While a canvas holds the capture, every move goes to that canvas alone, and hover and
        // window tracking wait.
        if (capture_ >= 0) {
            out.push_back(gadget_event(capture_window_, capture_, 65539));
            return;
        }
        {
            // Taken before update_hover changes the state, so the first move over a canvas gives
            // only enter and later moves give move.
            const bool entered = under != hover_ || in.window != hover_window_;
            update_hover(in.window, under, out);
            if (!entered && hover_ >= 0) out.push_back(gadget_event(in.window, hover_, 65539));
        }
        if (inside)
            inside_window_ = in.window;
        else
            left_window(in.window);
        return;
    case RawInput::ButtonDown: {
        if (capture_ < 0) update_hover(in.window, under, out);
        if (inside) inside_window_ = in.window;
        const std::int64_t target = capture_ >= 0 ? capture_ : under;
        const std::int64_t target_window = capture_ >= 0 ? capture_window_ : in.window;
        // Recorded even when the press hits no canvas.
        if (in.button == 1) left_down_ = true;
        if (target < 0) return;
        out.push_back(gadget_event(target_window, target, down_type(in.button)));
        // Only a left press starts a capture, and it never replaces one already held.
        if (in.button == 1 && capture_ < 0 && scene.confines(target)) {
            capture_ = target;
            capture_window_ = target_window;
        }
        return;
    }
    case RawInput::ButtonUp: {
        if (in.button == 1) left_down_ = false;
        if (capture_ >= 0) {
            const std::int64_t target = capture_;
            out.push_back(gadget_event(capture_window_, target, up_type(in.button)));
            // Only the left release ends the capture. Hover is then recomputed, so the enter or
            // leave held back during the drag comes now.
            if (in.button == 1) {
                capture_ = -1;
                capture_window_ = -1;
                update_hover(in.window, under, out);
                if (!inside) left_window(in.window);
            }
            return;
        }
        update_hover(in.window, under, out);
        if (under >= 0)
            out.push_back(gadget_event(in.window, under, up_type(in.button)));
        else if (in.button == 1)
            out.push_back(Event{514, in.window, -1, 0});
        if (!inside) left_window(in.window);
        return;
    }
    case RawInput::Wheel: {
        // With no capture and no canvas under the pointer, the wheel gives nothing.
        const std::int64_t target = capture_ >= 0 ? capture_ : under;
        if (target >= 0) out.push_back(gadget_event(capture_ >= 0 ? capture_window_ : in.window, target, 65546));
        return;
    }
    case RawInput::LeaveWindow:
        if (capture_ >= 0) return;  // the capture keeps the pointer; its release tells
        // Only a hover in this window is ended; a hover in another window stays.
        if (hover_ >= 0 && hover_window_ == in.window) update_hover(in.window, -1, out);
        left_window(in.window);
        return;
    case RawInput::CloseRequest:
        out.push_back(Event{16, in.window, -1, 0});
        return;
    }
}

// Ends the capture without events; hover stays as it was, and the next move brings any enter or
// leave.
void PointerTranslator::release_capture(std::int64_t gadget) {
    if (capture_ == gadget && gadget >= 0) {
        capture_ = -1;
        capture_window_ = -1;
    }
}

void PointerTranslator::forget_gadget(std::int64_t gadget) {
    if (gadget < 0) return;
    if (hover_ == gadget) {
        hover_ = -1;
        hover_window_ = -1;
    }
    release_capture(gadget);
}

// Clears the hover, the capture and the inside window that belong to this window, each on its own,
// without events.
void PointerTranslator::forget_window(std::int64_t window) {
    if (hover_window_ == window) {
        hover_ = -1;
        hover_window_ = -1;
    }
    if (capture_window_ == window) {
        capture_ = -1;
        capture_window_ = -1;
    }
    if (inside_window_ == window) inside_window_ = -1;
}

}  // namespace bouton::platform
