// The event routine's routing (dispatch.h).
#include "core/dispatch.h"

#include <bouton/bouton.h>
#include "core/focus.h"
#include "core/input.h"
#include "core/state.h"
#include "core/tooltips.h"
#include "runtime_internal.h"

namespace bouton {

namespace {

// A gadget event of a created button.
std::int64_t gadget_event(const ButtonRef& b, std::int64_t type) {
    // Cases that return -1 directly never report a click: what they do is stored in the button's
    // state or queued as a report, not returned.
    switch (type) {
    // A screen reader's click: no pointer, no focus change.
    case platform::kTypeActivate: return activate(b, behaviour::Input::Action);
    case kTypeGestureTimer: return timer_due(b);
    case kTypeLongPress:
    case kTypeSecondaryClick: return -1;  // reports, for the program
    case platform::kTypeRightButtonDown: apply_input(b, behaviour::Input::RightDown); return -1;
    case platform::kTypeRightButtonUp: secondary_input(b, behaviour::Input::RightUp); return -1;
    case platform::kTypeMouseMove: pointer_moved(b); return -1;
    case platform::kTypeLeftButtonDown:
    // The focus changes first, so the press that follows in pointer_event lands on a button that
    // already has the focus.
    case platform::kTypeTouchDown: focus_on_press(b); break;
    default: break;
    }
    // Any type pointer_event does not map to an input gives false, hence -1.
    return pointer_event(b, type) ? b.id : -1;
}

}  // namespace

std::int64_t handle_event(std::int64_t event, std::int64_t gadget, std::int64_t type) {
    if (event == platform::kEventGadget) {
        const ButtonRef b = look_up_created(gadget);
        // An event for a button that is not created goes nowhere, not even to the tooltips.
        if (!b) return -1;
        tooltip_gadget_event(b.id, *b.side, type);
        return gadget_event(b, type);
    }
    tooltip_event(event);
    switch (event) {
    // Checked against the gadget's own pixels: a release off them ends every pending press.
    case platform::kEventLeftButtonUp:
    case platform::kEventNonClientMove:
        release_away(gadget);
        return -1;
    case platform::kEventKeyDown:
    case platform::kEventKeyUp:
        // The window is the event's own, not the gadget argument; `type` carries the key code and
        // its modifiers.
        return key_event(event == platform::kEventKeyDown, type, platform::event_window());
    case platform::kEventGamepadDown:
    case platform::kEventGamepadUp:
        return gamepad_event(event == platform::kEventGamepadDown, type, platform::event_window());
    default:
        return -1;
    }
}

}  // namespace bouton
