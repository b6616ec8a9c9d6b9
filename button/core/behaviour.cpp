// The pure transition and the view it shows (behaviour.h).
#include "core/behaviour.h"

namespace bouton::behaviour {

namespace {

// Every press of the button ends: the pointer's and Space's.
void end_presses(State& e) { e.left_pending = e.pressed = e.space = false; }

// Whether a hidden button takes this input.
bool reaches_a_hidden_button(Input input) {
    // Only the inputs that give presses up or change enabled or visible reach a hidden button.
    // Enter, Down, SpaceDown, FocusIn, Action, TimerDue and the rest fall to default, so a hidden
    // button never clicks or takes focus.
    switch (input) {
    case Input::Cancel:
    case Input::SpaceLost:
    case Input::FocusOut:
    case Input::Disable:
    case Input::Enable:
    case Input::Hide:
    case Input::Show: return true;
    default: return false;
    }
}

// A press that counts for the gestures: enabled, and the pointer's press on
// the button, or Space held.
bool live(const State& e) { return e.enabled && ((e.left_pending && e.pressed) || e.space); }

}  // namespace

Outcome transition(State e, Input input) {
    // Taken before the switch so the end can tell a press that has just become live, which arms a
    // timer, from one that already was, whose timer keeps running.
    const bool live_before = live(e);
    const Timer timer_before = e.timer;
    Outcome r;
    // The dropped input returns the state unchanged with every flag false, timer_changed included,
    // so no timer is stopped or started.
    if (!e.visible && !reaches_a_hidden_button(input)) {
        r.state = e;
        return r;
    }
    switch (input) {
    case Input::Enter:
        e.hovered = true;
        // Coming back while a left press is pending makes it live again; with none pending,
        // pressed stays false.
        if (e.enabled) e.pressed = e.left_pending;
        break;
    case Input::Leave:
        e.hovered = false;
        e.pressed = false;
        break;
    case Input::Down:
        e.hovered = true;
        if (e.enabled) e.left_pending = e.pressed = true;
        break;
    case Input::Up:
        e.hovered = true;
        // A spent press still ends here but clicks nothing. Any other release, on a disabled
        // button too, sets cancel_all, so every button's pending press is given up.
        if (e.enabled && e.left_pending && e.pressed) {
            r.click = !e.spent;
            end_presses(e);
        } else {
            r.cancel_all = true;
        }
        break;
    case Input::Cancel:
        e.left_pending = e.pressed = false;
        break;
    case Input::SpaceDown:
        if (e.enabled && e.focus) e.space = true;
        break;
    case Input::SpaceUp:
        if (e.enabled && e.space) {
            r.click = !e.spent;
            end_presses(e);
        }
        e.space = false;
        break;
    case Input::SpaceLost:
    case Input::Escape:
        e.space = false;
        break;
    case Input::Confirm:
        // Return never shows a press, hence flash. It does not look at spent, so it clicks even
        // during a spent press.
        if (e.enabled && e.focus) {
            end_presses(e);
            r.click = true;
            r.flash = true;
        }
        break;
    case Input::Action:
    case Input::Shortcut:
        if (e.enabled) {
            end_presses(e);
            r.click = true;
            r.flash = true;
        }
        break;
    case Input::FocusIn:
        if (e.enabled) e.focus = true;
        break;
    case Input::FocusOut:
        e.focus = false;
        e.space = false;
        break;
    case Input::Disable:
        end_presses(e);
        e.enabled = false;
        e.focus = false;
        e.right = false;
        break;
    case Input::Enable:
        e.enabled = true;
        break;
    case Input::Hide:
        end_presses(e);
        e.hovered = false;
        e.focus = false;
        e.visible = false;
        break;
    case Input::Show:
        e.visible = true;
        break;
    case Input::TimerDue:
        if (!live(e)) break;
        // The long press is one run, so its timer is disarmed here. The repeat's timer is left as
        // it is, so it keeps firing and each firing clicks.
        if (e.timer == Timer::LongPress) {
            r.long_press = true;
            e.spent = true;
            e.timer = Timer::None;
        } else if (e.timer == Timer::Repeat) {
            r.click = true;
            e.spent = true;
        }
        break;
    case Input::Moved:
        if (e.left_pending && e.timer == Timer::LongPress) e.timer = Timer::None;
        break;
    case Input::RightDown:
        e.right = e.enabled;
        break;
    case Input::RightUp:
        r.secondary = e.enabled && e.right;
        e.right = false;
        break;
    case Input::MenuKey:
        r.secondary = e.enabled && e.focus;
        break;
    }
    // Every path to a click flips a checkable button, repeats included: three repeat firings flip
    // checked three times.
    if (r.click && e.checkable) {
        e.checked = !e.checked;
        r.toggled = true;
    }
    // The gestures' timer follows the press: armed when it becomes live,
    // disarmed when it is no longer; a press that is over is no longer spent.
    if (!live(e))
        e.timer = Timer::None;
    else if (!live_before)
        e.timer = e.repeats ? Timer::Repeat : e.wants_long_press && !e.spent ? Timer::LongPress : Timer::None;
    // spent outlives the press only while a left press is pending or Space is held. For example,
    // after a long press the pointer leaves and comes back still holding: the press is live again,
    // but spent keeps the long press's timer from being armed again.
    e.spent = e.spent & (e.left_pending | e.space);
    r.timer_changed = e.timer != timer_before;
    r.state = e;
    return r;
}

View view_of(const State& e) {
    if (!e.enabled) return View::Disabled;
    // Disabled wins over every other view, then a press shown by the pointer or by Space, then
    // hover.
    if (e.pressed || e.space) return View::Pressed;
    if (e.hovered) return View::Hovered;
    return View::Normal;
}

}  // namespace bouton::behaviour
