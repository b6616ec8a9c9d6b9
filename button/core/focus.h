// The focus: in each window, at most one button that the keys and a game
// controller act on (WindowKeys::focus, registry.h), kept apart from the
// buttons themselves. Tab and Shift+Tab go through the window's buttons in
// creation order; the arrows, Home, End and a controller's directions go
// where navigation::next_focus says; Alt and a letter reach a button by its
// mnemonic; Return clicks the focused button or the window's default one,
// Escape the cancel one. A left press or a touch gives a button the focus,
// as on the desktop. The focused button shows the focus indicator once the
// keyboard has been used in its window.
//
// Each input to a button goes through input.h.
#pragma once

#include "core/state.h"

#include <cstdint>
#include <string>

namespace bouton {

// Whether a button can take a window's focus: created, on that window,
// enabled and shown.
bool focusable(const ButtonRef& button, std::int64_t window);
bool focusable(std::int64_t button, std::int64_t window);

// Gives a created, enabled, shown button its window's focus, as a click or Tab
// would (the indicator shows once the keyboard was used in the window);
// false, changing nothing, for any other number. Whether a button has its
// window's focus.
bool give_focus(std::int64_t button);
bool is_focused(std::int64_t button);

// A left press or a touch on an enabled button: it takes its window's focus.
void focus_on_press(const ButtonRef& button);

// A key going down or up in a window (`type` the event's: the key code and
// its modifiers), and a game controller's button: the directions move the
// focus like the arrows, A presses and releases like Space, B is Escape.
// Returns the button clicked, or -1.
std::int64_t key_event(bool down, std::int64_t type, std::int64_t window);
std::int64_t gamepad_event(bool down, std::int64_t type, std::int64_t window);

// The mnemonic of a created button: the underlined character of its normal
// state's text, lower-cased (ASCII and Latin-1 capitals); 0 when none. And
// the character a key code stands for, lower-cased the same way.
char32_t mnemonic_of(const ButtonRef& button);
char32_t mnemonic_of(std::int64_t button);
char32_t mnemonic_of_key(std::int64_t key);
// The key binding assistive technologies are told of, in AT-SPI's words:
// "<Alt>s" for a button whose mnemonic is s; "" when none.
std::string accessible_key_binding(std::int64_t button);

}  // namespace bouton
