// Tooltips: a button's text shown in the runtime's tooltip once the pointer
// has rested on it for its delay. The rest is counted from the pointer's
// entering the button and counted again from each move over it until the
// tooltip shows; once shown it stays while the pointer moves over the
// button. Leaving the button, a press of any pointer button or the wheel
// on it, a key, or the pointer leaving the window hides it; after a press,
// the wheel or a key it comes back only once the pointer has left the
// button and come back.
#pragma once

#include <cstdint>
#include <string>

namespace bouton {

struct SideEntry;

// The longest delay: longer ones are cut to it.
constexpr std::int64_t kLongestTooltipDelayMs = 60000;

// Gives a created button its tooltip text ("" none: one on show goes) and
// tells assistive technologies (it is the description when none is set).
void set_tooltip_text(std::int64_t button, std::string text);
// Its delay, cut to 0..kLongestTooltipDelayMs.
void set_tooltip_delay(std::int64_t button, std::int64_t ms);

// The tooltips follow the events as the event routine takes them, first:
// the gadget events of a created button (`side` its side entry, looked up
// by the event routine), and the others (a key down, the pointer leaving a
// window, a window closing). They draw nothing on the buttons and decide
// nothing for them.
void tooltip_gadget_event(std::int64_t button, SideEntry& side, std::int64_t type);
void tooltip_event(std::int64_t event);

// Hides a button's tooltip (its rest no longer counted), as when the
// pointer leaves it: a button being hidden.
void hide_tooltip_of(std::int64_t button);

}  // namespace bouton
