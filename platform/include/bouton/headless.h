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
