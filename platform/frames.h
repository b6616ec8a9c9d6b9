// A window's frame for the rest of the runtime (frames.cpp): the part of it
// a canvas covers, for drawing, and the parts drawn since the last present,
// which reach the screen together when the program next waits for or polls
// events. Private to platform/.
#pragma once

#include "draw/draw.h"
#include "inside.h"

#include <cstdint>

namespace bouton::platform::detail {

// Drawing on a canvas: the part of its window's frame it covers.
Target canvas_target(const GadgetRecord& gadget, WindowRecord& window);
// Adds a rectangle of the window (logical pixels, clipped to its frame) to
// what the next present shows.
void mark_dirty(WindowRecord& window, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
// Presents every window's dirty rectangles, one backend call a window,
// after the present hooks (add_present_hook) ran. A host window's
// rectangles wait for the host's own update.
void flush_presents();

}  // namespace bouton::platform::detail
