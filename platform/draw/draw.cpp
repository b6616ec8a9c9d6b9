// Software drawing on images and canvases: boxes, lines, gradients, images
// and text, one output at a time.
#include "draw/draw.h"
#include "draw/coverage.h"
#include "draw/pixel.h"
#include "draw/rows.h"
#include "failure_log.h"
#include "frames.h"
#include "image/resample.h"
#include "inside.h"
#include "scale.h"
#include "text/font.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace bouton::platform {
namespace {

using detail::Target;
using detail::div255;
using i128 = __int128;

struct Stop {
    double position;
    std::uint32_t colour;
};

// The colour ramp of the gradient stops, in segments: the positions up to
// the first stop (from black), between each pair of stops, and past the last
// (towards white). A segment's colour at p is, per channel,
//     base + delta * t + 1e-9, clamped to [0, 255] and truncated,
// with t = (p - from) / span (the 1e-9 lifts a value that rounding left just
// under a whole number). A segment of one colour is the same formula with
// delta 0, which gives the colour for any finite t.
struct Segment {
    double end;  // the segment serves positions p <= end
    double from, span;
    double base[3], delta[3];
};

struct DrawState {
    bool active = false;
    Number image = 0;     // output image, or
    Number canvas = -1;   // output canvas
    // The canvas's window and the part of it that stop_drawing() marks dirty
    // (logical pixels), worked out once when drawing starts.
    Number canvas_window = -1;
    std::int64_t dirty_x = 0, dirty_y = 0, dirty_width = 0, dirty_height = 0;
    Target target;
    int mode = 0;
    bool has_segment = false;
    double gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
    std::vector<Stop> stops;  // sorted by position
    std::vector<Segment> ramp;  // the stops as gradient_fill uses them
    Number font = 0;
    // Device pixels per logical pixel of the output: coordinates, sizes and
    // text are scaled by it, pictures resampled to it.
    double scale = 1.0;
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
    st.stops.clear();
    st.font = 0;
    st.scale = 1.0;
}

// A logical coordinate on the output, in device pixels.
inline i128 dev(const DrawState& st, i128 v) {
    if (st.scale == 1.0) return v;
    const double d = std::floor(static_cast<double>(v) * st.scale + 0.5);
    return static_cast<i128>(std::clamp(d, -4.0e18, 4.0e18));
}

// Clipped pixel span [x0, x1) x [y0, y1) in block coordinates; false when empty.
struct Span {
    std::int64_t x0, y0, x1, y1;
};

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
    constexpr i128 small = i128{1} << 62;
    if (num < small && mul < small) return (num * mul * 2 + den) / (den * 2);
    i128 q = 0, r = 0;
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
    return q + (r * 2 >= den ? 1 : 0);
}

void fill_span(const Target& t, const Span& s, std::uint32_t colour) {
    const int bpp = t.bpp;
    if (s.x1 - s.x0 == 1) {
        // A column or a single pixel (vertical borders, diagonal lines).
        for (std::int64_t y = s.y0; y < s.y1; ++y) put(t.pixels + y * t.pitch + s.x0 * bpp, bpp, colour);
        return;
    }
    detail::fill_rows(t.pixels + s.y0 * t.pitch + s.x0 * bpp, t.pitch, s.y1 - s.y0,
                      static_cast<std::size_t>((s.x1 - s.x0) * bpp), bpp, &colour, 0);
}


Segment make_segment(double end, double from, double span, std::uint32_t a, std::uint32_t b) {
    Segment s{end, from, span, {}, {}};
    for (int c = 0; c < 3; ++c) {
        const double ca = (a >> (8 * c)) & 0xFF, cb = (b >> (8 * c)) & 0xFF;
        s.base[c] = ca;
        s.delta[c] = cb - ca;
    }
    return s;
}

// Lays the stops out as segments, once per fill, into `out` (its storage is
// kept between fills). The last segment serves every position past the
// others, whatever its end.
void make_ramp(const std::vector<Stop>& stops, std::vector<Segment>& out) {
    constexpr std::uint32_t white = 0xFFFFFF;
    constexpr double inf = HUGE_VAL;
    out.clear();
    if (stops.empty()) {
        out.push_back(make_segment(inf, 0, 1, 0, white));
        return;
    }
    const Stop& first = stops.front();
    if (first.position <= 0)
        out.push_back(make_segment(first.position, 0, 1, first.colour, first.colour));
    else
        out.push_back(make_segment(first.position, 0, first.position, 0, first.colour));
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const Stop& a = stops[i];
        const Stop& b = stops[i + 1];
        out.push_back(make_segment(b.position, a.position, b.position - a.position, a.colour, b.colour));
    }
    const Stop& last = stops.back();
    if (last.position >= 1)
        out.push_back(make_segment(inf, 0, 1, last.colour, last.colour));
    else
        out.push_back(make_segment(inf, last.position, 1 - last.position, last.colour, white));
}

// The colour at position p. Every operation is the one of the straight
// formula above, in the same order, so that results are bit for bit those
// of evaluating it from the stops directly.
inline std::uint32_t ramp_colour(const Segment* ramp, std::size_t count, double p) {
    std::size_t i = 0;
    while (i + 1 < count && !(p <= ramp[i].end)) ++i;
    const Segment& s = ramp[i];
    const double t = (p - s.from) / s.span;
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const double v = std::clamp(s.base[c] + s.delta[c] * t + 1e-9, 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << (8 * c);
    }
    return out;
}

void gradient_fill(const Target& t, const Span& s) {
    auto& st = state();
    make_ramp(st.stops, st.ramp);
    const Segment* ramp = st.ramp.data();
    const std::size_t count = st.ramp.size();
    if (!st.has_segment) {
        fill_span(t, s, ramp_colour(ramp, count, 1.0));
        return;
    }
    const double dx = st.gx2 - st.gx1, dy = st.gy2 - st.gy1;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 0) || !std::isfinite(len2)) {
        fill_span(t, s, ramp_colour(ramp, count, 1.0));
        return;
    }
    auto position = [&](std::int64_t bx, std::int64_t by) {
        // Drawing coordinates of the block pixel (bx, by).
        const double x = static_cast<double>(bx - t.origin_x), y = static_cast<double>(by - t.origin_y);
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
        for (std::int64_t i = 0; i < n; ++i)
            put(first + i * bpp, bpp, ramp_colour(ramp, count, position(s.x0 + i, s.y0)));
        detail::copy_rows(first + t.pitch, t.pitch, first, 0, s.y1 - s.y0 - 1, static_cast<std::size_t>(n * bpp));
        return;
    }
    if (dx == 0) {
        // One colour a row. The positions of a batch of rows are worked out
        // first, then their colours: each is a chain of dependent divisions,
        // and separate chains overlap in the processor where a fill between
        // them would not.
        constexpr std::int64_t kBatch = 64;
        double positions[kBatch];
        std::uint32_t colours[kBatch];
        for (std::int64_t y0 = s.y0; y0 < s.y1; y0 += kBatch) {
            const std::int64_t rows = std::min(kBatch, s.y1 - y0);
            for (std::int64_t k = 0; k < rows; ++k) positions[k] = position(s.x0, y0 + k);
            for (std::int64_t k = 0; k < rows; ++k) colours[k] = ramp_colour(ramp, count, positions[k]);
            detail::fill_rows(t.pixels + y0 * t.pitch + s.x0 * bpp, t.pitch, rows, static_cast<std::size_t>(n * bpp), bpp,
                              colours, 1);
        }
        return;
    }
    for (std::int64_t y = s.y0; y < s.y1; ++y) {
        std::uint8_t* row = t.pixels + y * t.pitch + s.x0 * bpp;
        for (std::int64_t i = 0; i < n; ++i) put(row + i * bpp, bpp, ramp_colour(ramp, count, position(s.x0 + i, y)));
    }
}

}  // namespace

namespace detail {

// Past this many pixels an image's blend terms (12 bytes a pixel) cost more
// memory than a button's picture is worth; such images blend pixel by pixel.
constexpr std::int64_t kMaxBlendTermPixels = 128 * 128;

const std::uint16_t* blend_terms(ImageRecord& image) {
    if (image.depth != 32 || image.width * image.height > kMaxBlendTermPixels) return nullptr;
    if (image.blend.empty()) {
        const std::size_t row_terms = static_cast<std::size_t>(image.width) * 3;
        image.blend.resize(static_cast<std::size_t>(image.height) * 2 * row_terms);
        for (std::int64_t y = 0; y < image.height; ++y) {
            const std::uint8_t* p = image.pixels.get() + y * image.pitch();
            std::uint16_t* a = image.blend.data() + static_cast<std::size_t>(y) * 2 * row_terms;
            std::uint16_t* b = a + row_terms;
            for (std::int64_t x = 0; x < image.width; ++x, p += 4, a += 3, b += 3) {
                const unsigned alpha = p[3];
                for (int c = 0; c < 3; ++c) {
                    a[c] = static_cast<std::uint16_t>(p[c] * alpha);
                    b[c] = static_cast<std::uint16_t>(255 - alpha);
                }
            }
        }
    }
    return image.blend.data();
}

void set_drawing_scale(double scale) {
    if (state().active && scale >= kMinScale && scale <= kMaxScale) state().scale = scale;
}

}  // namespace detail

bool start_drawing_image(Number image) {
    auto& st = state();
    if (st.active) return false;
    auto* r = detail::find_image(image);
    if (!r) return false;
    begin(st);
    st.image = image;
    st.target = r->target();
    r->pixels_changed();
    return true;
}

bool start_drawing_canvas(Number gadget) {
    auto& st = state();
    if (st.active) return false;
    // One look-up of the gadget and of its window: this is the start of
    // every state change.
    const auto* g = detail::find_gadget(gadget);
    if (!g || g->kind != detail::GadgetRecord::Canvas || g->hidden) return false;
    auto* w = detail::find_window(g->window);
    begin(st);
    st.canvas = gadget;
    st.canvas_window = g->window;
    st.dirty_x = g->inner_x();
    st.dirty_y = g->inner_y();
    st.dirty_width = g->inner_width();
    st.dirty_height = g->inner_height();
    if (w) {
        st.target = detail::canvas_target(*g, *w);
        st.scale = w->scale;
    }
    return true;
}

void stop_drawing() {
    auto& st = state();
    if (!st.active) return;
    const Number canvas = st.canvas;
    st.active = false;
    st.image = 0;
    st.canvas = -1;
    st.target = Target{};
    st.stops.clear();
    if (canvas < 0) return;
    if (auto* w = detail::find_window(st.canvas_window))
        detail::mark_dirty(*w, st.dirty_x, st.dirty_y, st.dirty_width, st.dirty_height);
}

bool drawing() { return state().active; }

void drawing_mode(int mode) { state().mode = mode; }
int drawing_mode() { return state().mode; }

void box(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, std::uint32_t colour) {
    auto& st = state();
    if (!st.active) return;
    i128 x0 = x, x1 = static_cast<i128>(x) + width, y0 = y, y1 = static_cast<i128>(y) + height;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    x0 = dev(st, x0), x1 = dev(st, x1), y0 = dev(st, y0), y1 = dev(st, y1);
    Span s;
    if (!clip_span(st.target, x0, y0, x1, y1, s)) return;
    if (st.mode & kModeGradient)
        gradient_fill(st.target, s);
    else
        fill_span(st.target, s, colour & 0xFFFFFF);
    if (st.target.alpha_of) detail::opaque_alpha(st.target, s.x0, s.y0, s.x1, s.y1);
}

void plot(std::int64_t x, std::int64_t y, std::uint32_t colour) { box(x, y, 1, 1, colour); }

void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint32_t colour) {
    auto& st = state();
    if (!st.active || x2 < x1 || y2 < y1) return;
    if (st.scale != 1.0) {
        // Each logical pixel of the segment as a device block.
        const i128 w = static_cast<i128>(x2) - x1, h = static_cast<i128>(y2) - y1;
        const i128 steps = std::max(w, h);
        const Target& t = st.target;
        for (i128 i = 0; i <= steps; ++i) {
            const i128 x = x1 + (w >= h ? i : scaled_round(i, w, h)), y = y1 + (w >= h ? scaled_round(i, h, w) : i);
            if (w != 0 && w >= h && dev(st, x) >= t.clip_x1 - t.origin_x) break;
            if (h != 0 && h > w && dev(st, y) >= t.clip_y1 - t.origin_y) break;
            Span s;
            if (clip_span(t, dev(st, x), dev(st, y), dev(st, x + 1), dev(st, y + 1), s)) fill_span(t, s, colour & 0xFFFFFF);
        }
        return;
    }
    const i128 w = static_cast<i128>(x2) - x1, h = static_cast<i128>(y2) - y1;
    if (w == 0 || h == 0) {
        // Axis-aligned: a box one pixel thick.
        Span s;
        if (clip_span(st.target, x1, y1, static_cast<i128>(x2) + 1, static_cast<i128>(y2) + 1, s))
            fill_span(st.target, s, colour & 0xFFFFFF);
        return;
    }
    // Diagonal: one pixel per step along the longer axis, over the visible part only.
    const Target& t = st.target;
    if (w >= h) {
        const i128 from = std::max<i128>(x1, t.clip_x0 - t.origin_x), to = std::min<i128>(x2, t.clip_x1 - 1 - t.origin_x);
        for (i128 x = from; x <= to; ++x) {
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

void linear_gradient(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    auto& st = state();
    st.has_segment = true;
    st.gx1 = static_cast<double>(x1) * st.scale;
    st.gy1 = static_cast<double>(y1) * st.scale;
    st.gx2 = static_cast<double>(x2) * st.scale;
    st.gy2 = static_cast<double>(y2) * st.scale;
}

void gradient_color(double position, std::uint32_t colour) {
    auto& st = state();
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
    if (std::isnan(p)) p = 1;
    auto& st = state();
    make_ramp(st.stops, st.ramp);
    return ramp_colour(st.ramp.data(), st.ramp.size(), std::clamp(p, 0.0, 1.0));
}

void draw_image(Number image, std::int64_t x, std::int64_t y) {
    auto& st = state();
    if (!st.active) return;
    auto* src = detail::find_image(image);
    if (!src || src->pixels.get() == st.target.pixels) return;
    const Target& t = st.target;
    const i128 dx = dev(st, x), dy = dev(st, y);
    if (src->scale != st.scale) {
        // Drawn at its logical size on this output: resampled once, kept
        // until its pixels change.
        const std::int64_t w = std::max<std::int64_t>(1, std::llround(static_cast<double>(src->width) * st.scale / src->scale));
        const std::int64_t h = std::max<std::int64_t>(1, std::llround(static_cast<double>(src->height) * st.scale / src->scale));
        if (!src->resampled || src->resampled->width != w || src->resampled->height != h) {
            src->resampled = detail::resample(*src, w, h);
            if (!src->resampled) {
                detail::note_image_failure(w, h, src->depth);
                return;
            }
        }
        src = src->resampled.get();
    }
    Span s;
    if (!clip_span(t, dx, dy, dx + src->width, dy + src->height, s)) return;
    const int sb = src->depth / 8, db = t.bpp;
    // Source pixel of block column s.x0 / row s.y0.
    const std::int64_t sx0 = static_cast<std::int64_t>(s.x0 - t.origin_x - dx), sy0 = static_cast<std::int64_t>(s.y0 - t.origin_y - dy);
    const std::int64_t n = s.x1 - s.x0;
    const bool blend = (st.mode & kModeAlphaBlend) && sb == 4;
    const std::uint16_t* terms = blend && db == 3 ? detail::blend_terms(*src) : nullptr;
    const std::int64_t terms_row = src->width * 3;
    if (!blend && sb == db) {
        // A plain copy: what a state change does.
        detail::copy_rows(t.pixels + s.y0 * t.pitch + s.x0 * db, t.pitch, src->pixels.get() + sy0 * src->pitch() + sx0 * sb,
                          src->pitch(), s.y1 - s.y0, static_cast<std::size_t>(n * sb));
        if (t.alpha_of) detail::copy_alpha(t, *src, sx0, sy0, s.x0, s.y0, s.x1, s.y1);
        return;
    }
    if (terms) {
        // The usual picture on a state image: a multiply-add a byte.
        detail::blend_rows(t.pixels + s.y0 * t.pitch + s.x0 * db, t.pitch, terms + sy0 * 2 * terms_row + sx0 * 3,
                           static_cast<std::size_t>(2 * terms_row), static_cast<std::size_t>(terms_row), s.y1 - s.y0,
                           static_cast<std::size_t>(n * 3));
        return;
    }
    for (std::int64_t row = 0; row < s.y1 - s.y0; ++row) {
        const std::uint8_t* sp = src->pixels.get() + (sy0 + row) * src->pitch() + sx0 * sb;
        std::uint8_t* dp = t.pixels + (s.y0 + row) * t.pitch + s.x0 * db;
        for (std::int64_t i = 0; i < n; ++i, sp += sb, dp += db) {
            if (blend) {
                const unsigned a = sp[3];
                for (int c = 0; c < 3; ++c) dp[c] = static_cast<std::uint8_t>(div255(sp[c] * a + dp[c] * (255 - a)));
                if (db == 4) dp[3] = 255;
            } else {
                dp[0] = sp[0];
                dp[1] = sp[1];
                dp[2] = sp[2];
                if (db == 4) dp[3] = sb == 4 ? sp[3] : 255;
            }
        }
    }
    if (t.alpha_of && !blend) detail::copy_alpha(t, *src, sx0, sy0, s.x0, s.y0, s.x1, s.y1);
}

void draw_font(Number font) { state().font = is_font(font) ? font : 0; }

void draw_text(std::int64_t x, std::int64_t y, std::string_view text, std::uint32_t front, std::uint32_t back) {
    auto& st = state();
    if (!st.active || text.empty() || st.target.empty()) return;
    if (st.scale == 1.0) {
        detail::render_text(st.target, st.font, x, y, text, front & 0xFFFFFF, back & 0xFFFFFF,
                            !(st.mode & kModeTransparent));
        return;
    }
    const auto clamp64 = [](i128 v) { return static_cast<std::int64_t>(std::clamp<i128>(v, INT64_MIN / 2, INT64_MAX / 2)); };
    detail::render_text(st.target, st.font, clamp64(dev(st, x)), clamp64(dev(st, y)), text, front & 0xFFFFFF,
                        back & 0xFFFFFF, !(st.mode & kModeTransparent), st.scale);
}

namespace detail {

void draw_text_underline(std::int64_t x, std::int64_t y, std::string_view text, std::size_t first,
                         std::uint32_t front) {
    auto& st = state();
    if (!st.active || text.empty() || st.target.empty()) return;
    if (st.scale == 1.0) {
        render_underline(st.target, st.font, x, y, text, first, front & 0xFFFFFF);
        return;
    }
    const auto clamp64 = [](i128 v) { return static_cast<std::int64_t>(std::clamp<i128>(v, INT64_MIN / 2, INT64_MAX / 2)); };
    render_underline(st.target, st.font, clamp64(dev(st, x)), clamp64(dev(st, y)), text, first, front & 0xFFFFFF,
                     st.scale);
}

}  // namespace detail

std::int64_t text_width(std::string_view text) { return detail::measure_text(state().font, text).width; }
std::int64_t text_height(std::string_view text) { return detail::measure_text(state().font, text).height; }

}  // namespace bouton::platform
