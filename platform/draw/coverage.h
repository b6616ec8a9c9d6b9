// Coverage and alpha for the drawing and the effects (coverage.cpp): the
// coverage of rounded rectangles, a Gaussian blur, and the alpha plane that
// images with partial coverage carry into host windows' frames. Private to
// platform/.
#pragma once

#include "backend.h"
#include "draw/draw.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bouton::platform::detail {

// The exact area coverage (0..255) of the rounded rectangle [0, w) x [0, h)
// with corner radius r (device pixels; reduced to half the smaller side),
// one byte a pixel, rows of w bytes. Cached per size and radius.
using Coverage = std::shared_ptr<const std::vector<std::uint8_t>>;
Coverage rounded_coverage(std::int64_t w, std::int64_t h, double r);

// Blurs a plane of w x h values in place with a Gaussian of standard
// deviation sigma, approximated by three box blurs in each direction;
// values beyond the plane count as `outside`.
void gaussian_blur(std::vector<float>& plane, std::int64_t w, std::int64_t h, double sigma, float outside);

// Drawing an image on a host window's canvas (draw.cpp): the frame's alpha
// plane takes the image's (opaque when it has none). Block coordinates.
void copy_alpha(const Target& target, const ImageRecord& image, std::int64_t image_x, std::int64_t image_y,
                std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
// Opaque drawing on a host window's canvas (boxes, lines).
void opaque_alpha(const Target& target, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
// The frame was repainted in part (window coordinates, device pixels).
void frame_opaque(ImageRecord& frame, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
// A rebuilt frame keeps the alpha of the rectangles copied from the old one.
void keep_frame_alpha(ImageRecord& frame, const ImageRecord& old, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                      std::int64_t y1);

// Instead of copy_frame_rect, for a host whose buffer holds the program's
// own pixels under the gadgets: what is not opaque in the frame (rounded
// corners, shadows) is composed over those pixels rather than over the
// window's colour, alpha included.
void compose_frame_over(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                        PixelOrder order);

// After copy_frame_rect into a 4-byte order, for a host that blends: the
// alpha of the frame's plane, and the colours of partly covered pixels
// taken back from the window's colour they were composed over (straight
// alpha), so the program's scene shows through. Nothing when the frame is
// opaque.
void apply_frame_alpha(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                       PixelOrder order);

}  // namespace bouton::platform::detail
