// A button's inputs applied: one input through the pure transition
// (behaviour.h) on the state read from the button (state.h), the state
// stored and the view that results shown, and the runtime's timer that the
// press gestures ask for (a long press, auto-repeat) following the state.
// Also the pointer's events of a button, activation, enabling, the
// gestures' settings, and the presses given up by a release away from the
// buttons.
//
// The functions on a button take it as their caller looked it up, once
// (look_up_created: a created button).
#pragma once

#include "core/behaviour.h"
#include "core/state.h"

#include <cstdint>

namespace bouton {

// The longest long-press time, auto-repeat delay and interval.
constexpr std::int64_t kLongestGestureMs = 60000;

// Applies an input that is not one of the pointer's events to a created
// button: the state read, the transition applied, the state stored, the
// view shown again when it or the indicator changed, the press's timer
// following.
behaviour::Outcome apply_input(const ButtonRef& button, behaviour::Input input);

// An activation without a press (Return, a mnemonic, an assistive
// technology's action, the program's click): the click, and the pressed
// image for a moment before the button's own view comes back while the
// loop goes on. Returns the button clicked or -1.
std::int64_t activate(const ButtonRef& button, behaviour::Input input);

// A secondary click's input (the right button's release, the Menu key):
// the report queued when it made one.
void secondary_input(const ButtonRef& button, behaviour::Input input);

// The pointer's events of one created button, as EventBouton takes them;
// true when the event clicked it. The record keeps what it always kept:
// "Left" is EtasBoutonGaucheSouris, "Etas" is EtasBouton (N = ImageNormale,
// A = ImageAppuyer); the shown image is what the canvas gets (on an
// enabled button).
//
//   event         | before                | after: Etas, Left | shown    | result
//   --------------+-----------------------+-------------------+----------+-------
//   enter  65537  | Left 0                | N, 0              | hovered  | 0
//   enter  65537  | Left 1                | A, 1              | pressed  | 0
//   leave  65538  | any                   | N, unchanged      | normal   | 0
//   down   65540  | any                   | A, 1              | pressed  | 0
//                 |   (confinement ends, so the release goes where the pointer is)
//   up     65541  | Etas = A and Left 1   | N, 0              | hovered  | 1 click
//   up     65541  | otherwise             | every listed button: N, 0 | none | 0
//   other types   | any                   | unchanged         | none     | 0
//
// A finger's events (65568 to 65572, see platform::kTypeTouchDown) run the
// same rules as a left press, release, leave and enter, with the finger as
// the pointer: its press is kept beside the record (which keeps the
// mouse's alone), a lift elsewhere (cancel) gives up that finger's press
// only, and the mouse's hover stays as it was, so that a tap leaves the
// button in its normal image (the hovered one when the mouse is over it).
//
// So: press and release on the button is a click; press, leave, come back
// and release is a click; press on A and release on B cancels A's press; a
// double click is two clicks. While Space is held on the button it shows
// the pressed image whatever the pointer does. A disabled button shows its
// disabled image and only remembers whether the pointer is over it; a
// release over it gives up the other buttons' presses.
bool pointer_event(const ButtonRef& button, std::int64_t type);

// The gadget events of a created button beyond the pointer's press and
// release: a press timer's firing (the long press reported, or the
// auto-repeat's click: the button clicked, else -1; one left over from a
// timer stopped since does nothing), and the pointer moving over a button
// whose press waits for a long press (past the slop, the press is no
// longer held still).
std::int64_t timer_due(const ButtonRef& button);
void pointer_moved(const ButtonRef& button);

// A left release away from the buttons, or the pointer crossing a window's
// frame: every pending press is given up unless the pointer lies on the
// pixels of `gadget` (the latest event's), not IsMouseOverGadget's wider
// rectangle.
void release_away(std::int64_t gadget);

// Whether the pointer lies over a gadget, all four bounds inclusive: the
// column just right of it and the row just below count (IsMouseOverGadget).
bool pointer_over_gadget(std::int64_t gadget);

// Enables or disables a created button: its disabled image made first, so
// that the view shown next is it; enabled again, the image goes.
void set_enabled(const ButtonRef& button, bool enabled);

// The press gestures a created button reports: a long press after `ms`
// (not `wanted`: none), auto-repeat after `delay` then every `interval`
// (0: none). A change counts from the next press: a timer running for the
// gesture changed stops.
void set_long_press(const ButtonRef& button, bool wanted, std::int64_t ms);
void set_repeat(const ButtonRef& button, std::int64_t delay, std::int64_t interval);

}  // namespace bouton
