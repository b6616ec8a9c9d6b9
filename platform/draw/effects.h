// Effects on images beyond plain drawing, in device pixels: a shadow inside
// a rounded body, borders that follow its corners, a body composed through
// its rounded shape over a backdrop with an outer shadow, nine-slice
// pictures stretched or repeated into a rectangle, the outline of a rounded
// or square rectangle and the colour that shows on it, and a faded copy of
// an image. Plain functions over images and numbers: the caller decides
// what to draw and where. The layer above uses all of it
// (the door, runtime_internal.h, includes this header).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace bouton::platform::detail {

struct ImageRecord;  // inside.h

// A shadow, in the device pixels of the image it falls on.
struct ShadowPaint {
    std::int64_t dx = 0, dy = 0;  // offset
    double sigma = 0;             // the Gaussian's standard deviation (0: a hard edge)
    std::uint32_t colour = 0;     // RGB bytes
    unsigned opacity = 0;         // 0..255
};

// Over the first w x h pixels of `out` (24-bit), a rounded body of corner
// radius `radius`: the blurred outside of its shape moved by the shadow's
// offset, blended in the shadow's colour (a shadow inside the body).
void draw_inset_shadow(ImageRecord& out, std::int64_t w, std::int64_t h, double radius, const ShadowPaint& shadow);

// Over the first w x h pixels of `out`, the ring between the rounded body
// and the body inset by `thickness`, each pixel in the colour of its nearest
// side (top, right, bottom, left; ties in that order). A pixel the body
// covers by co and the inner shape by ci gets the border over (co - ci) / co
// of it, so that composing through the shape gives exact areas.
void draw_rounded_borders(ImageRecord& out, std::int64_t w, std::int64_t h, double radius, std::int64_t thickness,
                          const std::uint32_t colours[4]);

// Composes an image of a rounded body: `out` (24-bit) filled with
// `backdrop`, then the outer shadow of the body (when `shadow` is given; its
// offset counts from the body's place), then `body` through its rounded
// shape (and its own alpha plane) at (x, y). `out` gets the alpha plane of
// what it covers (none when it is all opaque) and remembers the backdrop.
void compose_rounded_body(ImageRecord& out, const ImageRecord& body, std::int64_t x, std::int64_t y, double radius,
                          std::uint32_t backdrop, const ShadowPaint* shadow);

// Draws a nine-slice picture into the rectangle (x, y, w, h) of a 24-bit
// image (device pixels), its colours and its alpha (into the image's alpha
// plane, made when needed). Insets are in the picture's device pixels and
// must fit it; the d_ insets are the corners' device sizes in the image.
struct NineSlice {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;         // in the picture
    std::int64_t d_left = 0, d_top = 0, d_right = 0, d_bottom = 0;  // in the image
    bool tile = false;
    double ratio = 1.0;  // output device pixels per picture device pixel (repeated pieces)
};
void draw_nine_slice(ImageRecord& out, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                     const ImageRecord& picture, const NineSlice& slice);

// The pixels of a rounded rectangle's outline through pixel centres, in
// order around it, each once: (x0, y0) to (x1, y1) inclusive, radius q.
using Outline = std::vector<std::pair<std::int64_t, std::int64_t>>;
Outline rounded_outline(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, double q);
// The colour that shows on those points of an image (logical pixels, read
// from `image` at its scale): black over a light path, white over a dark
// one.
std::uint32_t outline_colour(const ImageRecord& image, const Outline& points);

// A faded copy of an image into `out` (24-bit, the same size): grey levels
// half-way towards the default grey (kDefaultWindowColour's). An image
// with an alpha plane keeps the backdrop outside its shape and its coverage
// on the edge, faded inside.
void fade_image(const ImageRecord& image, ImageRecord& out);

}  // namespace bouton::platform::detail
