// A button's state read, written and shown: the pointer's press from its
// record, the rest from its side entry and its window's keyboard state
// (registry.h); the view chosen from them is drawn on the canvas with the
// focus indicator. Also hiding and showing a button, checking it, and its
// disabled image.
//
// A button is looked up once (look_up, in constant time) and the ButtonRef
// passed on for the length of one event's handling or one call; the
// functions that take a number look it up themselves. A ButtonRef is never
// kept across code that may create or remove buttons (a click handler runs
// after the event routine has returned).
#pragma once

#include "core/behaviour.h"
#include "core/registry.h"

#include <cstdint>

namespace bouton {

// One button's record, side entry and window keyboard state.
struct ButtonRef {
    std::int64_t id = -1;
    Caracteristiques* record = nullptr;  // nullptr: no such button
    SideEntry* side = nullptr;           // nullptr exactly when record is
    WindowKeys* keys = nullptr;          // nullptr: the canvas has no window
    std::int64_t window = -1;            // the canvas's window, -1 none
    explicit operator bool() const { return record != nullptr; }
};
// The button a number names, when it has a record (created or not).
ButtonRef look_up(std::int64_t button);
// The same for a created button only: empty for any other number.
ButtonRef look_up_created(std::int64_t button);

// A new canvas for the button (creation again): the pointer and Space no
// longer count as being on it.
void new_canvas(std::int64_t button);

// The behaviour state of a button: the record's press fields, the side
// entry, the window's focus. The default state for no button.
behaviour::State read_state(const ButtonRef& button);
behaviour::State read_state(std::int64_t button);
// Stores a state back; the record's press fields only when `record` (the
// pointer's events write them every time, other inputs only when the
// press changed).
void write_state(const ButtonRef& button, const behaviour::State& state, bool record);
void write_state(std::int64_t button, const behaviour::State& state, bool record);

// Which pointer an input comes from: the mouse, or a finger (each finger is
// a pointer of its own; the runtime hands a button only the input of the
// finger that owns it).
enum class Pointer { Mouse, Finger };

// One of the pointer's inputs on a created button: the state read, the
// transition applied, the state stored with the record's press fields, and
// the button's view shown again (unless the button was disabled, or the
// input was a release that gave up the presses; one that ends a spent
// press, a long press or auto-repeat's, shows what follows).
//
// A press belongs to the pointer that began it: the mouse's is kept in the
// record, a finger's beside it. The transition runs with the input of the
// pointer that owns the press, as that pointer sees the button (a finger's
// "over" is the finger's, not the mouse's hover); the other pointers change
// only the mouse's hover: the mouse does not press, release or show again a
// press a finger holds, and a finger does not take a press another pointer
// holds. Hover belongs to the mouse alone: a finger's input leaves it as
// it was, so that a touch leaves no hovered look behind.
behaviour::Outcome apply_pointer(const ButtonRef& button, behaviour::Input input, Pointer pointer = Pointer::Mouse);

// The image of a view of the button (the normal one when the disabled
// image is missing; a checked button's checked looks when they were made).
std::int64_t view_image(const ButtonRef& button, behaviour::View view);
std::int64_t view_image(std::int64_t button, behaviour::View view);
// Whether the focus indicator belongs on the button's canvas: it has its
// window's focus, is enabled, and the keyboard has been used in that window.
bool indicator_visible(const ButtonRef& button);
bool indicator_visible(std::int64_t button);
// Shows the image of the button's current view (with the indicator): a
// state change, so by a fade when the button has a transition time (fade.h);
// with `fade` false (a restyle), copied at once.
void show_view(const ButtonRef& button, bool fade = true);
void show_view(std::int64_t button, bool fade = true);
// Shows the image of a view on the button's canvas at (0, 0), with the
// focus indicator when it belongs there, at once (a fade running ends).
void show_on_canvas(const ButtonRef& button, behaviour::View view);
void show_on_canvas(std::int64_t button, behaviour::View view);

// After a render replaced the image of state `state` (0, 1, 2): EtasBouton
// follows the new number when it named the old one; the normal state is
// shown at once (the disabled image, made again, when disabled); a pressed
// image being shown is replaced on the canvas at once.
// For a creation (`creation`), the event fields are left alone and the
// canvas is new: only the normal state is shown.
void state_image_replaced(std::int64_t button, int state, std::int64_t old_image, std::int64_t new_image,
                          bool creation = false);

// After a render replaced checked image `k` (0, 1, 2) of a checkable
// button: a checked button shows its view again (its disabled image made
// again from the checked normal image).
void checked_image_replaced(std::int64_t button, int k);

// Hides a created button or shows it again: its state through the
// transition (hidden, it gives up its presses, the pointer and the focus),
// its canvas hidden in the runtime, and what lay under it (or the button
// itself, shown) drawn again, with the buttons that overlap it in the
// order they lie. Nothing when it already is so.
void set_button_visible(std::int64_t button, bool visible);

// Checks or unchecks a checkable created button, from the program: no
// click. Its view is shown again (one copy), its disabled image made again
// when disabled. Nothing for a button that is not checkable.
void set_button_checked(std::int64_t button, bool checked);
// Makes a created button checkable, or not: not checkable, it is
// unchecked and its checked images are freed. The checked looks themselves
// are kept and rendered by keep_checked_looks (render.h).
void set_button_checkable(std::int64_t button, bool checkable);

// Gives the button its disabled image (0: none), freeing the one it had.
void set_disabled_image(std::int64_t button, std::int64_t image);

// The disabled look of an image: grey levels faded half-way towards the
// window background RGB(240, 240, 240). A new image, 0 when none can be made.
std::int64_t make_disabled_image(std::int64_t normal);

}  // namespace bouton
