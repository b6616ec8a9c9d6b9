// Coverage and alpha (coverage.h): the exact coverage of rounded
// rectangles, a three-box Gaussian blur, and the alpha plane that images
// with partial coverage carry into host windows' frames.
#include "draw/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>

namespace bouton::platform::detail {

namespace {

// ------------------------------------------------------------------ coverage

// Area of {(u, v) in [u0, u1] x [v0, v1] : u < 0 or v < 0 or u² + v² <= r²}:
// a pixel seen from a corner's centre, (u, v) pointing into the corner.
double corner_area(double u0, double u1, double v0, double v1, double r) {
    if (u1 <= u0 || v1 <= v0) return 0;
    double area = 0;
    // The parts with u < 0 or v < 0 are inside.
    if (u0 < 0) {
        area += (std::min(u1, 0.0) - u0) * (v1 - v0);
        u0 = 0;
        if (u1 <= 0) return area;
    }
    if (v0 < 0) {
        area += (u1 - u0) * (std::min(v1, 0.0) - v0);
        v0 = 0;
        if (v1 <= 0) return area;
    }
    // u, v >= 0: the integral over u of clamp(g(u) - v0, 0, v1 - v0), with
    // g(u) = sqrt(r² - u²) falling from r to 0.
    const double r2 = r * r;
    auto G = [&](double u) {  // the integral of g from 0 to u, u in [0, r]
        u = std::clamp(u, 0.0, r);
        if (r <= 0) return 0.0;
        return 0.5 * (u * std::sqrt(std::max(0.0, r2 - u * u)) + r2 * std::asin(std::clamp(u / r, -1.0, 1.0)));
    };
    const double ud = v1 >= r ? 0 : std::sqrt(r2 - v1 * v1);  // g(u) >= v1 for u <= ud
    const double uc = v0 >= r ? 0 : std::sqrt(r2 - v0 * v0);  // g(u) <= v0 for u >= uc
    const double full_end = std::clamp(ud, u0, u1);
    area += (full_end - u0) * (v1 - v0);
    const double part_end = std::clamp(uc, full_end, u1);
    if (part_end > full_end) area += (G(part_end) - G(full_end)) - v0 * (part_end - full_end);
    return area;
}

// The coverage of pixel [x0, x0 + 1] x [y0, y0 + 1] of the rounded
// rectangle: each part of the pixel on one side of the centre lines is
// measured from the corner of its quarter.
double pixel_coverage(std::int64_t px, std::int64_t py, double w, double h, double r) {
    const double x0 = static_cast<double>(px), y0 = static_cast<double>(py);
    const double mx = w / 2, my = h / 2;
    double total = 0;
    const double xs[3] = {x0, std::clamp(mx, x0, x0 + 1), x0 + 1};
    const double ys[3] = {y0, std::clamp(my, y0, y0 + 1), y0 + 1};
    for (int i = 0; i < 2; ++i) {
        if (xs[i + 1] <= xs[i]) continue;
        // u = r - x on the left half, x - (w - r) on the right.
        const bool left = xs[i] < mx;
        const double ua = left ? r - xs[i + 1] : xs[i] - (w - r), ub = left ? r - xs[i] : xs[i + 1] - (w - r);
        for (int j = 0; j < 2; ++j) {
            if (ys[j + 1] <= ys[j]) continue;
            const bool top = ys[j] < my;
            const double va = top ? r - ys[j + 1] : ys[j] - (h - r), vb = top ? r - ys[j] : ys[j + 1] - (h - r);
            total += corner_area(ua, ub, va, vb, r);
        }
    }
    return total;
}

struct MaskKey {
    std::int64_t w, h;
    double r;
    bool operator==(const MaskKey& o) const { return w == o.w && h == o.h && r == o.r; }
};

struct CachedMask {
    MaskKey key;
    Coverage coverage;
};

// A handful of masks: a window's buttons share a few sizes and radii.
constexpr std::size_t kMaxMasks = 16;

std::deque<CachedMask>& masks() {
    static std::deque<CachedMask> m;
    return m;
}

}  // namespace

Coverage rounded_coverage(std::int64_t w, std::int64_t h, double r) {
    w = std::max<std::int64_t>(w, 0);
    h = std::max<std::int64_t>(h, 0);
    r = std::clamp(std::isfinite(r) ? r : 0.0, 0.0, static_cast<double>(std::min(w, h)) / 2);
    auto& cache = masks();
    const MaskKey key{w, h, r};
    for (const CachedMask& m : cache)
        if (m.key == key) return m.coverage;
    if (cache.size() >= kMaxMasks) cache.pop_back();
    auto coverage = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(w * h), 255);
    const auto n = static_cast<std::int64_t>(std::ceil(r));
    const double wd = static_cast<double>(w), hd = static_cast<double>(h);
    // Only the corner boxes differ from full coverage.
    for (std::int64_t y = 0; y < h; ++y) {
        if (y >= n && y < h - n) continue;
        for (std::int64_t x = 0; x < w; ++x) {
            if (x >= n && x < w - n) continue;
            const double c = pixel_coverage(x, y, wd, hd, r);
            (*coverage)[static_cast<std::size_t>(y * w + x)] =
                static_cast<std::uint8_t>(std::clamp(std::lround(c * 255.0), 0L, 255L));
        }
    }
    cache.push_front(CachedMask{key, coverage});
    return coverage;
}

// ------------------------------------------------------------------ blur

namespace {

// Box sizes (odd) of three successive box blurs that together approximate
// a Gaussian of standard deviation sigma.
void box_sizes(double sigma, int out[3]) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int wl = static_cast<int>(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    if (wl < 1) wl = 1;
    const int wu = wl + 2;
    const double m_ideal = (12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0);
    const int m = static_cast<int>(std::lround(m_ideal));
    for (int i = 0; i < 3; ++i) out[i] = i < m ? wl : wu;
}

// One box pass along a line of n values `stride` apart: each value becomes
// the mean of the 2 * radius + 1 values around it, `outside` beyond.
void box_line(float* line, std::int64_t n, std::int64_t stride, int radius, float outside, std::vector<float>& tmp) {
    if (radius <= 0) return;
    tmp.resize(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) tmp[static_cast<std::size_t>(i)] = line[i * stride];
    auto at = [&](std::int64_t i) { return i < 0 || i >= n ? outside : tmp[static_cast<std::size_t>(i)]; };
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    double sum = 0;
    for (std::int64_t i = -radius; i <= radius; ++i) sum += at(i);
    for (std::int64_t i = 0; i < n; ++i) {
        line[i * stride] = static_cast<float>(sum) * scale;
        sum += at(i + radius + 1) - at(i - radius);
    }
}

}  // namespace

void gaussian_blur(std::vector<float>& plane, std::int64_t w, std::int64_t h, double sigma, float outside) {
    if (!(sigma > 0.25) || w <= 0 || h <= 0) return;
    int sizes[3];
    box_sizes(std::min(sigma, 4000.0), sizes);
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        const int radius = (sizes[pass] - 1) / 2;
        for (std::int64_t y = 0; y < h; ++y) box_line(plane.data() + y * w, w, 1, radius, outside, tmp);
        for (std::int64_t x = 0; x < w; ++x) box_line(plane.data() + x, h, w, radius, outside, tmp);
    }
}

// ------------------------------------------------------------------ alpha planes

void copy_alpha(const Target& t, const ImageRecord& image, std::int64_t image_x, std::int64_t image_y,
                std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    ImageRecord* frame = t.alpha_of;
    if (!frame || x0 >= x1 || y0 >= y1) return;
    const bool source = image.alpha.size() == static_cast<std::size_t>(image.width * image.height);
    if (frame->alpha.empty()) {
        if (!source) return;  // opaque onto opaque
        frame->alpha.assign(static_cast<std::size_t>(frame->width * frame->height), 255);
        frame->backdrop = image.backdrop;
    }
    const auto n = static_cast<std::size_t>(x1 - x0);
    for (std::int64_t row = 0; row < y1 - y0; ++row) {
        std::uint8_t* d = frame->alpha.data() + (y0 + row) * frame->width + x0;
        if (source)
            std::memcpy(d, image.alpha.data() + (image_y + row) * image.width + image_x, n);
        else
            std::memset(d, 255, n);
    }
}

void opaque_alpha(const Target& t, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    if (t.alpha_of) frame_opaque(*t.alpha_of, x0, y0, x1, y1);
}

void frame_opaque(ImageRecord& frame, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    if (frame.alpha.empty()) return;
    x0 = std::max<std::int64_t>(x0, 0), y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min(x1, frame.width), y1 = std::min(y1, frame.height);
    for (std::int64_t y = y0; y < y1 && x0 < x1; ++y)
        std::memset(frame.alpha.data() + y * frame.width + x0, 255, static_cast<std::size_t>(x1 - x0));
}

void keep_frame_alpha(ImageRecord& frame, const ImageRecord& old, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                      std::int64_t y1) {
    if (old.alpha.empty()) return;
    if (frame.alpha.empty()) {
        frame.alpha.assign(static_cast<std::size_t>(frame.width * frame.height), 255);
        frame.backdrop = old.backdrop;
    }
    x1 = std::min({x1, frame.width, old.width}), y1 = std::min({y1, frame.height, old.height});
    for (std::int64_t y = std::max<std::int64_t>(y0, 0); y < y1 && x0 < x1; ++y)
        std::memcpy(frame.alpha.data() + y * frame.width + x0, old.alpha.data() + y * old.width + x0,
                    static_cast<std::size_t>(x1 - x0));
}

namespace {

// What taking a composition over `backdrop` back needs, per alpha: 65536 *
// 255 / a, and each channel's share of the backdrop, (b * (255 - a)) / 255.
struct Inversion {
    std::uint32_t backdrop = 0xFFFFFFFF;
    std::uint32_t inverse[256];
    std::uint8_t share[3][256];
    void prepare(std::uint32_t b) {
        if (b == backdrop) return;
        backdrop = b;
        inverse[0] = 0;
        for (unsigned a = 1; a < 256; ++a) inverse[a] = (65536u * 255u + a / 2) / a;
        for (int c = 0; c < 3; ++c)
            for (unsigned a = 0; a < 256; ++a)
                share[c][a] = static_cast<std::uint8_t>((((b >> (8 * c)) & 0xFF) * (255 - a) + 127) / 255);
    }
};

}  // namespace

void compose_frame_over(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                        PixelOrder order) {
    const ImageRecord& frame = window.frame;
    if (frame.alpha.empty()) {
        copy_frame_rect(window, rect, out, pitch, order);
        return;
    }
    const int bpp = order == PixelOrder::RGB ? 3 : 4;
    const int first = order == PixelOrder::BGRA ? 2 : 0;  // where red goes
    const int step = order == PixelOrder::BGRA ? -1 : 1;
    const std::uint32_t back = frame.backdrop & 0xFFFFFF;
    for (std::int64_t y = rect.top; y < rect.bottom; ++y, out += pitch) {
        const std::uint8_t* a = frame.alpha.data() + y * frame.width;
        const std::uint8_t* src = frame.pixels.get() + y * frame.pitch();
        for (std::int64_t x = rect.left; x < rect.right; ++x) {
            const int alpha = a[x];
            const std::uint8_t* f = src + x * 3;
            std::uint8_t* p = out + (x - rect.left) * bpp;
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& v = p[first + step * c];
                // f was composed over the window's colour: the same over
                // what the buffer holds is f + (under - back) * (1 - alpha).
                const int under = alpha == 255 ? 0 : v - static_cast<int>((back >> (8 * c)) & 0xFF);
                const int d = under * (255 - alpha);
                v = static_cast<std::uint8_t>(std::clamp(f[c] + (d >= 0 ? d + 127 : d - 127) / 255, 0, 255));
            }
            if (bpp == 4) p[3] = static_cast<std::uint8_t>(alpha + (p[3] * (255 - alpha) + 127) / 255);
        }
    }
}

void apply_frame_alpha(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                       PixelOrder order) {
    const ImageRecord& frame = window.frame;
    if (frame.alpha.empty() || order == PixelOrder::RGB) return;
    static Inversion inversion;
    inversion.prepare(frame.backdrop & 0xFFFFFF);
    const int first = order == PixelOrder::BGRA ? 2 : 0;  // where red goes
    const int step = order == PixelOrder::BGRA ? -1 : 1;
    for (std::int64_t y = rect.top; y < rect.bottom; ++y, out += pitch) {
        const std::uint8_t* a = frame.alpha.data() + y * frame.width;
        std::int64_t x = rect.left;
        while (x < rect.right) {
            // Opaque runs eight at a time.
            if (x + 8 <= rect.right) {
                std::uint64_t eight;
                std::memcpy(&eight, a + x, 8);
                if (eight == ~std::uint64_t{0}) {
                    x += 8;
                    continue;
                }
            }
            const unsigned alpha = a[x];
            if (alpha != 255) {
                std::uint8_t* p = out + (x - rect.left) * 4;
                p[3] = static_cast<std::uint8_t>(alpha);
                if (alpha == 0) {  // fully outside: the window's colour stays
                    ++x;
                    continue;
                }
                // The colour c that gave f = (c * alpha + back * (255 - alpha)) / 255.
                const std::uint32_t inverse = inversion.inverse[alpha];
                for (int c = 0; c < 3; ++c) {
                    std::uint8_t& v = p[first + step * c];
                    const unsigned share = inversion.share[c][alpha];
                    const std::uint32_t f = v > share ? v - share : 0u;
                    v = static_cast<std::uint8_t>(std::min<std::uint32_t>((f * inverse + 32768u) >> 16, 255u));
                }
            }
            ++x;
        }
    }
}

}  // namespace bouton::platform::detail
