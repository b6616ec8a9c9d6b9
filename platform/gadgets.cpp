// Gadgets: canvases and image gadgets in a window's frame, stacked in the
// order they were made; their attributes, their hiding, where they lie on
// the screen, and which is under a point.
#include "backend.h"
#include "frames.h"
#include "runtime_state.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bouton::platform {
namespace detail {
namespace {

// A new canvas's inside is cleared to this colour; with all three bytes 0xFF, the byte order
// fill_frame writes does not matter.
constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Removes a gadget from every table that knows it: pointer capture, translator, touches, the
// gadget map and the stacking order. An unknown number does nothing. With repaint, its whole outer
// rectangle is filled with the window background and marked dirty.
void remove_gadget(Number gadget, bool repaint) {
    auto& r = rt();
    auto it = r.gadgets.find(gadget);
    if (it == r.gadgets.end()) return;
    // A copy, because the erase below destroys the record while its window and rectangle are still
    // needed for the repaint.
    const GadgetRecord g = it->second;
    // Ends confinement with an all-zero rectangle, the same call used wherever capture of a gadget
    // ends.
    if (r.translator.captured() == gadget) {
        auto wit = r.windows.find(g.window);
        if (wit != r.windows.end())
            if (Backend* b = backend_of(*wit->second)) b->confine_pointer(*wit->second, 0, 0, 0, 0);
    }
    r.translator.forget_gadget(gadget);
    r.touches.forget_gadget(gadget);
    r.gadgets.erase(it);
    r.gadget_order.erase(gadget);
    // add_gadget passes true, so reusing a number also clears what the old gadget left in the
    // frame.
    if (!repaint) return;
    auto wit = r.windows.find(g.window);
    if (wit == r.windows.end()) return;
    fill_frame(*wit->second, g.x, g.y, g.width, g.height, wit->second->background);
    mark_dirty(*wit->second, g.x, g.y, g.width, g.height);
}

// Makes a gadget record in the current window. It returns null for a negative number or when there
// is no current window. Kind and flags are left for the caller to set.
GadgetRecord* add_gadget(Number gadget, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    auto& r = rt();
    if (gadget < 0 || r.windows.find(r.current_window) == r.windows.end()) return nullptr;
    remove_gadget(gadget, true);
    GadgetRecord g;
    g.number = gadget;
    g.window = r.current_window;
    g.x = clamp_coordinate(x);
    g.y = clamp_coordinate(y);
    g.width = std::clamp<std::int64_t>(width, 0, kMaxCoordinate);
    g.height = std::clamp<std::int64_t>(height, 0, kMaxCoordinate);
    // A fresh, ever-growing order puts the new gadget on top of its window's stack, even when it
    // replaces an older one with the same number.
    r.gadget_order[gadget] = r.next_order++;
    return &(r.gadgets[gadget] = g);
}

// A border takes 4 pixels off each side's length: a bordered canvas 100 wide is 96 wide inside,
// and one narrower than 4 has width 0.
std::int64_t GadgetRecord::inner_width() const {
    return std::max<std::int64_t>(0, width - ((flags & kCanvasBorder) ? 4 : 0));
}
std::int64_t GadgetRecord::inner_height() const {
    return std::max<std::int64_t>(0, height - ((flags & kCanvasBorder) ? 4 : 0));
}

GadgetRecord* find_gadget(Number gadget) {
    auto& r = rt();
    auto it = r.gadgets.find(gadget);
    return it == r.gadgets.end() ? nullptr : &it->second;
}

// 1.0 when either the gadget or its window is gone.
double gadget_scale(Number gadget) {
    auto* g = find_gadget(gadget);
    auto* w = g ? find_window(g->window) : nullptr;
    return w ? w->scale : 1.0;
}

std::int64_t canvas_at(Number window, std::int32_t x, std::int32_t y) { return rt().scene.canvas_at(window, x, y); }

// Lists visible gadgets' rectangles clipped to the window's logical size, bottom of the stack
// first. Rectangles clipped to nothing are dropped. The at() call relies on add_gadget and
// remove_gadget always adding and erasing map and order entries together.
std::vector<Rect> gadget_rects(Number window) {
    std::vector<std::pair<std::uint64_t, Rect>> sorted;
    auto* w = find_window(window);
    if (!w) return {};
    for (const auto& [n, g] : rt().gadgets) {
        if (g.window != window || g.hidden) continue;
        Rect rect{static_cast<std::int32_t>(std::clamp<std::int64_t>(g.x, 0, w->width)),
                  static_cast<std::int32_t>(std::clamp<std::int64_t>(g.y, 0, w->height)),
                  static_cast<std::int32_t>(std::clamp<std::int64_t>(g.x + g.width, 0, w->width)),
                  static_cast<std::int32_t>(std::clamp<std::int64_t>(g.y + g.height, 0, w->height))};
        if (rect.left < rect.right && rect.top < rect.bottom) sorted.emplace_back(rt().gadget_order.at(n), rect);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Rect> out;
    for (const auto& [order, rect] : sorted) out.push_back(rect);
    return out;
}

// Unlike gadget_rects, it needs no window record and does no clipping. The pairs sort on their
// order first, and orders are unique.
std::vector<Number> gadget_stack(Number window) {
    std::vector<std::pair<std::uint64_t, Number>> sorted;
    for (const auto& [n, g] : rt().gadgets)
        if (g.window == window && !g.hidden) sorted.emplace_back(rt().gadget_order.at(n), n);
    std::sort(sorted.begin(), sorted.end());
    std::vector<Number> out;
    for (const auto& [order, n] : sorted) out.push_back(n);
    return out;
}

}  // namespace detail

using detail::rt;

// Refused while drawing is in progress. Negative flags become 0, and any bits other than the three
// canvas flags are dropped.
bool canvas_gadget(Number gadget, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                   std::int64_t flags) {
    if (drawing()) return false;
    auto* g = detail::add_gadget(gadget, x, y, width, height);
    if (!g) return false;
    g->kind = detail::GadgetRecord::Canvas;
    g->flags = std::max<std::int64_t>(flags, 0) & (kCanvasBorder | kCanvasClipMouse | kCanvasKeyboard);
    g->clip_mouse = (g->flags & kCanvasClipMouse) != 0;
    // Never null here: add_gadget succeeded only because the current window exists.
    auto& w = *detail::find_window(g->window);
    if (g->flags & kCanvasBorder) {
        // A sunken frame: dark on the top and left, light on the bottom and right.
        detail::fill_frame(w, g->x, g->y, g->width, g->height, 0xFFFFFF);
        // Each fill covers the one before except for one row and one column. That leaves an outer
        // ring, white bottom-right and grey 160 top-left, and an inner ring, 0xE3E3E3 bottom-right
        // and 0x696969 top-left. The inside fill below then leaves just these two rings.
        detail::fill_frame(w, g->x, g->y, g->width - 1, g->height - 1, 160 | (160 << 8) | (160 << 16));
        detail::fill_frame(w, g->x + 1, g->y + 1, g->width - 2, g->height - 2, 0xE3E3E3);
        detail::fill_frame(w, g->x + 1, g->y + 1, g->width - 3, g->height - 3, 0x696969);
    }
    detail::fill_frame(w, g->inner_x(), g->inner_y(), g->inner_width(), g->inner_height(), detail::kWhite);
    // The outer rectangle is marked, so the border reaches the screen along with the inside.
    detail::mark_dirty(w, g->x, g->y, g->width, g->height);
    return true;
}

bool image_gadget(Number gadget, std::int64_t x, std::int64_t y, Number image) {
    if (drawing()) return false;
    auto* g = detail::add_gadget(gadget, x, y, image_width(image), image_height(image));
    if (!g) return false;
    // Drawn once into the frame like a canvas would be, then marked as an
    // image gadget so that it takes no pointer input.
    g->kind = detail::GadgetRecord::Canvas;
    // If drawing cannot start, the gadget still exists and true is still returned, with the frame
    // area left as it was.
    if (start_drawing_canvas(gadget)) {
        drawing_mode(kModeAlphaBlend);
        draw_image(image, 0, 0);
        stop_drawing();
    }
    detail::find_gadget(gadget)->kind = detail::GadgetRecord::ImageView;
    return true;
}

bool is_gadget(Number gadget) { return detail::find_gadget(gadget) != nullptr; }
// -1 stands for no gadget.
Number gadget_window(Number gadget) {
    const auto* g = detail::find_gadget(gadget);
    return g ? g->window : -1;
}
void free_gadget(Number gadget) { detail::remove_gadget(gadget, true); }

void set_gadget_hidden(Number gadget, bool hidden) {
    auto& r = rt();
    auto* g = detail::find_gadget(gadget);
    // Setting the state it already has does nothing, so repeated calls cause no repaint.
    if (!g || g->hidden == hidden) return;
    g->hidden = hidden;
    auto* w = detail::find_window(g->window);
    // Showing only marks the area dirty; the pixels are not redrawn here.
    if (!hidden) {
        if (w) detail::mark_dirty(*w, g->x, g->y, g->width, g->height);
        return;
    }
    // The pointer is no longer over it, nor held by it.
    if (r.translator.captured() == gadget && w)
        if (detail::Backend* b = detail::backend_of(*w)) b->confine_pointer(*w, 0, 0, 0, 0);
    // Forgetting the gadget and then updating the cursor drops any hover or capture state, so the
    // cursor no longer follows the hidden gadget's shape.
    r.translator.forget_gadget(gadget);
    detail::update_cursor();
    if (!w) return;
    detail::fill_frame(*w, g->x, g->y, g->width, g->height, w->background);
    detail::mark_dirty(*w, g->x, g->y, g->width, g->height);
}

bool gadget_hidden(Number gadget) {
    const auto* g = detail::find_gadget(gadget);
    return g && g->hidden;
}

void set_gadget_attribute(Number gadget, int attribute, std::int64_t value) {
    auto& r = rt();
    auto* g = detail::find_gadget(gadget);
    if (!g) return;
    if (attribute == kAttributeCursor) {
        // Values outside the cursor range are ignored, leaving the old cursor.
        if (value < kCursorDefault || value > kCursorInvisible) return;
        g->cursor = value;
        // The shape now on screen is forgotten, so update_cursor applies the new one at once.
        r.cursor_shape = -1;  // show it at once when the pointer is over the gadget
        detail::update_cursor();
    } else if (attribute == kAttributeClipMouse) {
        g->clip_mouse = value != 0;
        // Turning clipping off while the gadget holds the pointer also releases the capture and
        // its confinement.
        if (!g->clip_mouse && r.translator.captured() == gadget) {
            r.translator.release_capture(gadget);
            if (auto* w = detail::find_window(g->window); w && detail::backend_of(*w))
                detail::backend_of(*w)->confine_pointer(*w, 0, 0, 0, 0);
        }
    }
}

// 0 for a missing gadget and for unknown attributes alike.
std::int64_t gadget_attribute(Number gadget, int attribute) {
    auto* g = detail::find_gadget(gadget);
    if (!g) return 0;
    if (attribute == kAttributeCursor) return g->cursor;
    if (attribute == kAttributeClipMouse) return g->clip_mouse ? 1 : 0;
    return 0;
}

bool gadget_screen_rect(Number gadget, Rect& rect) {
    auto* g = detail::find_gadget(gadget);
    if (!g) return false;
    auto* w = detail::find_window(g->window);
    if (!w || !detail::backend_of(*w)) return false;
    const Point device_origin = detail::backend_of(*w)->window_origin(*w);
    // The backend gives the window origin in device pixels. It is converted to logical units so it
    // adds to the gadget's logical x and y.
    const Point origin{detail::logical(*w, device_origin.x), detail::logical(*w, device_origin.y)};
    // The 64-bit sums are clamped into the 32-bit Rect, so huge coordinates saturate instead of
    // wrapping.
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    rect.left = clamp32(origin.x + g->x);
    rect.top = clamp32(origin.y + g->y);
    rect.right = clamp32(origin.x + g->x + g->width);
    rect.bottom = clamp32(origin.y + g->y + g->height);
    return true;
}

}  // namespace bouton::platform
