// A button's behaviour as one pure transition, shared by the pointer and the
// keys: (state, input) -> (state, click). No drawing and no records here:
// state.h reads the state from a button's record, side entry and window,
// and writes it back; input.h applies an input through the transition and
// shows the view that results.
#pragma once

#include <cstdint>

namespace bouton::behaviour {

// The timer a live press has armed: none, the long press's (one run) or the
// auto-repeat's (its delay, then every interval). Its firing comes back as
// the input TimerDue.
enum class Timer : unsigned char { None, LongPress, Repeat };

struct State {
    bool hovered = false;  // the pointer is over the button
    bool left_pending = false;  // a left press began on it and is pending (EtasBoutonGaucheSouris 1)
    bool pressed = false;  // that press is live: pointer on the button (EtasBouton names the pressed image)
    bool space = false;   // Space went down while it had the focus and is still down
    bool enabled = true;     // enabled
    bool focus = false;    // it has its window's focus
    bool visible = true;   // shown
    bool checkable = false;  // a click flips `checked`
    bool checked = false;
    // Press gestures: what the program asked for...
    bool wants_long_press = false;  // a press held still reports a long press
    bool repeats = false;           // auto-repeat is on (it wins over the long press)
    // ... and the course of the press.
    Timer timer = Timer::None;  // armed while a press is live (pointer on the button, or Space)
    bool spent = false;         // the press made a long press or repeated: its end clicks nothing
    bool right = false;         // a right press began on it and is pending

    bool operator==(const State& o) const {
        return hovered == o.hovered && left_pending == o.left_pending && pressed == o.pressed && space == o.space &&
               enabled == o.enabled && focus == o.focus && visible == o.visible && checkable == o.checkable &&
               checked == o.checked && wants_long_press == o.wants_long_press && repeats == o.repeats &&
               timer == o.timer && spent == o.spent && right == o.right;
    }
};

enum class Input {
    Enter,        // pointer entered
    Leave,        // pointer left
    Down,           // left button down on it
    Up,          // left button up on it
    Cancel,       // a release elsewhere or the pointer leaving the window: the press is given up
    SpaceDown,     // Space down (not a repeat)
    SpaceUp,    // Space up
    SpaceLost,   // the window lost the keyboard while Space was down
    Confirm,       // Return or keypad Enter down (not a repeat)
    Escape,         // Escape down
    FocusIn,  // the focus comes to it
    FocusOut,   // the focus goes elsewhere
    Disable,
    Enable,
    Action,        // an assistive technology's click (a screen reader's action), or the program's
    Shortcut,      // a key that names the button wherever the focus is: its mnemonic,
                   // Return for the default button, Escape for the cancel button
    Hide,          // the button is hidden
    Show,          // the button is shown again
    TimerDue,      // the press's timer came due
    Moved,         // the pointer moved past the slop (past_slop) from where its press's timer was armed
    RightDown,     // right button down on it
    RightUp,       // right button up on it
    MenuKey,       // the Menu key, or Shift+F10, down (not a repeat)
};

struct Outcome {
    State state;
    bool click = false;         // the input completed an activation
    bool cancel_all = false; // every button's pending left press is given up
    bool flash = false;       // show the pressed view briefly (an activation with no press shown)
    bool toggled = false;      // the click flipped the checked state (a checkable button)
    bool timer_changed = false;  // state.timer differs from before: stop the old timer, start the new one
    bool long_press = false;     // a long press happened (reported, no click)
    bool secondary = false;      // a secondary click happened (reported, no click)
};

// The rules, in one place:
//  - the pointer: entering shows the press again when one is pending (the
//    user left and came back while holding); leaving ends the live press
//    but keeps it pending; a release on the button where the press is live
//    clicks; any other release gives up every pending press;
//  - Space shows the press while held and clicks on release; Escape, the
//    focus moving away or the window losing the keyboard give it up;
//    Return clicks at once;
//  - an assistive technology's action, and a key that names the button
//    (Shortcut), click an enabled button at once, wherever the pointer and
//    the focus are;
//  - a click ends every press of the button, pointer and Space alike: one
//    activation, one click;
//  - a disabled button keeps track of the pointer only (so that enabling it
//    shows what fits), never clicks and gives up its presses and focus when
//    it is disabled; a release over it gives up the other presses;
//  - a hidden button takes no input: it gives up its presses, the pointer
//    and its focus when hidden, and only enabling, disabling, showing and
//    the giving up of presses reach it until it is shown again;
//  - a click of a checkable button flips its checked state (`toggled`).
// Press gestures are timers on this transition, whatever began the press
// (the pointer, Space, or any other input that makes a press live):
//  - a press becoming live (the pointer's press on the button, Space held)
//    arms a timer: the auto-repeat's when it is on, else the long press's
//    when one is wanted and the press has not made one yet; the press
//    ending or no longer live (a release, a leave, a cancel, Escape, a
//    focus move, disabling) disarms it;
//  - the long press's timer coming due while the press is live reports a
//    long press and spends the press; the pointer moving past the slop
//    first disarms it (a long press is a press held still);
//  - the repeat's timer coming due while the press is live clicks and
//    spends the press (the timer goes on: every interval);
//  - a spent press clicks nothing when it ends;
//  - a right press and release on an enabled button, or the Menu key (or
//    Shift+F10) on the focused enabled button, report a secondary click,
//    never a click; a right press on another button gives up this one's.
Outcome transition(State state, Input input);

// The slop of a long press, in logical pixels (so device pixels times the
// window's scale): a pointer that moves farther than this from where the
// press's timer was armed is no longer held still.
constexpr int kSlop = 6;
// Whether a move of (dx, dy) logical pixels is past the slop.
constexpr bool past_slop(std::int64_t dx, std::int64_t dy) { return dx * dx + dy * dy > std::int64_t{kSlop} * kSlop; }

// Which ready image the button shows.
enum class View { Normal, Hovered, Pressed, Disabled };
View view_of(const State& state);

}  // namespace bouton::behaviour
