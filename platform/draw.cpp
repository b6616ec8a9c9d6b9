// Software drawing on images and canvases: boxes, lines, gradients, images
// and text, one output at a time.
#include "internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

using detail::Target;
using i128 = __int128;

// One colour stop of the gradient; gradient_color clamps its position into 0..1 and keeps
// positions unique.
struct Stop {
    double position;
    std::uint32_t colour;
};

// The single drawing state shared by every call below, so only one output can be drawn on at a
// time. Image 0 and canvas -1 mean no output of that kind; mode holds the kModeGradient,
// kModeAlphaBlend and kModeTransparent bits tested below.
struct DrawState {
    bool active = false;
    Number image = 0;     // output image, or
    Number canvas = -1;   // output canvas
    Target target;
    int mode = 0;
    bool has_segment = false;
    double gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
    std::vector<Stop> stops;  // sorted by position
    Number font = 0;
};

DrawState& state() {
    static DrawState s;
    return s;
}

// Fresh drawing state for a new output; keeps the stop list's storage so that
// drawing allocates nothing once warmed up.
void begin(DrawState& st) {
    st.active = true;
    st.image = 0;
    st.canvas = -1;
    st.mode = 0;
    st.has_segment = false;
    // Because begin drops the stops and the segment, gradient colours and linear_gradient take
    // effect only when called after start_drawing_image or start_drawing_canvas.
    st.stops.clear();
    st.font = 0;
}

// Clipped pixel span [x0, x1) x [y0, y1) in block coordinates; false when empty.
struct Span {
    std::int64_t x0, y0, x1, y1;
};

// Takes drawing coordinates, moves them into block coordinates by the target's origin, then
// intersects them with the clip rectangle. The 128-bit inputs let callers add a 64-bit width
// without overflow. Example: origin_x 10, x0 -5, x1 20, clip 0..100 gives x 5..30.
bool clip_span(const Target& t, i128 x0, i128 y0, i128 x1, i128 y1, Span& out) {
    x0 += t.origin_x;
    x1 += t.origin_x;
    y0 += t.origin_y;
    y1 += t.origin_y;
    x0 = std::max<i128>(x0, t.clip_x0);
    y0 = std::max<i128>(y0, t.clip_y0);
    x1 = std::min<i128>(x1, t.clip_x1);
    y1 = std::min<i128>(y1, t.clip_y1);
    if (x0 >= x1 || y0 >= y1) return false;
    out = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(y0), static_cast<std::int64_t>(x1),
           static_cast<std::int64_t>(y1)};
    return true;
}

// Writes the colour's low byte first, then the next two; a four-byte pixel also gets 255 in its
// last byte.
inline void put(std::uint8_t* p, int bpp, std::uint32_t colour) {
    p[0] = colour & 0xFF;
    p[1] = (colour >> 8) & 0xFF;
    p[2] = (colour >> 16) & 0xFF;
    if (bpp == 4) p[3] = 255;
}

// num * mul / den rounded half up, for 0 <= num, mul <= den < 2^65. The
// product may not fit in 128 bits (a line across the whole 64-bit range), so
// large operands go through a shift-and-add division that keeps q and r with
// q * den + r == (bits of num seen so far) * mul and r < den.
i128 scaled_round(i128 num, i128 mul, i128 den) {
    // Below 2^62 the doubled product stays under 2^125 and fits, so one division suffices.
    // Example: num 1, mul 1, den 2 gives (2 + 2) / 4 = 1, so 0.5 rounds up.
    constexpr i128 small = i128{1} << 62;
    if (num < small && mul < small) return (num * mul * 2 + den) / (den * 2);
    i128 q = 0, r = 0;
    // Sixty-five bits, because num can reach 2^65 - 1.
    for (int bit = 64; bit >= 0; --bit) {
        q *= 2;
        r *= 2;
        if (r >= den) {
            r -= den;
            ++q;
        }
        if ((num >> bit) & 1) {
            r += mul;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
    }
    // Half up: a remainder of at least half of den adds one.
    return q + (r * 2 >= den ? 1 : 0);
}

// n pixels of one colour from `row`: the first pixel is written, then the
// filled part is copied onto the rest, doubling each time.
void fill_row(std::uint8_t* row, std::int64_t n, int bpp, std::uint32_t colour) {
    if (n <= 0) return;
    put(row, bpp, colour);
    const std::size_t total = static_cast<std::size_t>(n) * static_cast<std::size_t>(bpp);
    // Each copy reads only bytes already filled. Example: n 5, bpp 3, total 15: copies of 3, 6,
    // then min(12, 3) = 3 bytes.
    for (std::size_t done = static_cast<std::size_t>(bpp); done < total; done *= 2)
        std::memcpy(row + done, row, std::min(done, total - done));
}

// Expects a non-empty span from clip_span: the first row is filled pixel by pixel, every later row
// is a copy of it.
void fill_span(const Target& t, const Span& s, std::uint32_t colour) {
    const int bpp = t.bpp;
    std::uint8_t* first = t.pixels + s.y0 * t.pitch + s.x0 * bpp;
    const std::int64_t n = s.x1 - s.x0;
    fill_row(first, n, bpp, colour);
    const std::size_t bytes = static_cast<std::size_t>(n * bpp);
    for (std::int64_t y = s.y0 + 1; y < s.y1; ++y) std::memcpy(t.pixels + y * t.pitch + s.x0 * bpp, first, bytes);
}

// Mixes the three low bytes separately; the 1e-9 lifts results just under a whole number before
// truncation, and the top byte of the result stays zero.
std::uint32_t lerp(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        double v = ca + (cb - ca) * t + 1e-9;
        v = std::clamp(v, 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

// With no stops the ramp runs from 0 to 0xFFFFFF; before the first stop it rises from 0 to that
// stop's colour, past the last it runs toward 0xFFFFFF. Example: a single stop at 0.5 with 0xFF
// and p 0.25 gives lerp(0, 0xFF, 0.5), low byte 127.
std::uint32_t colour_at(const std::vector<Stop>& stops, double p) {
    constexpr std::uint32_t white = 0xFFFFFF;
    if (stops.empty()) return lerp(0, white, p);
    const Stop& first = stops.front();
    if (p <= first.position) {
        if (first.position <= 0) return first.colour;
        return lerp(0, first.colour, p / first.position);
    }
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const Stop& a = stops[i];
        const Stop& b = stops[i + 1];
        // Positions are unique and sorted, so b.position - a.position is never zero here.
        if (p <= b.position) return lerp(a.colour, b.colour, (p - a.position) / (b.position - a.position));
    }
    const Stop& last = stops.back();
    // A last stop at 1 would make the division below zero by zero, so its colour is returned as
    // is.
    if (last.position >= 1) return last.colour;
    return lerp(last.colour, white, (p - last.position) / (1 - last.position));
}

void gradient_fill(const Target& t, const Span& s) {
    auto& st = state();
    // Without a segment, or with one of zero or infinite length, the whole span takes the colour
    // at position 1.
    if (!st.has_segment) {
        fill_span(t, s, colour_at(st.stops, 1.0));
        return;
    }
    const double dx = st.gx2 - st.gx1, dy = st.gy2 - st.gy1;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 0) || !std::isfinite(len2)) {
        fill_span(t, s, colour_at(st.stops, 1.0));
        return;
    }
    auto position = [&](std::int64_t bx, std::int64_t by) {
        // Drawing coordinates of the block pixel (bx, by).
        const double x = static_cast<double>(bx - t.origin_x), y = static_cast<double>(by - t.origin_y);
        // Projects the pixel onto the segment: 0 at its start, 1 at its end. Example: segment
        // (0,0) to (10,0), pixel x 5 gives 0.5.
        double p = ((x - st.gx1) * dx + (y - st.gy1) * dy) / len2;
        if (!(p > 0)) p = 0;  // also catches NaN
        if (p > 1) p = 1;
        return p;
    };
    const int bpp = t.bpp;
    const std::int64_t n = s.x1 - s.x0;
    if (dy == 0) {
        // Every row is the same: work it out once, copy it down.
        std::uint8_t* first = t.pixels + s.y0 * t.pitch + s.x0 * bpp;
        for (std::int64_t i = 0; i < n; ++i) put(first + i * bpp, bpp, colour_at(st.stops, position(s.x0 + i, s.y0)));
        for (std::int64_t y = s.y0 + 1; y < s.y1; ++y)
            std::memcpy(t.pixels + y * t.pitch + s.x0 * bpp, first, static_cast<std::size_t>(n * bpp));
        return;
    }
    for (std::int64_t y = s.y0; y < s.y1; ++y) {
        std::uint8_t* row = t.pixels + y * t.pitch + s.x0 * bpp;
        // A vertical segment gives each row one colour, so the row is filled rather than computed
        // pixel by pixel.
        if (dx == 0) {
            fill_row(row, n, bpp, colour_at(st.stops, position(s.x0, y)));
        } else {
            for (std::int64_t i = 0; i < n; ++i) put(row + i * bpp, bpp, colour_at(st.stops, position(s.x0 + i, y)));
        }
    }
}

}  // namespace

// Refused while another output is being drawn on or when the image is unknown.
bool start_drawing_image(Number image) {
    auto& st = state();
    if (st.active) return false;
    auto* r = detail::find_image(image);
    if (!r) return false;
    begin(st);
    st.image = image;
    st.target = r->target();
    return true;
}

// Only a gadget of kind Canvas is accepted as an output.
bool start_drawing_canvas(Number gadget) {
    auto& st = state();
    if (st.active) return false;
    auto* g = detail::find_gadget(gadget);
    if (!g || g->kind != detail::GadgetRecord::Canvas) return false;
    begin(st);
    st.canvas = gadget;
    st.target = detail::canvas_target(gadget);
    return true;
}

void stop_drawing() {
    auto& st = state();
    if (!st.active) return;
    // Kept aside because st.canvas is reset before the canvas is presented.
    const Number canvas = st.canvas;
    st.active = false;
    st.image = 0;
    st.canvas = -1;
    st.target = Target{};
    st.stops.clear();
    if (canvas >= 0) detail::present_canvas(canvas);
}

bool drawing() { return state().active; }

void drawing_mode(int mode) { state().mode = mode; }
int drawing_mode() { return state().mode; }

// Negative sizes draw toward smaller coordinates: x 10, width -3 covers 7..9. The sums are done in
// 128 bits so no size can overflow.
void box(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, std::uint32_t colour) {
    auto& st = state();
    if (!st.active) return;
    i128 x0 = x, x1 = static_cast<i128>(x) + width, y0 = y, y1 = static_cast<i128>(y) + height;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    Span s;
    if (!clip_span(st.target, x0, y0, x1, y1, s)) return;
    if (st.mode & kModeGradient)
        gradient_fill(st.target, s);
    else
        fill_span(st.target, s, colour & 0xFFFFFF);
}

void plot(std::int64_t x, std::int64_t y, std::uint32_t colour) { box(x, y, 1, 1, colour); }

void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint32_t colour) {
    auto& st = state();
    // Lines whose end lies left of or above their start draw nothing.
    if (!st.active || x2 < x1 || y2 < y1) return;
    const i128 w = static_cast<i128>(x2) - x1, h = static_cast<i128>(y2) - y1;
    if (w == 0 || h == 0) {
        // Axis-aligned: a box one pixel thick.
        Span s;
        // Both end points are included, hence the + 1 on the far edge.
        if (clip_span(st.target, x1, y1, static_cast<i128>(x2) + 1, static_cast<i128>(y2) + 1, s))
            fill_span(st.target, s, colour & 0xFFFFFF);
        return;
    }
    // Diagonal: one pixel per step along the longer axis, over the visible part only.
    const Target& t = st.target;
    if (w >= h) {
        // The loop runs only over visible columns, so a line spanning the whole 64-bit range costs
        // no more than the pixels shown.
        const i128 from = std::max<i128>(x1, t.clip_x0 - t.origin_x), to = std::min<i128>(x2, t.clip_x1 - 1 - t.origin_x);
        for (i128 x = from; x <= to; ++x) {
            // Example: (0,0) to (4,2) at x 1 gives y = round(2 / 4) = 1.
            const i128 y = y1 + scaled_round(x - x1, h, w);
            Span s;
            if (clip_span(t, x, y, x + 1, y + 1, s)) fill_span(t, s, colour & 0xFFFFFF);
        }
    } else {
        const i128 from = std::max<i128>(y1, t.clip_y0 - t.origin_y), to = std::min<i128>(y2, t.clip_y1 - 1 - t.origin_y);
        for (i128 y = from; y <= to; ++y) {
            const i128 x = x1 + scaled_round(y - y1, w, h);
            Span s;
            if (clip_span(t, x, y, x + 1, y + 1, s)) fill_span(t, s, colour & 0xFFFFFF);
        }
    }
}

// Only records the segment; it does not check that drawing is active.
void linear_gradient(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    auto& st = state();
    st.has_segment = true;
    st.gx1 = static_cast<double>(x1);
    st.gy1 = static_cast<double>(y1);
    st.gx2 = static_cast<double>(x2);
    st.gy2 = static_cast<double>(y2);
}

void gradient_color(double position, std::uint32_t colour) {
    auto& st = state();
    // NaN positions are ignored; a stop at an existing position replaces its colour, keeping
    // positions unique for colour_at's divisions.
    if (std::isnan(position)) return;
    position = std::clamp(position, 0.0, 1.0);
    colour &= 0xFFFFFF;
    auto it = std::lower_bound(st.stops.begin(), st.stops.end(), position,
                               [](const Stop& s, double p) { return s.position < p; });
    if (it != st.stops.end() && it->position == position)
        it->colour = colour;
    else
        st.stops.insert(it, Stop{position, colour});
}

void reset_gradient_colors() { state().stops.clear(); }

std::uint32_t gradient_colour_at(double p) {
    // NaN reads as position 1, the same colour a fill without a segment uses.
    if (std::isnan(p)) p = 1;
    return colour_at(state().stops, std::clamp(p, 0.0, 1.0));
}

void draw_image(Number image, std::int64_t x, std::int64_t y) {
    auto& st = state();
    if (!st.active) return;
    auto* src = detail::find_image(image);
    // Nothing is drawn when the image is the output's own pixels.
    if (!src || src->pixels.get() == st.target.pixels) return;
    const Target& t = st.target;
    Span s;
    if (!clip_span(t, x, y, static_cast<i128>(x) + src->width, static_cast<i128>(y) + src->height, s)) return;
    const int sb = src->depth / 8, db = t.bpp;
    // Source pixel of block column s.x0 / row s.y0.
    const std::int64_t sx0 = s.x0 - t.origin_x - x, sy0 = s.y0 - t.origin_y - y;
    const std::int64_t n = s.x1 - s.x0;
    // Only four-byte sources carry the alpha used for blending.
    const bool blend = (st.mode & kModeAlphaBlend) && sb == 4;
    for (std::int64_t row = 0; row < s.y1 - s.y0; ++row) {
        const std::uint8_t* sp = src->pixels.get() + (sy0 + row) * src->pitch() + sx0 * sb;
        std::uint8_t* dp = t.pixels + (s.y0 + row) * t.pitch + s.x0 * db;
        if (!blend && sb == db) {
            std::memcpy(dp, sp, static_cast<std::size_t>(n * sb));
            continue;
        }
        for (std::int64_t i = 0; i < n; ++i, sp += sb, dp += db) {
            if (blend) {
                const unsigned a = sp[3];
                // Example: alpha 128, source 255, destination 0 gives 255 * 128 / 255 = 128.
                for (int c = 0; c < 3; ++c) dp[c] = static_cast<std::uint8_t>((sp[c] * a + dp[c] * (255 - a)) / 255);
                if (db == 4) dp[3] = 255;
            } else {
                dp[0] = sp[0];
                dp[1] = sp[1];
                dp[2] = sp[2];
                // A four-byte destination keeps the source's alpha, or 255 when the source has
                // three bytes.
                if (db == 4) dp[3] = sb == 4 ? sp[3] : 255;
            }
        }
    }
}

// An unknown font falls back to 0.
void draw_font(Number font) { state().font = is_font(font) ? font : 0; }

void draw_text(std::int64_t x, std::int64_t y, std::string_view text, std::uint32_t front, std::uint32_t back) {
    auto& st = state();
    if (!st.active || text.empty() || st.target.empty()) return;
    detail::render_text(st.target, st.font, x, y, text, front & 0xFFFFFF, back & 0xFFFFFF,
                        !(st.mode & kModeTransparent));
}

// Measures with the current font whether or not drawing is active.
std::int64_t text_width(std::string_view text) { return detail::measure_text(state().font, text).width; }
std::int64_t text_height(std::string_view text) { return detail::measure_text(state().font, text).height; }

}  // namespace platform
