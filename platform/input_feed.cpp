// The input feed: what the backends and hosts report (pointer, keys,
// fingers, controllers, in window pixels) turned into events by the
// translators and queued, with the pointer held in a canvas confined, and
// the pointer's shape following the canvas under it.
#include "backend.h"
#include "runtime_state.h"

#include <cstdint>

namespace bouton::platform {
namespace detail {

std::int64_t Scene::canvas_at(std::int64_t window, std::int32_t x, std::int32_t y) const {
    std::int64_t best = -1;
    std::uint64_t best_order = 0;
    for (const auto& [number, g] : rt->gadgets) {
        if (g.window != window || g.kind != GadgetRecord::Canvas || g.hidden) continue;
        if (x < g.x || y < g.y || x >= g.x + g.width || y >= g.y + g.height) continue;
        const std::uint64_t order = rt->gadget_order.at(number);
        if (best < 0 || order > best_order) {
            best = number;
            best_order = order;
        }
    }
    return best;
}

bool Scene::confines(std::int64_t gadget) const {
    auto it = rt->gadgets.find(gadget);
    return it != rt->gadgets.end() && (it->second.flags & kCanvasClipMouse) && it->second.clip_mouse;
}

bool Scene::in_window(std::int64_t window, std::int32_t x, std::int32_t y) const {
    auto it = rt->windows.find(window);
    return it != rt->windows.end() && x >= 0 && y >= 0 && x < it->second->width && y < it->second->height;
}

// Shows the pointer shape of the canvas under the pointer.
void update_cursor() {
    auto& r = rt();
    if (!r.backend) return;
    const Number hovered = r.translator.hovered();
    Number window = r.cursor_window;
    std::int64_t shape = 0;
    if (hovered >= 0) {
        auto it = r.gadgets.find(hovered);
        if (it != r.gadgets.end()) {
            window = it->second.window;
            shape = it->second.cursor;
        }
    }
    if (window == r.cursor_window && shape == r.cursor_shape) return;
    auto wit = r.windows.find(window);
    if (wit == r.windows.end()) return;
    if (Backend* b = backend_of(*wit->second)) b->set_cursor(*wit->second, shape);
    r.cursor_window = window;
    r.cursor_shape = shape;
}

bool feed_input(const RawInput& device_input) {
    auto& r = rt();
    RawInput input = device_input;
    if (input.kind == RawInput::Move || input.kind == RawInput::ButtonDown || input.kind == RawInput::ButtonUp ||
        input.kind == RawInput::Wheel) {
        if (auto* w = find_window(input.window)) {
            // Backends report window pixels; everything past here is logical.
            Backend* b = backend_of(*w);
            const Point origin = b ? b->window_origin(*w) : Point{};
            r.pointer = Point{logical(*w, origin.x + static_cast<std::int64_t>(input.x)),
                              logical(*w, origin.y + static_cast<std::int64_t>(input.y))};
            input.x = logical(*w, input.x);
            input.y = logical(*w, input.y);
        }
    }
    const Number captured_before = r.translator.captured();
    r.scratch.clear();
    r.translator.feed(input, r.scene, r.scratch);
    for (const Event& e : r.scratch) r.queue.push_back(e);
    const Number captured_after = r.translator.captured();
    if (captured_before != captured_after) {
        if (auto* g = find_gadget(captured_before >= 0 ? captured_before : captured_after)) {
            if (auto* w = find_window(g->window); w && backend_of(*w)) {
                if (captured_after >= 0)
                    backend_of(*w)->confine_pointer(*w, w->device(g->inner_x()), w->device(g->inner_y()),
                                               w->device(g->inner_x() + g->inner_width()) - w->device(g->inner_x()),
                                               w->device(g->inner_y() + g->inner_height()) - w->device(g->inner_y()));
                else
                    backend_of(*w)->confine_pointer(*w, 0, 0, 0, 0);
            }
        }
    }
    update_cursor();
    // The input was the canvases' when the pointer is over one or held by
    // one, or a release ended a hold.
    return r.translator.hovered() >= 0 || captured_after >= 0 || captured_before >= 0;
}

void feed_key(const RawKey& input) {
    auto& r = rt();
    if (!find_window(input.window)) return;
    r.scratch.clear();
    r.keys.feed(input, r.scratch);
    // What a controller holds in the window is given up with the keys.
    if (input.kind == RawKey::KeyboardLost) r.pads.feed(RawPad{RawPad::WindowLost, input.window}, r.scratch);
    for (const Event& e : r.scratch) r.queue.push_back(e);
}

bool feed_touch(const RawTouch& device_input, bool* taken) {
    auto& r = rt();
    if (taken) *taken = false;
    RawTouch input = device_input;
    auto* w = find_window(input.window);
    if (!w) return false;
    // Backends report window pixels; the translator works in logical ones.
    input.x = logical(*w, input.x);
    input.y = logical(*w, input.y);
    const bool owned_before = r.touches.owned_by(input.device, input.finger) >= 0;
    r.scratch.clear();
    const bool fits = r.touches.feed(input, r.scene, r.scratch);
    for (const Event& e : r.scratch) r.queue.push_back(e);
    if (taken) *taken = fits && (owned_before || r.touches.owned_by(input.device, input.finger) >= 0);
    return fits;
}

std::int64_t touch_window(std::int64_t device, std::int64_t finger) { return rt().touches.window_of(device, finger); }

void feed_pad(const RawPad& input) {
    auto& r = rt();
    RawPad in = input;
    if (in.window >= 0 && !find_window(in.window)) in.window = -1;
    r.scratch.clear();
    r.pads.feed(in, r.scratch);
    for (const Event& e : r.scratch) r.queue.push_back(e);
}

}  // namespace detail

using detail::rt;

Point pointer_position() { return rt().pointer; }

}  // namespace bouton::platform
