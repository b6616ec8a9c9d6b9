// The event routine's routing (TraiterEvenementBouton): each runtime event
// goes first to the tooltips, then to the room that handles it: a created
// button's gadget events to input.h (a left press or a touch giving it the
// focus first, focus.h), a release away from the buttons to input.h, the
// keys and a game controller's buttons to focus.h. A button is looked up
// once per event.
#pragma once

#include <cstdint>

namespace bouton {

// Handles one event; returns the button clicked, or -1.
std::int64_t handle_event(std::int64_t event, std::int64_t gadget, std::int64_t type);

}  // namespace bouton
