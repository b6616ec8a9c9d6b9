// The state of the runtime's core, shared by its rooms: start_stop.cpp
// (init and shutdown), window_records.cpp (windows), gadgets.cpp (canvases
// and image gadgets), frames.cpp (frames and presents), input_feed.cpp (raw
// input turned into events), event_queue.cpp (the queue and the wait),
// observers.cpp (window observers and the key listener) and wake.cpp (the
// wake-up from other threads). Everything in it runs on the event thread,
// except what wake.cpp keeps. Private to those files.
#pragma once

#include "backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace bouton::platform::detail {

// The farthest a gadget's corner may lie from its window's origin.
constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 31;

struct Runtime;

// The canvases as the pointer and touch translators see them
// (input_feed.cpp).
struct Scene final : CanvasScene {
    const Runtime* rt = nullptr;
    std::int64_t canvas_at(std::int64_t window, std::int32_t x, std::int32_t y) const override;
    bool confines(std::int64_t gadget) const override;
    bool in_window(std::int64_t window, std::int32_t x, std::int32_t y) const override;
};

struct Runtime {
    std::unique_ptr<Backend> backend;
    std::map<Number, std::unique_ptr<WindowRecord>> windows;
    std::map<Number, GadgetRecord> gadgets;
    std::map<Number, std::uint64_t> gadget_order;  // later gadgets lie on top
    std::uint64_t next_order = 0;
    Number current_window = -1;
    PointerTranslator translator;
    KeyTranslator keys;
    TouchTranslator touches;
    GamepadTranslator pads;
    Scene scene;
    std::deque<Event> queue;
    std::vector<Event> scratch;
    Event current;
    Number current_gadget = 0;
    Point pointer;
    Number cursor_window = -1;
    std::int64_t cursor_shape = -1;
    bool first_picture_shown = false;
};

inline Runtime& rt() {
    static Runtime r;
    r.scene.rt = &r;
    return r;
}

inline std::int64_t clamp_coordinate(std::int64_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

// Window pixels to logical ones, rounding down.
inline std::int32_t logical(const WindowRecord& w, std::int64_t v) {
    if (w.scale == 1.0) return static_cast<std::int32_t>(v);
    return static_cast<std::int32_t>(std::clamp<double>(std::floor(static_cast<double>(v) / w.scale), INT32_MIN, INT32_MAX));
}

// Fills a rectangle of a window's frame (logical coordinates), clipped
// (frames.cpp).
void fill_frame(WindowRecord& w, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                std::uint32_t colour);
// The frame again in the window's background colour, gadgets kept
// (window_records.cpp).
void repaint_background(WindowRecord& window);
// A new gadget of the current window under that number (replacing one
// there), nullptr when there is no current window; a gadget removed, its
// place repainted in the window's colour when asked (gadgets.cpp).
GadgetRecord* add_gadget(Number gadget, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
void remove_gadget(Number gadget, bool repaint);
// Shows the pointer shape of the canvas under the pointer (input_feed.cpp).
void update_cursor();
// Whether wake() was called since the last look (and forget it; wake.cpp).
bool take_wake();
// The observers told (observers.cpp).
void tell_observers_opened(Number window);
void tell_observers_closed(Number window);
void tell_observers_stopped();
void tell_observers_recoloured(Number window);

}  // namespace bouton::platform::detail
