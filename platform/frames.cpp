// Frames and presents: a window's frame filled, the part a canvas covers,
// the rectangles drawn since the last present and their present, one
// backend call a window, after the present hooks; what start-up alone
// needed let go once the first picture is on screen; and the calls that
// show pixels of the layer above on a canvas, the frame being written by
// the runtime alone.
#include "frames.h"

#include "backend.h"
#include "draw/coverage.h"
#include "draw/rows.h"
#include "heap.h"
#include "runtime_state.h"
#include "text/font.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bouton::platform {
namespace detail {
namespace {

bool inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// Past this many separate rectangles a window's dirty list becomes their
// bounding box: one larger copy costs less than many small requests.
constexpr std::size_t kMaxDirtyRects = 32;

}  // namespace

// Fills a rectangle of a window's frame (logical coordinates), clipped.
void fill_frame(WindowRecord& w, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                std::uint32_t colour) {
    const std::int64_t x0 = std::max<std::int64_t>(w.device(x), 0), y0 = std::max<std::int64_t>(w.device(y), 0);
    const std::int64_t x1 = std::min(w.device(x + width), w.frame.width);
    const std::int64_t y1 = std::min(w.device(y + height), w.frame.height);
    for (std::int64_t row = y0; row < y1; ++row) {
        std::uint8_t* p = w.frame.pixels.get() + row * w.frame.pitch() + x0 * 3;
        for (std::int64_t col = x0; col < x1; ++col, p += 3) {
            p[0] = colour & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = (colour >> 16) & 0xFF;
        }
    }
    frame_opaque(w.frame, x0, y0, x1, y1);
}

Target canvas_target(const GadgetRecord& g, WindowRecord& w) {
    Target t;
    t.pixels = w.frame.pixels.get();
    t.pitch = w.frame.pitch();
    t.bpp = 3;
    t.origin_x = w.device(g.inner_x());
    t.origin_y = w.device(g.inner_y());
    // Clipped to the frame, which is larger than the window once a
    // resizable window was made smaller: canvases keep their pixels there.
    t.clip_x0 = std::clamp<std::int64_t>(t.origin_x, 0, w.frame.width);
    t.clip_y0 = std::clamp<std::int64_t>(t.origin_y, 0, w.frame.height);
    t.clip_x1 = std::clamp<std::int64_t>(w.device(g.inner_x() + g.inner_width()), 0, w.frame.width);
    t.clip_y1 = std::clamp<std::int64_t>(w.device(g.inner_y() + g.inner_height()), 0, w.frame.height);
    if (w.host) t.alpha_of = &w.frame;  // a host may blend the frame over its scene
    return t;
}

void mark_dirty(WindowRecord& w, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return;
    // Logical coordinates in, device pixels (what the backend shows) kept.
    const std::int64_t x0 = std::max<std::int64_t>(w.device(x), 0), y0 = std::max<std::int64_t>(w.device(y), 0);
    // Only the window's part of the frame (the frame stays larger after a
    // resizable window was made smaller; hosts' buffers are the window's size).
    const std::int64_t x1 = std::min({w.device(x + width), w.device(w.width), w.frame.width});
    const std::int64_t y1 = std::min({w.device(y + height), w.device(w.height), w.frame.height});
    if (x0 >= x1 || y0 >= y1) return;
    // Window sides are at most 32000 pixels: the corners fit in 32 bits.
    const Rect r{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
                 static_cast<std::int32_t>(y1)};
    for (const Rect& d : w.dirty)
        if (inside(r, d)) return;
    std::erase_if(w.dirty, [&](const Rect& d) { return inside(d, r); });
    if (w.dirty.size() < kMaxDirtyRects) {
        w.dirty.push_back(r);
        return;
    }
    Rect box = r;
    for (const Rect& d : w.dirty) {
        box.left = std::min(box.left, d.left);
        box.top = std::min(box.top, d.top);
        box.right = std::max(box.right, d.right);
        box.bottom = std::max(box.bottom, d.bottom);
    }
    w.dirty.assign(1, box);
}

// Once the first picture is on screen, what only start-up needed goes back:
// fontconfig's configuration (about 260 KB; read again, in about 6 ms, the
// first time a face not yet resolved or a fallback is asked for), then the
// heap pages that start-up left free (another 200 KB).
namespace {
void release_start_up_memory() {
    release_font_configuration();
    release_free_heap();
}
}  // namespace

namespace {
std::vector<void (*)()>& present_hooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void add_present_hook(void (*hook)()) {
    auto& hooks = present_hooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void flush_presents() {
    for (auto* hook : present_hooks()) hook();
    auto& r = rt();
    for (auto& [number, w] : r.windows) {
        // A host window's rectangles wait for the host's own update().
        if (w->dirty.empty() || w->host) continue;
        if (r.backend) r.backend->present(*w, w->dirty.data(), w->dirty.size());
        w->dirty.clear();
        if (!r.first_picture_shown) {
            r.first_picture_shown = true;
            release_start_up_memory();
        }
    }
}

bool first_picture_shown() { return rt().first_picture_shown; }

bool shows_pictures() {
    for (const auto& [number, w] : rt().windows)
        if (!w->host) return true;
    return false;
}

// ------------------------------------------------------------------ canvas pixels

namespace {

// The canvas's block in its window's frame: the first pixel, the pitch and
// the size; false when there is none (see inside.h).
struct CanvasBlock {
    WindowRecord* window = nullptr;
    const GadgetRecord* gadget = nullptr;
    std::uint8_t* first = nullptr;
    std::int64_t pitch = 0, width = 0, height = 0;
};

bool canvas_block(Number gadget, CanvasBlock& c) {
    c.gadget = find_gadget(gadget);
    if (!c.gadget || c.gadget->kind != GadgetRecord::Canvas) return false;
    c.window = find_window(c.gadget->window);
    if (!c.window || !c.window->frame.pixels) return false;
    const Target t = canvas_target(*c.gadget, *c.window);
    if (t.empty()) return false;
    c.width = t.clip_x1 - t.clip_x0;
    c.height = t.clip_y1 - t.clip_y0;
    c.pitch = t.pitch;
    c.first = t.pixels + t.clip_y0 * t.pitch + t.clip_x0 * t.bpp;
    return true;
}

void mark_canvas(const CanvasBlock& c) {
    const GadgetRecord& g = *c.gadget;
    mark_dirty(*c.window, g.inner_x(), g.inner_y(), g.inner_width(), g.inner_height());
}

}  // namespace

bool canvas_pixel_size(Number gadget, std::int64_t& width, std::int64_t& height) {
    CanvasBlock c;
    if (!canvas_block(gadget, c)) return false;
    width = c.width;
    height = c.height;
    return true;
}

bool read_canvas_pixels(Number gadget, std::vector<std::uint8_t>& out, std::int64_t& width, std::int64_t& height) {
    CanvasBlock c;
    if (!canvas_block(gadget, c)) return false;
    const auto row = static_cast<std::size_t>(c.width * 3);
    out.resize(row * static_cast<std::size_t>(c.height));
    copy_rows(out.data(), static_cast<std::int64_t>(row), c.first, c.pitch, c.height, row);
    width = c.width;
    height = c.height;
    return true;
}

bool show_canvas_pixels(Number gadget, const std::uint8_t* block, std::int64_t width, std::int64_t height) {
    CanvasBlock c;
    if (!canvas_block(gadget, c) || c.width != width || c.height != height) return false;
    copy_rows(c.first, c.pitch, block, width * 3, height, static_cast<std::size_t>(width * 3));
    mark_canvas(c);
    return true;
}

bool show_canvas_blend(Number gadget, const std::uint8_t* a, const std::uint8_t* b, std::int64_t width,
                       std::int64_t height, unsigned weight) {
    CanvasBlock c;
    if (!canvas_block(gadget, c) || c.width != width || c.height != height) return false;
    const std::int64_t row = width * 3;
    mix_rows(c.first, c.pitch, a, row, b, row, height, static_cast<std::size_t>(row), weight);
    mark_canvas(c);
    return true;
}

}  // namespace detail

void present() { detail::flush_presents(); }

}  // namespace bouton::platform
