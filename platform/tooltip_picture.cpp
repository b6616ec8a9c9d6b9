// The tooltip: one at a time, over one window. Its picture is made once
// for its text and the window's scale (the text drawn by the text engine
// like any label, a 1-pixel frame, padding), then handed to whatever shows
// the window: the SDL backend puts it in a pop-up window of its own, a host
// draws it over the window in its target, and windows in memory only keep
// it (the test driver reads it back).
#include "tooltip_picture.h"

#include "backend.h"
#include "draw/draw.h"
#include "draw/rows.h"
#include "objects.h"
#include "text/font.h"

#include <algorithm>
#include <utility>

namespace bouton::platform {
namespace detail {
namespace {

// Below-right of the point it is shown for, clear of a usual pointer.
constexpr std::int64_t kOffsetX = 12, kOffsetY = 20;
// Logical pixels: padding inside the frame, left and right, top and bottom.
constexpr std::int64_t kPadX = 5, kPadY = 3;
// Dark text on a pale yellow, the frame a mid grey: readable on light and
// dark windows alike.
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kBackground = 0xE1FFFF;  // RGB(255, 255, 225)
constexpr std::uint32_t kFrame = 0x767676;

struct Tooltip {
    Number window = -1;  // -1: none on show
    std::string text;
    Rect bounds;  // in the window, logical pixels
    std::unique_ptr<ImageRecord> picture;
};

std::int32_t clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

Tooltip& tip() {
    static Tooltip t;
    return t;
}

void fill(ImageRecord& img, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t c) {
    x0 = std::clamp<std::int64_t>(x0, 0, img.width), x1 = std::clamp<std::int64_t>(x1, 0, img.width);
    y0 = std::clamp<std::int64_t>(y0, 0, img.height), y1 = std::clamp<std::int64_t>(y1, 0, img.height);
    if (x0 >= x1 || y0 >= y1) return;
    fill_rows(img.pixels.get() + y0 * img.pitch() + x0 * 3, img.pitch(), y1 - y0, static_cast<std::size_t>(x1 - x0) * 3,
              3, &c, 0);
}

}  // namespace

std::unique_ptr<ImageRecord> tooltip_picture(std::string_view text, double scale, std::int64_t& width,
                                             std::int64_t& height) {
    const TextSize size = measure_text(0, text);
    width = size.width + 2 * (kPadX + 1);
    height = size.height + 2 * (kPadY + 1);
    auto img = allocate_image(std::max<std::int64_t>(1, to_device(width, scale)),
                              std::max<std::int64_t>(1, to_device(height, scale)), 24);
    if (!img) return nullptr;
    img->scale = scale;
    const std::int64_t line = std::max<std::int64_t>(1, to_device(1, scale));
    fill(*img, 0, 0, img->width, img->height, kFrame);
    fill(*img, line, line, img->width - line, img->height - line, kBackground);
    render_text(img->target(), 0, to_device(kPadX + 1, scale), to_device(kPadY + 1, scale), text, kText, kBackground,
                false, scale);
    return img;
}

const ImageRecord* tooltip_on_show(Number window, Rect& bounds) {
    const Tooltip& t = tip();
    if (t.window < 0 || t.window != window || !t.picture) return nullptr;
    bounds = t.bounds;
    return t.picture.get();
}

void tooltip_window_closed(Number window) {
    if (tip().window == window) hide_tooltip();
}

Rect Backend::tooltip_area(const WindowRecord& window) {
    return Rect{0, 0, static_cast<std::int32_t>(window.width), static_cast<std::int32_t>(window.height)};
}

}  // namespace detail

bool show_tooltip(Number window, std::int64_t x, std::int64_t y, std::string_view text) {
    hide_tooltip();
    detail::WindowRecord* w = detail::find_window(window);
    detail::Backend* b = w ? detail::backend_of(*w) : nullptr;
    if (!w || !b || text.empty()) return false;
    std::int64_t width = 0, height = 0;
    auto picture = detail::tooltip_picture(text, w->scale, width, height);
    if (!picture) return false;
    // Below-right of the point, moved inside the area it may take: to the
    // left at the right edge, above the point at the bottom.
    const Rect area = b->tooltip_area(*w);
    std::int64_t left = x + detail::kOffsetX, top = y + detail::kOffsetY;
    if (left + width > area.right) left = area.right - width;
    if (top + height > area.bottom) top = y - height - 4;
    left = std::max<std::int64_t>(left, area.left);
    top = std::max<std::int64_t>(top, area.top);
    detail::Tooltip& t = detail::tip();
    t.window = window;
    t.text = std::string(text);
    t.bounds = Rect{detail::clamp32(left), detail::clamp32(top), detail::clamp32(left + width),
                    detail::clamp32(top + height)};
    t.picture = std::move(picture);
    b->show_tooltip(*w, *t.picture, t.bounds);
    return true;
}

void hide_tooltip() {
    detail::Tooltip& t = detail::tip();
    if (t.window < 0) return;
    const Number window = std::exchange(t.window, -1);
    if (detail::WindowRecord* w = detail::find_window(window))
        if (detail::Backend* b = detail::backend_of(*w)) b->hide_tooltip(*w, t.bounds);
    t.text.clear();
    t.picture.reset();
}

std::string tooltip_text() { return detail::tip().window >= 0 ? detail::tip().text : std::string(); }

bool tooltip_bounds(Number& window, Rect& bounds) {
    const detail::Tooltip& t = detail::tip();
    if (t.window < 0) return false;
    window = t.window;
    bounds = t.bounds;
    return true;
}

}  // namespace bouton::platform
