// Input for the headless backend: the program plays the user. Each call is
// turned into events by the same translator the real backend uses; the
// events then wait in the queue for wait_event().
#pragma once

#include <bouton/export.h>

#include <bouton/runtime.h>

#include <cstdint>
#include <vector>

namespace bouton::platform::headless {

// Pointer moved to (x, y) in the window's coordinates (may lie outside it).
BOUTON_API void move(std::int64_t window, std::int32_t x, std::int32_t y);
// Button 1 left, 2 middle, 3 right, at the latest position.
BOUTON_API void press(int button = 1);
BOUTON_API void release(int button = 1);
// A turn of the mouse wheel.
BOUTON_API void wheel();
// The pointer left the window's area.
BOUTON_API void leave(std::int64_t window);
// Keys, in the window that has the keyboard: a key code of runtime.h and
// modifier flags (kKeyShift, kKeyControl, kKeyAlt). key() is a press and
// release. A key-down of a key already down is reported as a repeat.
BOUTON_API void key_down(std::int64_t window, std::int64_t key, std::int64_t modifiers = 0);
BOUTON_API void key_up(std::int64_t window, std::int64_t key, std::int64_t modifiers = 0);
BOUTON_API void key(std::int64_t window, std::int64_t key, std::int64_t modifiers = 0);
// The window lost the keyboard (another window became active).
BOUTON_API void keyboard_lost(std::int64_t window);
// Touches, in the window's coordinates: finger `finger` goes down at (x,
// y), moves there (the point may lie outside the window), is lifted where
// it last was, or is taken away by the system (no release). Each finger is
// a pointer of its own (see kTypeTouchDown in runtime.h); the mouse's
// pointer stays where it was. False, and no event, when the call does not
// fit: a finger that is already down (touch_down), or one that is not down
// in that window (the others).
BOUTON_API bool touch_down(std::int64_t window, std::int64_t finger, std::int32_t x, std::int32_t y);
BOUTON_API bool touch_move(std::int64_t window, std::int64_t finger, std::int32_t x, std::int32_t y);
BOUTON_API bool touch_up(std::int64_t window, std::int64_t finger);
BOUTON_API bool touch_cancel(std::int64_t window, std::int64_t finger);
// Game controller `pad`, in the window that has the keyboard (`window`;
// -1 when none has it): a button (GamepadButton of runtime.h, kPadA to
// kPadRight) going down or up; the left stick's axis 0 (x) or 1 (y) moving
// to `value` (-32768 left or up to 32767 right or down); the controller
// unplugged.
BOUTON_API void gamepad_button(std::int64_t window, std::int64_t button, bool down, std::int64_t pad = 0);
BOUTON_API void gamepad_stick(std::int64_t window, int axis, std::int32_t value, std::int64_t pad = 0);
BOUTON_API void gamepad_removed(std::int64_t pad = 0);
// The user asked to close the window.
BOUTON_API void close(std::int64_t window);
// The presents made to a window since the last call (or since it opened),
// oldest first, at most the last 64: each is the list of rectangles shown
// together, in window coordinates, right and bottom exclusive. Drawing
// reaches the screen when the program next waits for or polls events, or
// calls present().
BOUTON_API std::vector<std::vector<Rect>> take_presents(std::int64_t window);
// Where windows sit on the virtual screen (inner area's top-left corner).
constexpr std::int32_t kWindowScreenX = 100;
constexpr std::int32_t kWindowScreenY = 50;

}  // namespace bouton::platform::headless
