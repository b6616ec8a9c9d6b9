// The pure transition of a button's behaviour (core/behaviour.h): a state
// and an input give the next state and what follows (a click, a long press,
// a secondary click, a toggle, the timer to change), with no window, clock
// or registry. The press gestures (long press, auto-repeat, secondary
// click), then the kinds (checkable and hidden buttons); their tests
// through the typed layer are in test_gestures.cpp and test_kinds.cpp.
#include "core/behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace behaviour = bouton::behaviour;
using bouton::behaviour::Input;
using bouton::behaviour::State;
using bouton::behaviour::Timer;
using bouton::behaviour::transition;

namespace {

// ------------------------------------------------------------------ press gestures

// A state written as letters: 'g' left press pending, 'e' that press live
// (pointer on it), 's' Space held, 'f' focus, 'd' disabled, 'L' a long press
// wanted, 'R' auto-repeat on, 'x' spent, 'r' right press pending, and the
// timer: '1' long press, '2' repeat. The pointer is over the button unless
// 'o' (out).
State E(const char* letters) {
    // Fields not named by a letter keep the defaults of State; since 'd' clears enabled, an empty
    // string is an enabled, hovered button with no press, focus or timer.
    State e;
    e.hovered = true;
    // An unknown letter falls through the switch and is ignored; '1' and '2' both write timer, so
    // if both appear the later one wins.
    for (const char* c = letters; *c; ++c) switch (*c) {
        case 'g': e.left_pending = true; break;
        case 'e': e.pressed = true; break;
        case 's': e.space = true; break;
        case 'f': e.focus = true; break;
        case 'd': e.enabled = false; break;
        case 'L': e.wants_long_press = true; break;
        case 'R': e.repeats = true; break;
        case 'x': e.spent = true; break;
        case 'r': e.right = true; break;
        case '1': e.timer = Timer::LongPress; break;
        case '2': e.timer = Timer::Repeat; break;
        case 'o': e.hovered = false; break;
        }
    return e;
}

// Letters come out in one fixed order, so E("Lge") and E("geL") both give "geL"; only the fields
// listed here are compared, and checkable, checked and visible are never seen through it.
std::string letters(const State& e) {
    std::string s;
    if (e.left_pending) s += 'g';
    if (e.pressed) s += 'e';
    if (e.space) s += 's';
    if (e.focus) s += 'f';
    if (!e.enabled) s += 'd';
    if (e.wants_long_press) s += 'L';
    if (e.repeats) s += 'R';
    if (e.spent) s += 'x';
    if (e.right) s += 'r';
    // A timer that is neither LongPress nor Repeat adds no letter, so "no timer" is the absence of
    // '1' and '2'.
    if (e.timer == Timer::LongPress) s += '1';
    if (e.timer == Timer::Repeat) s += '2';
    if (!e.hovered) s += 'o';
    return s;
}

// Each row feeds one input to one state and checks the next state and the four event flags;
// timer_changed is true whenever the timer letter appears, disappears or changes.
TEST(GestureTransition, Table) {
    struct Row {
        const char* what;
        const char* before;
        Input input;
        const char* after;
        bool click, long_press, secondary, timer_changed;
    };
    // Example: "geL1" with TimerDue gives "geLx", so the timer is dropped ('1' gone), the press is
    // marked spent, long_press is set and timer_changed is true.
    const Row rows[] = {
        // The long press: armed by a press that becomes live, whatever began it.
        {"press, long press wanted: armed", "L", Input::Down, "geL1", false, false, false, true},
        {"Space, long press wanted: armed", "fL", Input::SpaceDown, "sfL1", false, false, false, true},
        {"press, nothing wanted: no timer", "", Input::Down, "ge", false, false, false, false},
        {"disabled: no timer", "dL", Input::Down, "dL", false, false, false, false},
        {"due while live: a long press, spent", "geL1", Input::TimerDue, "geLx", false, true, false, true},
        {"its release: no click", "geLx", Input::Up, "L", false, false, false, false},
        {"Space's release after one: no click", "sfLx", Input::SpaceUp, "fL", false, false, false, false},
        {"release before it: a click, disarmed", "geL1", Input::Up, "L", true, false, false, true},
        {"leave: disarmed, the press pending", "geL1", Input::Leave, "gLo", false, false, false, true},
        {"back on: armed again", "gLo", Input::Enter, "geL1", false, false, false, true},
        {"back on after one: not again", "gLxo", Input::Enter, "geLx", false, false, false, false},
        {"moved past the slop: disarmed", "geL1", Input::Moved, "geL", false, false, false, true},
        {"a Space press does not move", "sfL1", Input::Moved, "sfL1", false, false, false, false},
        {"a stale firing does nothing", "geL", Input::TimerDue, "geL", false, false, false, false},
        {"Escape: disarmed", "sfL1", Input::Escape, "fL", false, false, false, true},
        {"focus lost: disarmed", "sfL1", Input::FocusOut, "L", false, false, false, true},
        {"disabled: disarmed", "geL1", Input::Disable, "dL", false, false, false, true},
        {"cancelled: disarmed", "geL1", Input::Cancel, "L", false, false, false, true},
        {"Return: a click ends the press", "sfL1", Input::Confirm, "fL", true, false, false, true},
        // Auto-repeat wins over the long press.
        {"press, repeat on: armed", "LR", Input::Down, "geLR2", false, false, false, true},
        {"a tick: a click, spent, still armed", "geR2", Input::TimerDue, "geRx2", true, false, false, false},
        {"another tick", "geRx2", Input::TimerDue, "geRx2", true, false, false, false},
        {"release after ticks: no click", "geRx2", Input::Up, "R", false, false, false, true},
        {"release before a tick: a click", "geR2", Input::Up, "R", true, false, false, true},
        {"Space held: armed", "fR", Input::SpaceDown, "sfR2", false, false, false, true},
        {"Space tick", "sfR2", Input::TimerDue, "sfRx2", true, false, false, false},
        {"Space up after it: no click", "sfRx2", Input::SpaceUp, "fR", false, false, false, true},
        {"leave: stopped", "geRx2", Input::Leave, "gRxo", false, false, false, true},
        {"a tick while away: nothing", "gRxo", Input::TimerDue, "gRxo", false, false, false, false},
        {"back on: armed again", "gRxo", Input::Enter, "geRx2", false, false, false, true},
        {"release elsewhere: over", "gRxo", Input::Cancel, "Ro", false, false, false, false},
        // The secondary click.
        {"right down", "", Input::RightDown, "r", false, false, false, false},
        {"right up after it", "r", Input::RightUp, "", false, false, true, false},
        {"right up without its down", "", Input::RightUp, "", false, false, false, false},
        {"right down, disabled", "d", Input::RightDown, "d", false, false, false, false},
        {"disabled while held", "r", Input::Disable, "d", false, false, false, false},
        {"right up, disabled since", "dr", Input::RightUp, "d", false, false, false, false},
        {"Menu with the focus", "f", Input::MenuKey, "f", false, false, true, false},
        {"Menu without it", "", Input::MenuKey, "", false, false, false, false},
        {"Menu, disabled", "df", Input::MenuKey, "df", false, false, false, false},
        {"a right press does not touch the left one", "ge", Input::RightDown, "ger", false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // transition takes a state and an input and returns the next state together with the
        // flags; no earlier row's result carries into the next.
        const auto r = transition(E(row.before), row.input);
        // The expected side also goes through E, so the table may write letters in any order and
        // still match letters' fixed order.
        EXPECT_EQ(letters(r.state), letters(E(row.after)));
        EXPECT_EQ(r.click, row.click);
        EXPECT_EQ(r.long_press, row.long_press);
        EXPECT_EQ(r.secondary, row.secondary);
        EXPECT_EQ(r.timer_changed, row.timer_changed);
    }
    // The old inputs keep their results on a state without gestures.
    EXPECT_TRUE(transition(E("ge"), Input::Up).click);
    // A focused Space release with no gesture letters still clicks.
    EXPECT_TRUE(transition(E("sf"), Input::SpaceUp).click);
    // A release while the press is only pending ('g' without 'e', so the pointer is off the
    // button) sets cancel_all rather than clicking.
    EXPECT_TRUE(transition(E("g"), Input::Up).cancel_all);
}

// The cases fit a threshold on distance between 6 and 7: (6, 0) and (4, 4), about 5.66, stay
// inside, while (7, 0) and (-5, 5), about 7.07, are past.
TEST(GestureTransition, Slop) {
    using bouton::behaviour::past_slop;
    EXPECT_FALSE(past_slop(0, 0));
    EXPECT_FALSE(past_slop(6, 0));
    EXPECT_FALSE(past_slop(0, -6));
    EXPECT_FALSE(past_slop(4, 4));
    EXPECT_TRUE(past_slop(7, 0));
    EXPECT_TRUE(past_slop(-5, 5));
    // An offset far beyond the slop must still read as past it; 100000 squared is 10^10, more than
    // a 32-bit int holds.
    EXPECT_TRUE(past_slop(100000, 100000));
}

// ------------------------------------------------------------------ kinds

using behaviour::Input;
using Behaviour = behaviour::State;

// The gesture inputs (TimerDue, Moved, RightDown, RightUp, MenuKey) are not in this list, so the
// hidden-button loop does not cover them.
constexpr Input kEveryInput[] = {
    Input::Enter,  Input::Leave,      Input::Down,         Input::Up,      Input::Cancel,
    Input::SpaceDown, Input::SpaceUp, Input::SpaceLost, Input::Confirm,  Input::Escape,
    Input::FocusIn, Input::FocusOut, Input::Disable, Input::Enable, Input::Action,
    Input::Shortcut, Input::Hide,   Input::Show,
};

// Every activation of a checkable button flips it, once; nothing else does.
TEST(KindsTransition, AnActivationFlipsACheckableButton) {
    // Focus and hover are set so that pointer presses, Space and Return can all act on the start
    // states.
    Behaviour checkable;
    checkable.checkable = true;
    checkable.focus = true;
    checkable.hovered = true;
    // Each variant copies checkable and changes one field, so a case's result differs from the
    // checkable one only by that field.
    Behaviour checked = checkable;
    checked.checked = true;
    Behaviour plain = checkable;
    plain.checkable = false;
    Behaviour disabled = checkable;
    disabled.enabled = false;
    struct Case {
        const char* what;
        Behaviour start;
        std::vector<Input> inputs;
        int clicks;
        bool checked_after;
    };
    // Example: "two clicks" starts unchecked; Action checks it, then Down and Up uncheck it,
    // giving 2 clicks and checked false.
    const Case cases[] = {
        {"pointer press and release", checkable, {Input::Down, Input::Up}, 1, true},
        {"and again", checked, {Input::Down, Input::Up}, 1, false},
        {"Space", checkable, {Input::SpaceDown, Input::SpaceUp}, 1, true},
        {"Return", checked, {Input::Confirm}, 1, false},
        {"a screen reader", checkable, {Input::Action}, 1, true},
        {"a key that names it", checkable, {Input::Shortcut}, 1, true},
        {"two clicks", checkable, {Input::Action, Input::Down, Input::Up}, 2, false},
        {"a press dragged off and given up", checkable, {Input::Down, Input::Leave, Input::Cancel}, 0, false},
        {"Space given up by Escape", checked, {Input::SpaceDown, Input::Escape, Input::SpaceUp}, 0, true},
        {"not checkable", plain, {Input::Action}, 1, false},
        {"disabled", disabled, {Input::Action, Input::Confirm}, 0, false},
    };
    // Each case replays its inputs from its start state, feeding each result's state into the next
    // call.
    for (const Case& c : cases) {
        Behaviour e = c.start;
        int clicks = 0;
        for (const Input input : c.inputs) {
            const auto r = behaviour::transition(e, input);
            // The bool click adds 0 or 1 per input.
            clicks += r.click;
            // toggled must equal click on every input when the start is checkable, and be false
            // throughout for the plain button.
            EXPECT_EQ(r.toggled, r.click && c.start.checkable) << c.what;
            e = r.state;
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(e.checked, c.checked_after) << c.what;
    }
}

// A hidden button takes no input; hiding gives up what it held.
TEST(KindsTransition, AHiddenButtonTakesNoInput) {
    // A button holding everything at once: pointer over it, a live left press, Space down and the
    // focus.
    Behaviour held;
    held.hovered = held.left_pending = held.pressed = held.space = held.focus = true;
    held.checkable = true;
    const auto hidden = behaviour::transition(held, Input::Hide);
    EXPECT_FALSE(hidden.click);
    // The expected state is a default State apart from visible and checkable, so hover, both
    // presses and focus must all be cleared while checkable survives the hide.
    Behaviour expected;
    expected.visible = false;
    expected.checkable = true;
    // The comparison uses State's own equality, so every field counts here, not only those letters
    // encodes.
    EXPECT_EQ(hidden.state, expected) << "presses, pointer and focus given up";

    // Each input is applied to the same hidden state, not chained, so each must give no click, no
    // cancel_all and an unchanged state.
    for (const Input input : kEveryInput) {
        const auto r = behaviour::transition(hidden.state, input);
        EXPECT_FALSE(r.click) << static_cast<int>(input);
        EXPECT_FALSE(r.cancel_all) << static_cast<int>(input);
        Behaviour after = hidden.state;
        // Show and Disable are the only inputs allowed to change a hidden state; Enable leaves it
        // as it is because the hidden state is already enabled.
        if (input == Input::Show) after.visible = true;
        if (input == Input::Disable) after.enabled = false;
        EXPECT_EQ(r.state, after) << static_cast<int>(input);
    }
    // Shown again, it takes input as before.
    const auto shown = behaviour::transition(hidden.state, Input::Show);
    // Once visible again, an Action clicks as it would on a button that was never hidden.
    EXPECT_TRUE(behaviour::transition(shown.state, Input::Action).click);
}

}  // namespace
