// Effects on images beyond plain drawing (effects.h).
#include "draw/effects.h"

#include "draw/coverage.h"
#include "draw/pixel.h"
#include "image/resample.h"
#include "objects.h"
#include "inside.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

namespace bouton::platform::detail {

namespace {

// Mixes byte k of `colour` (low byte first) into p[k] for k = 0..2 with weight t through mix8, so
// only three bytes of the pixel are touched and the top byte of `colour` is ignored.
void blend_pixel(std::uint8_t* p, std::uint32_t colour, unsigned t) {
    for (int k = 0; k < 3; ++k) p[k] = mix8(p[k], (colour >> (8 * k)) & 0xFF, t);
}

// Everything that decides a blurred shadow plane: the output size W x H, the body rectangle
// already moved by the shadow offset, the corner radius and sigma; the defaulted == compares every
// field, the doubles exactly.
struct ShadowKey {
    std::int64_t W, H, x, y, w, h;
    double radius, sigma;
    bool operator==(const ShadowKey&) const = default;
};

// The plane is shared, so a caller holding one keeps it valid even after the entry is evicted from
// the cache.
struct CachedShadow {
    ShadowKey key;
    std::shared_ptr<const std::vector<std::uint8_t>> plane;  // the blurred body, 0..255
};

// The last few blurred shadows: a button's three states usually share one.
std::shared_ptr<const std::vector<std::uint8_t>> shadow_plane(const ShadowKey& key) {
    // Newest entries sit at the front and a lookup scans at most 8 of them; a hit does not move
    // its entry, so eviction always drops the oldest built plane, not the least used one.
    static std::deque<CachedShadow> cache;
    for (const CachedShadow& c : cache)
        if (c.key == key) return c.plane;
    // Dropping the back before building keeps the cache at no more than 8 entries once the new one
    // is pushed.
    if (cache.size() >= 8) cache.pop_back();
    // The plane covers the whole output and is 0 outside the body, so the blur spreads the body's
    // coverage out into the margin.
    std::vector<float> plane(static_cast<std::size_t>(key.W * key.H), 0.0f);
    const Coverage shape = rounded_coverage(key.w, key.h, key.radius);
    for (std::int64_t y = 0; y < key.h; ++y) {
        const std::int64_t oy = key.y + y;
        // Body rows and columns that overhang the output are dropped rather than clipped
        // beforehand.
        if (oy < 0 || oy >= key.H) continue;
        for (std::int64_t x = 0; x < key.w; ++x) {
            const std::int64_t ox = key.x + x;
            if (ox >= 0 && ox < key.W)
                plane[static_cast<std::size_t>(oy * key.W + ox)] = (*shape)[static_cast<std::size_t>(y * key.w + x)];
        }
    }
    // The blur treats everything beyond the plane as 0, so the shadow fades toward the output's
    // edges.
    gaussian_blur(plane, key.W, key.H, key.sigma, 0.0f);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(plane.size());
    // Adding 0.5 before the truncating cast rounds to nearest, e.g. 127.6 becomes 128; the clamp
    // keeps out-of-range floats inside 0..255.
    for (std::size_t k = 0; k < plane.size(); ++k)
        (*bytes)[k] = static_cast<std::uint8_t>(std::clamp(plane[k] + 0.5f, 0.0f, 255.0f));
    cache.push_front(CachedShadow{key, bytes});
    return bytes;
}

}  // namespace

// Writes into the first W x H pixels of `out` at 3 bytes each. The plane is 1 wherever the shadow
// falls and 0 inside the shape moved by (dx, dy); pixels whose source (x - dx, y - dy) lies
// outside stay 1, e.g. with dx = 2 columns 0 and 1 are fully shadowed.
void draw_inset_shadow(ImageRecord& out, std::int64_t W, std::int64_t H, double radius, const ShadowPaint& s) {
    if (W <= 0 || H <= 0) return;
    const Coverage shape = rounded_coverage(W, H, radius);
    // 1 outside the shape moved by the offset, blurred with 1 beyond the body.
    std::vector<float> plane(static_cast<std::size_t>(W * H), 1.0f);
    for (std::int64_t y = 0; y < H; ++y)
        for (std::int64_t x = 0; x < W; ++x) {
            const std::int64_t sx = x - s.dx, sy = y - s.dy;
            if (sx >= 0 && sy >= 0 && sx < W && sy < H)
                plane[static_cast<std::size_t>(y * W + x)] = 1.0f - (*shape)[static_cast<std::size_t>(sy * W + sx)] / 255.0f;
        }
    // Blurring with 1 beyond the edges keeps the shadow dark along the border instead of fading
    // there.
    gaussian_blur(plane, W, H, s.sigma, 1.0f);
    const auto opacity = static_cast<float>(s.opacity);
    for (std::int64_t y = 0; y < H; ++y)
        for (std::int64_t x = 0; x < W; ++x) {
            // The weight is the plane value times opacity, rounded, so opacity is on a 0..255
            // scale: 0.5 at opacity 200 gives 100; std::min caps it at 255 and a weight of 0 skips
            // the pixel.
            const auto t = static_cast<unsigned>(plane[static_cast<std::size_t>(y * W + x)] * opacity + 0.5f);
            if (t > 0) blend_pixel(out.pixels.get() + y * out.pitch() + x * 3, s.colour, std::min(t, 255u));
        }
}

// Paints only the ring between the outer rounded shape and an inner one inset by T on every side
// with its radius reduced by T (never below 0); when the inset leaves no inner area, the inner
// shape is null and the whole shape is border.
void draw_rounded_borders(ImageRecord& out, std::int64_t W, std::int64_t H, double radius, std::int64_t T,
                          const std::uint32_t colours[4]) {
    if (W <= 0 || H <= 0 || T <= 0) return;
    const Coverage outer = rounded_coverage(W, H, radius);
    const std::int64_t Wi = W - 2 * T, Hi = H - 2 * T;
    const Coverage inner = Wi > 0 && Hi > 0 ? rounded_coverage(Wi, Hi, std::max(0.0, radius - static_cast<double>(T))) : nullptr;
    for (std::int64_t y = 0; y < H; ++y) {
        std::uint8_t* row = out.pixels.get() + y * out.pitch();
        const std::uint8_t* co_row = outer->data() + y * W;
        const bool inside = inner && y >= T && y - T < Hi;
        const std::uint8_t* ci_row = inside ? inner->data() + (y - T) * Wi : nullptr;
        for (std::int64_t x = 0; x < W; ++x) {
            const unsigned co = co_row[x];
            if (co == 0) continue;
            // Outside the inner rectangle the inner coverage counts as 0, so those pixels are all
            // border.
            const unsigned ci = ci_row && x >= T && x - T < Wi ? ci_row[x - T] : 0;
            // Where the inner shape covers at least as much as the outer one, the pixel is
            // interior and is left alone.
            if (ci >= co) continue;
            // The nearest side; ties go top, right, bottom, left.
            const std::int64_t d[4] = {y, W - 1 - x, H - 1 - y, x};
            int side = 0;
            for (int k = 1; k < 4; ++k)
                if (d[k] < d[side]) side = k;
            // The weight is the share of the outer coverage not taken by the inner one, rounded:
            // co = 200, ci = 100 gives (25500 + 100) / 200 = 128, and ci = 0 gives 255 whatever co
            // is.
            blend_pixel(row + x * 3, colours[side], ((co - ci) * 255 + co / 2) / co);
        }
    }
}

// Only 24-bit outputs are handled. The output becomes the backdrop, then the blurred shadow, then
// the body through its rounded coverage. Meanwhile out.alpha records how much of each pixel is
// something other than backdrop, and the backdrop colour is stored for fade_image.
void compose_rounded_body(ImageRecord& out, const ImageRecord& body, std::int64_t bx, std::int64_t by, double radius,
                          std::uint32_t backdrop, const ShadowPaint* shadow) {
    if (out.depth != 24) return;
    const std::int64_t W = out.width, H = out.height;
    // The body is cut off at the output's right and bottom edges.
    const std::int64_t bw = std::min(body.width, W - bx), bh = std::min(body.height, H - by);
    // Alpha starts at 0 everywhere, meaning backdrop only.
    out.alpha.assign(static_cast<std::size_t>(W * H), 0);
    std::uint8_t* alpha = out.alpha.data();
    // The backdrop, then the shadow.
    for (std::int64_t y = 0; y < H; ++y) {
        std::uint8_t* row = out.pixels.get() + y * out.pitch();
        // memcpy takes the first three bytes of `backdrop` as laid out in memory.
        for (std::int64_t x = 0; x < W; ++x) std::memcpy(row + x * 3, &backdrop, 3);
    }
    if (shadow && bw > 0 && bh > 0) {
        // The key uses the body's full size and its offset position, not the clipped bw x bh, so
        // bodies of the same geometry share one cached plane.
        const ShadowKey key{W, H, bx + shadow->dx, by + shadow->dy, body.width, body.height, radius, shadow->sigma};
        const auto plane = shadow_plane(key);
        for (std::int64_t y = 0; y < H; ++y) {
            std::uint8_t* row = out.pixels.get() + y * out.pitch();
            for (std::int64_t x = 0; x < W; ++x) {
                // The shadow alpha is plane times opacity over 255, rounded: 255 at opacity 128
                // gives 128; it is stored directly because alpha is still 0 here.
                const unsigned a = div255_round((*plane)[static_cast<std::size_t>(y * W + x)] * shadow->opacity);
                if (a == 0) continue;
                alpha[y * W + x] = static_cast<std::uint8_t>(a);
                blend_pixel(row + x * 3, shadow->colour, a);
            }
        }
    }
    // The body through its shape (and its own alpha).
    if (bw > 0 && bh > 0) {
        const Coverage shape = rounded_coverage(body.width, body.height, radius);
        // The body's own alpha is used only when it has exactly one byte per pixel; otherwise the
        // body counts as opaque.
        const bool body_alpha = body.alpha.size() == static_cast<std::size_t>(body.width * body.height);
        for (std::int64_t y = 0; y < bh; ++y) {
            std::uint8_t* row = out.pixels.get() + (by + y) * out.pitch() + bx * 3;
            std::uint8_t* a_row = alpha + (by + y) * W + bx;
            const std::uint8_t* src = body.pixels.get() + y * body.pitch();
            const std::uint8_t* cov = shape->data() + y * body.width;
            const std::uint8_t* a_src = body_alpha ? body.alpha.data() + y * body.width : nullptr;
            for (std::int64_t x = 0; x < bw; ++x) {
                unsigned c = cov[x];
                // The combined coverage is the shape coverage times the body alpha over 255.
                if (a_src) c = div255_round(c * a_src[x]);
                if (c == 0) continue;
                // Full coverage copies the body pixel and makes alpha opaque without mixing.
                if (c == 255) {
                    std::memcpy(row + x * 3, src + x * 3, 3);
                    a_row[x] = 255;
                    continue;
                }
                // Coverage is composed over what is already there: c = 128 over alpha 255 gives
                // 128 + 127 = 255, and over alpha 0 it gives 128.
                a_row[x] = static_cast<std::uint8_t>(c + div255_round(a_row[x] * (255 - c)));
                for (int ch = 0; ch < 3; ++ch) row[x * 3 + ch] = mix8(row[x * 3 + ch], src[x * 3 + ch], c);
            }
        }
    }
    // The alpha plane is kept only where something is not opaque.
    if (std::all_of(out.alpha.begin(), out.alpha.end(), [](std::uint8_t v) { return v == 255; })) out.alpha.clear();
    // fade_image uses the stored backdrop to take composed pixels apart again.
    out.backdrop = backdrop;
    out.pixels_changed();
}

// Returns integer points going clockwise round the rectangle, starting at the top of the top-right
// arc. A point equal to the previous one is skipped, and once there are two points the first is
// never added again, so the outline does not close on itself.
Outline rounded_outline(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, double q) {
    Outline points;
    auto add = [&](std::int64_t x, std::int64_t y) {
        if (!points.empty() && points.back() == std::make_pair(x, y)) return;
        if (points.size() > 1 && points.front() == std::make_pair(x, y)) return;
        points.emplace_back(x, y);
    };
    // The radius is clamped to 0..half the shorter side, so opposite arcs can meet but never
    // cross.
    q = std::clamp(q, 0.0, static_cast<double>(std::min(x1 - x0, y1 - y0)) / 2.0);
    // The corner centres in walking order are top-right, bottom-right, bottom-left and top-left.
    const double cx[4] = {static_cast<double>(x1) - q, static_cast<double>(x1) - q, static_cast<double>(x0) + q,
                          static_cast<double>(x0) + q};
    const double cy[4] = {static_cast<double>(y0) + q, static_cast<double>(y1) - q, static_cast<double>(y1) - q,
                          static_cast<double>(y0) + q};
    // Clockwise from the top-left: top edge, then each corner and the side after it.
    const int steps = std::max(8, static_cast<int>(q * 8));
    const double pi = std::acos(-1.0);
    for (int corner = 0; corner < 4; ++corner) {
        const double start = -pi / 2 + corner * pi / 2;
        for (int i = 0; i <= steps; ++i) {
            const double a = start + (pi / 2) * i / steps;
            // With y growing downward, the arc for corner k runs from k*90 - 90 degrees to k*90
            // degrees, so it turns clockwise on screen.
            add(std::llround(cx[corner] + q * std::cos(a)), std::llround(cy[corner] + q * std::sin(a)));
        }
        // The straight part up to the next corner is filled in by the
        // first point of that corner: step along it.
        const int next = (corner + 1) % 4;
        const double a = -pi / 2 + next * pi / 2;
        const std::int64_t tx = std::llround(cx[next] + q * std::cos(a)), ty = std::llround(cy[next] + q * std::sin(a));
        auto [px, py] = points.back();
        // Each step moves one unit in x and/or y toward the next arc's first point, diagonally
        // while both differ, leaving no gaps. After the last corner the target is the outline's
        // first point, which add refuses, so the walk ends without repeating it.
        while (px != tx || py != ty) {
            px += (tx > px) - (tx < px);
            py += (ty > py) - (ty < py);
            add(px, py);
        }
    }
    return points;
}

// Samples the image at each point scaled by img.scale (1 when it is not positive), truncating, and
// skips points outside the image. It returns white when the mean luminance of the samples is below
// 128 and black otherwise, including when no point lands inside.
std::uint32_t outline_colour(const ImageRecord& img, const Outline& points) {
    const double e = img.scale > 0 ? img.scale : 1.0;
    const int bpp = img.depth / 8;
    std::int64_t sum = 0, n = 0;
    for (const auto& [x, y] : points) {
        const auto dx = static_cast<std::int64_t>(static_cast<double>(x) * e);
        const auto dy = static_cast<std::int64_t>(static_cast<double>(y) * e);
        if (dx < 0 || dy < 0 || dx >= img.width || dy >= img.height) continue;
        sum += luminance(img.pixels.get() + dy * img.pitch() + dx * bpp);
        ++n;
    }
    return n > 0 && sum / n < 128 ? 0xFFFFFF : 0;
}

// Needs equal sizes and a 24-bit destination. Each destination pixel first becomes grey, the
// integer mean of the source luminance and kDefaultGrey.
void fade_image(const ImageRecord& src, ImageRecord& dst) {
    if (src.width != dst.width || src.height != dst.height || dst.depth != 24) return;
    const int bpp = src.depth / 8;
    for (std::int64_t y = 0; y < src.height; ++y) {
        const std::uint8_t* s = src.pixels.get() + y * src.pitch();
        std::uint8_t* d = dst.pixels.get() + y * dst.pitch();
        for (std::int64_t x = 0; x < src.width; ++x, s += bpp, d += 3) {
            const auto v = static_cast<std::uint8_t>((luminance(s) + kDefaultGrey) / 2);
            d[0] = d[1] = d[2] = v;
        }
    }
    // For partial alpha, the composed colour is solved back from s = c*a/255 + b*(255 - a)/255.
    // For example a = 128, b = 255, s = 191 gives (48705 - 32385) / 128 = 127. That colour is
    // greyed and composed over the backdrop again.
    if (!src.alpha.empty() && src.depth == 24) {
        // A shaped image: where the coverage is partial, the faded colour of
        // what was composed over the backdrop, composed again; outside, the
        // backdrop.
        const std::uint32_t backdrop = src.backdrop;
        // Byte 0 of the backdrop is channel 0, matching blend_pixel's order.
        const int b[3] = {static_cast<int>(backdrop & 0xFF), static_cast<int>((backdrop >> 8) & 0xFF),
                          static_cast<int>((backdrop >> 16) & 0xFF)};
        for (std::int64_t y = 0; y < src.height; ++y) {
            const std::uint8_t* s = src.pixels.get() + y * src.pitch();
            std::uint8_t* d = dst.pixels.get() + y * dst.pitch();
            for (std::int64_t x = 0; x < src.width; ++x) {
                const unsigned a = src.alpha[static_cast<std::size_t>(y * src.width + x)];
                // Opaque pixels keep the grey from the first pass.
                if (a == 255) continue;
                std::uint8_t* q = d + x * 3;
                // Where nothing covers the backdrop, the backdrop colour is written unfaded.
                if (a == 0) {
                    for (int k = 0; k < 3; ++k) q[k] = static_cast<std::uint8_t>(b[k]);
                    continue;
                }
                std::uint8_t c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = static_cast<std::uint8_t>(
                        std::clamp((s[x * 3 + k] * 255 - b[k] * (255 - static_cast<int>(a))) / static_cast<int>(a), 0, 255));
                const auto grey = static_cast<unsigned>((luminance(c) + kDefaultGrey) / 2);
                for (int k = 0; k < 3; ++k) q[k] = mix8(static_cast<unsigned>(b[k]), grey, a);
            }
        }
        // Copying alpha and backdrop keeps the faded image shaped like its source; without a
        // source alpha, the destination's alpha is not touched.
        dst.alpha = src.alpha;
        dst.backdrop = backdrop;
    }
    dst.pixels_changed();
}

// ------------------------------------------------------------------ nine-slice

namespace {

// A 32-bit copy of part of a picture.
std::unique_ptr<ImageRecord> crop(const ImageRecord& picture, std::int64_t x, std::int64_t y, std::int64_t w,
                                  std::int64_t h) {
    // The crop is 32-bit whatever the source depth; a 3-byte source gets alpha 255, and a failed
    // allocation returns null.
    auto out = allocate_image(w, h, 32);
    if (!out) return nullptr;
    const int bpp = picture.depth / 8;
    for (std::int64_t row = 0; row < h; ++row) {
        const std::uint8_t* s = picture.pixels.get() + (y + row) * picture.pitch() + x * bpp;
        std::uint8_t* d = out->pixels.get() + row * out->pitch();
        for (std::int64_t i = 0; i < w; ++i, s += bpp, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = bpp == 4 ? s[3] : 255;
        }
    }
    return out;
}

// Copies `piece` (32-bit) into (x, y, w, h) of `out`, repeated from the
// rectangle's top-left corner when it is smaller.
void put_piece(ImageRecord& out, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
               const ImageRecord& piece) {
    // Expects `out` to be 24-bit with one alpha byte per pixel. Each pixel's alpha is replaced by
    // the piece's fourth byte, not blended, and parts outside `out` are skipped.
    for (std::int64_t row = 0; row < h; ++row) {
        const std::int64_t oy = y + row;
        if (oy < 0 || oy >= out.height) continue;
        const std::uint8_t* s = piece.pixels.get() + (row % piece.height) * piece.pitch();
        std::uint8_t* d = out.pixels.get() + oy * out.pitch();
        std::uint8_t* a = out.alpha.data() + oy * out.width;
        for (std::int64_t i = 0; i < w; ++i) {
            const std::int64_t ox = x + i;
            if (ox < 0 || ox >= out.width) continue;
            const std::uint8_t* p = s + (i % piece.width) * 4;
            std::memcpy(d + ox * 3, p, 3);
            a[ox] = p[3];
        }
    }
}

}  // namespace

// Splits `picture` into a 3 x 3 grid by its insets and the output rectangle by the d_ insets, then
// draws each cell into its output cell. When the alpha plane is missing or mis-sized, it is first
// filled opaque.
void draw_nine_slice(ImageRecord& out, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                     const ImageRecord& picture, const NineSlice& s) {
    if (w <= 0 || h <= 0 || out.depth != 24) return;
    if (out.alpha.size() != static_cast<std::size_t>(out.width * out.height))
        out.alpha.assign(static_cast<std::size_t>(out.width * out.height), 255);
    const std::int64_t pw = picture.width, ph = picture.height;
    // Columns and rows of the picture and of the output: corner, edge, corner.
    const std::int64_t sx[4] = {0, s.left, pw - s.right, pw};
    const std::int64_t sy[4] = {0, s.top, ph - s.bottom, ph};
    const std::int64_t dx[4] = {x, x + s.d_left, x + w - s.d_right, x + w};
    const std::int64_t dy[4] = {y, y + s.d_top, y + h - s.d_bottom, y + h};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const std::int64_t sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            const std::int64_t ow = dx[i + 1] - dx[i], oh = dy[j + 1] - dy[j];
            // Empty cells are skipped, e.g. a zero left inset or destination insets wider than w.
            if (sw <= 0 || sh <= 0 || ow <= 0 || oh <= 0) continue;
            auto piece = crop(picture, sx[i], sy[j], sw, sh);
            if (!piece) continue;
            // Corners keep their size at equal scales; the rest is
            // stretched, or repeated at the corners' scale.
            std::int64_t tw = ow, th = oh;
            if (s.tile) {
                // When tiling, the middle column and row are scaled by s.ratio and repeated: sw =
                // 10 at ratio 1.5 gives tw = 15, and a 40-wide edge gets 15, 15 and 10 pixels.
                // Otherwise every cell is stretched to its output size.
                if (i == 1) tw = std::max<std::int64_t>(1, std::llround(static_cast<double>(sw) * s.ratio));
                if (j == 1) th = std::max<std::int64_t>(1, std::llround(static_cast<double>(sh) * s.ratio));
            }
            // Resampling happens only when the size changes, and a failed resample skips the cell.
            if (tw != sw || th != sh) {
                piece = resample(*piece, tw, th);
                if (!piece) continue;
            }
            put_piece(out, dx[i], dy[j], ow, oh, *piece);
        }
    }
}

}  // namespace bouton::platform::detail
