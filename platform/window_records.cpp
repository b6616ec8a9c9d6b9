// Window records: opening, attaching and closing the runtime's windows,
// their sizes, colours and frames rebuilt, the current window, a copy of a
// frame, and what a window is called and where it lies for assistive
// technologies.
#include "backend.h"
#include "draw/coverage.h"
#include "frames.h"
#include "objects.h"
#include "runtime_state.h"
#include "tooltip_picture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace bouton::platform {
namespace detail {

// nullptr for an unknown number; every public call below checks this before touching the record.
WindowRecord* find_window(Number window) {
    auto& r = rt();
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second.get();
}

// The pointers stay owned by the runtime's map and dangle once their window is closed.
std::vector<WindowRecord*> all_windows() {
    std::vector<WindowRecord*> out;
    for (auto& [n, w] : rt().windows) out.push_back(w.get());
    return out;
}

// A window attached to a host is served by that host; any other uses the runtime's backend, which
// is null before the runtime starts.
Backend* backend_of(WindowRecord& window) {
    if (window.host) return window.host.get();
    return rt().backend.get();
}

// Host windows take their title from the host at each call; others use the title stored at open.
std::string window_title(const WindowRecord& window) {
    const auto* host = dynamic_cast<const Host*>(window.host.get());
    return host ? host->title(window) : window.title;
}

// The backend reports device pixels, and they are turned into the window's logical pixels; with no
// backend the origin is (0, 0).
Point window_screen_origin(WindowRecord& window) {
    Backend* b = backend_of(window);
    const Point device = b ? b->window_origin(window) : Point{};
    return Point{logical(window, device.x), logical(window, device.y)};
}

// Starts the runtime as "host" on first use. The frame is allocated at width × height with no
// scale applied, before any window of that number is closed.
bool attach_window(Number window, std::int64_t width, std::int64_t height, std::shared_ptr<Host> host,
                   std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!host) return fail("no host");
    if (!running() && !init("host", reason)) return false;
    if (window < 0) return fail("a window number cannot be negative");
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return fail("a window's width and height must lie between 1 and 32000 pixels");
    auto frame = allocate_image(width, height, 24);
    if (!frame) return fail("out of memory for the window's frame");
    // Runs only after the allocation succeeded, so a failed attach leaves an existing window of
    // that number open.
    close_window(window);
    auto rec = std::make_unique<WindowRecord>();
    rec->number = window;
    rec->width = width;
    rec->height = height;
    rec->frame = std::move(*frame);
    rec->host = std::move(host);
    // The whole frame is filled and marked dirty so the host's first present shows the background.
    fill_frame(*rec, 0, 0, width, height, rec->background);
    mark_dirty(*rec, 0, 0, width, height);
    auto& r = rt();
    r.windows[window] = std::move(rec);
    r.current_window = window;
    tell_observers_opened(window);
    return true;
}

namespace {
// A new frame of that size (at least the window's) in the background
// colour, every gadget's pixels kept in place, the window presented.
bool rebuild_frame(WindowRecord& w, std::int64_t width, std::int64_t height) {
    auto frame = allocate_image(width, height, 24);
    if (!frame) return false;
    // The old frame is kept until the end so gadget pixels can be copied out of it. A failed
    // allocation above returns before this, leaving the frame as it was.
    ImageRecord old = std::move(w.frame);
    const std::int64_t old_width = old.width, old_height = old.height;
    w.frame = std::move(*frame);
    fill_frame(w, 0, 0, width, height, w.background);
    // Gadgets keep their place and their pixels, in the order they were made.
    std::vector<std::pair<std::uint64_t, const GadgetRecord*>> gadgets;
    for (const auto& [n, g] : rt().gadgets)
        if (g.window == w.number && !g.hidden) gadgets.emplace_back(rt().gadget_order.at(n), &g);
    // Sorting by creation order makes later gadgets overwrite earlier ones where they overlap, as
    // they were drawn.
    std::sort(gadgets.begin(), gadgets.end());
    for (const auto& [order, g] : gadgets) {
        const std::int64_t x0 = std::max<std::int64_t>(w.device(g->x), 0), y0 = std::max<std::int64_t>(w.device(g->y), 0);
        // Clamped to both frames. Example: a gadget spanning device columns 20 to 120, with an old
        // frame 100 wide, copies columns 20 to 99.
        const std::int64_t x1 = std::min({w.device(g->x + g->width), width, old_width});
        const std::int64_t y1 = std::min({w.device(g->y + g->height), height, old_height});
        for (std::int64_t y = y0; y < y1 && x0 < x1; ++y)
            std::memcpy(w.frame.pixels.get() + y * w.frame.pitch() + x0 * 3, old.pixels.get() + y * old.pitch() + x0 * 3,
                        static_cast<std::size_t>((x1 - x0) * 3));
        keep_frame_alpha(w.frame, old, x0, y0, x1, y1);
    }
    mark_dirty(w, 0, 0, w.width, w.height);
    return true;
}
}  // namespace

// Sizes are clamped, not refused. The same size returns true with no event.
bool resize_window(WindowRecord& w, std::int64_t width, std::int64_t height) {
    width = std::clamp<std::int64_t>(width, 1, kMaxImageSide);
    height = std::clamp<std::int64_t>(height, 1, kMaxImageSide);
    if (width == w.width && height == w.height) return true;
    // The frame only grows: a window made smaller and then larger again
    // shows its canvases whole.
    const std::int64_t device_width = w.device(width), device_height = w.device(height);
    // Refused with the window unchanged when the scaled size is too large.
    if (device_width > kMaxImageSide || device_height > kMaxImageSide) return false;
    // Example: a frame 800 wide resized to 400 stays 800; resizing back to 600 needs no rebuild.
    const std::int64_t frame_width = std::max(device_width, w.frame.width);
    const std::int64_t frame_height = std::max(device_height, w.frame.height);
    if ((frame_width != w.frame.width || frame_height != w.frame.height) && !rebuild_frame(w, frame_width, frame_height))
        return false;
    w.width = width;
    w.height = height;
    mark_dirty(w, 0, 0, width, height);
    // Queued after the record holds the new size, so a handler reading it sees the new values.
    rt().queue.push_back(Event{kEventSizeWindow, w.number, -1, 0});
    return true;
}

// Same size, so it only refills the background and copies back the visible gadgets. On an
// allocation failure the old frame and colour stay.
void repaint_background(WindowRecord& w) { rebuild_frame(w, w.frame.width, w.frame.height); }

}  // namespace detail

using detail::rt;

// The window is validated, given a frame and opened by the backend before it enters the map and
// becomes current.
bool open_window(Number window, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                 std::string_view title, std::int64_t flags, std::string* reason) {
    auto& r = rt();
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!r.backend) return fail("the runtime is not started");
    if (window < 0) return fail("a window number cannot be negative");
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return fail("a window's width and height must lie between 1 and 32000 pixels");
    // Runs before the checks and allocation below, so an open that fails afterwards still leaves
    // no window of that number.
    close_window(window);
    auto rec = std::make_unique<detail::WindowRecord>();
    rec->number = window;
    rec->title = std::string(title);
    rec->width = width;
    rec->height = height;
    rec->flags = flags;
    // The scale is read once, at open, from the backend's display.
    rec->scale = r.backend->display_scale();
    const std::int64_t device_width = rec->device(width), device_height = rec->device(height);
    if (device_width > kMaxImageSide || device_height > kMaxImageSide)
        return fail("the window is too large at this scale factor");
    // The max with 1 keeps a size that scaled down to 0 a valid image.
    auto frame = detail::allocate_image(std::max<std::int64_t>(1, device_width), std::max<std::int64_t>(1, device_height), 24);
    if (!frame) return fail("out of memory for the window's frame");
    rec->frame = std::move(*frame);
    detail::fill_frame(*rec, 0, 0, width, height, rec->background);
    // The whole frame is new: the first flush shows (and maps) the window
    // with everything drawn into it until the program waits for events.
    detail::mark_dirty(*rec, 0, 0, width, height);
    std::string why;
    // The backend's own reason is passed on when it gives one.
    if (!r.backend->open_window(*rec, detail::clamp_coordinate(x), detail::clamp_coordinate(y), why))
        return fail(why.empty() ? "the window system refused the window" : why);
    r.windows[window] = std::move(rec);
    r.current_window = window;
    detail::tell_observers_opened(window);
    return true;
}

// An unknown number does nothing. Observers are told last, after the record and any current or
// cursor window state are gone.
void close_window(Number window) {
    auto& r = rt();
    auto it = r.windows.find(window);
    if (it == r.windows.end()) return;
    detail::tooltip_window_closed(window);
    // Numbers are collected first because remove_gadget changes r.gadgets, which would break
    // iterating it directly.
    std::vector<Number> gadgets;
    for (auto& [n, g] : r.gadgets)
        if (g.window == window) gadgets.push_back(n);
    for (Number g : gadgets) detail::remove_gadget(g, false);
    r.translator.forget_window(window);
    r.keys.forget_window(window);
    r.touches.forget_window(window);
    r.pads.forget_window(window);
    // The backend is told before the record is erased, while the record still exists.
    if (detail::Backend* b = detail::backend_of(*it->second)) b->close_window(*it->second);
    r.windows.erase(it);
    if (r.current_window == window) r.current_window = -1;
    if (r.cursor_window == window) {
        r.cursor_window = -1;
        r.cursor_shape = -1;
    }
    detail::tell_observers_closed(window);
}

bool is_window(Number window) { return detail::find_window(window) != nullptr; }
Number current_window() { return rt().current_window; }

bool use_window(Number window) {
    if (!detail::find_window(window)) return false;
    rt().current_window = window;
    return true;
}

Number grab_window(Number window) {
    auto* w = detail::find_window(window);
    if (!w) return 0;
    // The window's part of the frame (which stays larger after a resizable
    // window was made smaller).
    const Number image = create_image(std::min(w->device(w->width), w->frame.width),
                                      std::min(w->device(w->height), w->frame.height), 24);
    if (auto* copy = detail::find_image(image)) {
        // Each row copies the copy's pitch in bytes from the same frame row, starting at its left
        // edge.
        for (std::int64_t y = 0; y < copy->height; ++y)
            std::memcpy(copy->pixels.get() + y * copy->pitch(), w->frame.pixels.get() + y * w->frame.pitch(),
                        static_cast<std::size_t>(copy->pitch()));
        copy->pixels_changed();
        // The copy carries the window's scale so its device pixels are read at the right density.
        copy->scale = w->scale;
    }
    return image;
}

std::int64_t window_width(Number window) {
    auto* w = detail::find_window(window);
    return w ? w->width : 0;
}

std::int64_t window_height(Number window) {
    auto* w = detail::find_window(window);
    return w ? w->height : 0;
}

void set_window_color(Number window, std::uint32_t colour) {
    auto* w = detail::find_window(window);
    if (!w) return;
    // Only the low 24 bits count: 0xFF123456 is stored as 0x123456. The frame is repainted even
    // when the colour is unchanged, but observers are told only of a change.
    const bool changed = w->background != (colour & 0xFFFFFF);
    w->background = colour & 0xFFFFFF;
    detail::repaint_background(*w);
    if (changed) detail::tell_observers_recoloured(window);
}

std::uint32_t window_color(Number window) {
    auto* w = detail::find_window(window);
    return w ? w->background : 0;
}

// False for an unknown window as well as an inactive one.
bool window_active(Number window) {
    auto* w = detail::find_window(window);
    return w && w->active;
}

}  // namespace bouton::platform
