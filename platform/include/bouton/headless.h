// Input for the headless backend: the program plays the user. Each call is
// turned into events by the same translator the real backend uses; the
// events then wait in the queue for wait_event().
#pragma once

#include <bouton/runtime.h>

#include <cstdint>
#include <vector>

namespace bouton::platform::headless {

// Pointer moved to (x, y) in the window's coordinates (may lie outside it).
void move(std::int64_t window, std::int32_t x, std::int32_t y);
// Button 1 left, 2 middle, 3 right, at the latest position.
void press(int button = 1);
void release(int button = 1);
void wheel();
// The pointer left the window's area.
void leave(std::int64_t window);
// The user asked to close the window.
void close(std::int64_t window);
// The presents made to a window since the last call (or since it opened),
// oldest first, at most the last 64: each is the list of rectangles shown
// together, in window coordinates, right and bottom exclusive. Drawing
// reaches the screen when the program next waits for or polls events, or
// calls present().
std::vector<std::vector<Rect>> take_presents(std::int64_t window);
// Where windows sit on the virtual screen (inner area's top-left corner).
constexpr std::int32_t kWindowScreenX = 100;
constexpr std::int32_t kWindowScreenY = 50;

}  // namespace bouton::platform::headless
