// The software drawing's terms for the rest of the runtime (draw.cpp): the
// block of pixels drawing writes to, and the blend terms of 32-bit images.
// Private to platform/.
#pragma once

#include "inside.h"

#include <cstdint>

namespace bouton::platform::detail {

// A block of pixels that drawing writes to: `bpp` bytes a pixel (3 RGB or 4
// RGBA), rows `pitch` bytes apart. Drawing coordinates are relative to
// (origin_x, origin_y) inside the block and clipped to the clip rectangle
// [clip_x0, clip_x1) x [clip_y0, clip_y1), which lies inside the block.
struct Target {
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
    int bpp = 3;
    std::int64_t origin_x = 0, origin_y = 0;
    std::int64_t clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
    // A host window's frame, whose alpha plane (see ImageRecord::alpha)
    // drawing keeps up to date; nullptr elsewhere (draw/coverage.cpp).
    ImageRecord* alpha_of = nullptr;
    bool empty() const { return clip_x0 >= clip_x1 || clip_y0 >= clip_y1; }
};

// The blend terms of a 32-bit image (built when missing; see
// ImageRecord::blend), nullptr when the image is too large for them to be
// worth keeping.
const std::uint16_t* blend_terms(ImageRecord& image);

}  // namespace bouton::platform::detail
