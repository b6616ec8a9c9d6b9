// Windows, gadgets, the event queue and the runtime's start and end.
#include "backend.h"
#include "clock.h"
#include "draw/coverage.h"
#include "draw/draw.h"
#include "draw/rows.h"
#include "frames.h"
#include "heap.h"
#include "objects.h"
#include "text/font.h"
#include "tooltip_picture.h"
#include "watch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <thread>
#include <mutex>

namespace bouton::platform {
namespace detail {

// Whether wake() was called since the last look (and forget it).
bool take_wake();

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 31;

struct Runtime;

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

Runtime& rt() {
    static Runtime r;
    r.scene.rt = &r;
    return r;
}

std::int64_t clamp_coordinate(std::int64_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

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

bool inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// Past this many separate rectangles a window's dirty list becomes their
// bounding box: one larger copy costs less than many small requests.
constexpr std::size_t kMaxDirtyRects = 32;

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

void remove_gadget(Number gadget, bool repaint) {
    auto& r = rt();
    auto it = r.gadgets.find(gadget);
    if (it == r.gadgets.end()) return;
    const GadgetRecord g = it->second;
    if (r.translator.captured() == gadget) {
        auto wit = r.windows.find(g.window);
        if (wit != r.windows.end())
            if (Backend* b = backend_of(*wit->second)) b->confine_pointer(*wit->second, 0, 0, 0, 0);
    }
    r.translator.forget_gadget(gadget);
    r.touches.forget_gadget(gadget);
    r.gadgets.erase(it);
    r.gadget_order.erase(gadget);
    if (!repaint) return;
    auto wit = r.windows.find(g.window);
    if (wit == r.windows.end()) return;
    fill_frame(*wit->second, g.x, g.y, g.width, g.height, wit->second->background);
    mark_dirty(*wit->second, g.x, g.y, g.width, g.height);
}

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
    r.gadget_order[gadget] = r.next_order++;
    return &(r.gadgets[gadget] = g);
}

}  // namespace

std::int64_t GadgetRecord::inner_width() const {
    return std::max<std::int64_t>(0, width - ((flags & kCanvasBorder) ? 4 : 0));
}
std::int64_t GadgetRecord::inner_height() const {
    return std::max<std::int64_t>(0, height - ((flags & kCanvasBorder) ? 4 : 0));
}

WindowRecord* find_window(Number window) {
    auto& r = rt();
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second.get();
}

GadgetRecord* find_gadget(Number gadget) {
    auto& r = rt();
    auto it = r.gadgets.find(gadget);
    return it == r.gadgets.end() ? nullptr : &it->second;
}

std::vector<WindowRecord*> all_windows() {
    std::vector<WindowRecord*> out;
    for (auto& [n, w] : rt().windows) out.push_back(w.get());
    return out;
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

double gadget_scale(Number gadget) {
    auto* g = find_gadget(gadget);
    auto* w = g ? find_window(g->window) : nullptr;
    return w ? w->scale : 1.0;
}

// Window pixels to logical ones, rounding down.
std::int32_t logical(const WindowRecord& w, std::int64_t v) {
    if (w.scale == 1.0) return static_cast<std::int32_t>(v);
    return static_cast<std::int32_t>(std::clamp<double>(std::floor(static_cast<double>(v) / w.scale), INT32_MIN, INT32_MAX));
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

// ------------------------------------------------------------------ canvas pixels

namespace {

// The canvas's block in its window's frame: the first pixel, the pitch and
// the size; false when there is none (see runtime_internal.h).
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

void queue_event(const Event& event) { rt().queue.push_back(event); }

bool first_picture_shown() { return rt().first_picture_shown; }

bool shows_pictures() {
    for (const auto& [number, w] : rt().windows)
        if (!w->host) return true;
    return false;
}

namespace {
std::vector<WindowObserver>& observers() {
    static std::vector<WindowObserver> list;
    return list;
}
}  // namespace

void add_window_observer(const WindowObserver& observer) {
    observers().push_back(observer);
    if (observer.opened)
        for (const auto& [number, w] : rt().windows) observer.opened(number);
}

// Observers may open or close windows themselves: the list is indexed, and
// one added meanwhile is told too.
void tell_observers_opened(Number window) {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].opened) f(window);
}
void tell_observers_closed(Number window) {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].closed) f(window);
}
void tell_observers_stopped() {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].stopped) f();
}
void tell_observers_recoloured(Number window) {
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].recoloured) f(window);
}

void set_window_active(Number window, bool active) {
    WindowRecord* w = find_window(window);
    if (!w || w->active == active) return;
    w->active = active;
    for (std::size_t i = 0; i < observers().size(); ++i)
        if (auto f = observers()[i].activated) f(window, active);
}

namespace {
bool (*key_listener)(const KeyNotice&) = nullptr;
}  // namespace
void set_key_listener(bool (*listener)(const KeyNotice& key)) { key_listener = listener; }
bool key_consumed(const KeyNotice& key) { return key_listener && key_listener(key); }

KeyNotice key_notice(std::int64_t key, std::int64_t modifiers) {
    KeyNotice k;
    if (modifiers & kKeyShift) k.modifiers |= 1u;
    if (modifiers & kKeyControl) k.modifiers |= 4u;
    if (modifiers & kKeyAlt) k.modifiers |= 8u;
    switch (key & kKeyCodeMask) {
#define BOUTON_NAMED_CASE(code, sym, name) \
    case code:                             \
        k.keysym = sym;                    \
        k.text = name;                     \
        return k;
        BOUTON_RUNTIME_NAMED_KEYS(BOUTON_NAMED_CASE)
#undef BOUTON_NAMED_CASE
    default:
        break;
    }
    const std::int64_t c = key & kKeyCodeMask;
    if (c > 0x20 && c < 0x7F) {
        const bool upper = (modifiers & kKeyShift) && c >= 'a' && c <= 'z';
        k.keysym = static_cast<std::uint32_t>(upper ? c - 32 : c);
        k.text.assign(1, static_cast<char>(k.keysym));
    }
    return k;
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

namespace {
// The backends init() knows, by name; the first is the default.
struct BackendMaker {
    std::string_view name;
    std::unique_ptr<detail::Backend> (*make)(std::string& reason);
};
constexpr BackendMaker kBackends[] = {
    {"sdl", detail::make_sdl_backend},
    {"headless", [](std::string&) { return detail::make_headless_backend(); }},
    {"host", [](std::string&) { return detail::make_host_backend(); }},
};
}  // namespace

bool init(std::string_view backend, std::string* reason) {
    auto& r = rt();
    if (r.backend) return true;
    std::string why;
    if (backend.empty()) backend = kBackends[0].name;
    const auto maker = std::find_if(std::begin(kBackends), std::end(kBackends),
                                    [&](const BackendMaker& m) { return m.name == backend; });
    if (maker != std::end(kBackends)) {
        r.backend = maker->make(why);
    } else {
        why = "unknown backend \"" + std::string(backend) + "\" (use";
        for (const BackendMaker& m : kBackends)
            why += std::string(&m == kBackends ? " \"" : ", \"") + std::string(m.name) + "\"";
        why += ")";
    }
    if (!r.backend && reason) *reason = why.empty() ? "the backend could not start" : why;
    detail::publish_backend(r.backend.get());
    return r.backend != nullptr;
}

void shutdown() {
    auto& r = rt();
    detail::clear_deferred();
    detail::stop_watches();
    std::vector<Number> numbers;
    for (auto& [n, w] : r.windows) numbers.push_back(n);
    for (Number n : numbers) close_window(n);
    r.gadgets.clear();
    r.gadget_order.clear();
    r.queue.clear();
    r.translator = PointerTranslator{};
    r.keys = KeyTranslator{};
    r.touches = TouchTranslator{};
    r.pads = GamepadTranslator{};
    r.current = Event{};
    r.current_gadget = 0;
    r.current_window = -1;
    r.cursor_window = -1;
    r.cursor_shape = -1;
    stop_drawing();
    detail::free_all_images();
    detail::shutdown_fonts();
    detail::publish_backend(nullptr);
    detail::tell_observers_stopped();
    r.backend.reset();
}

bool running() { return rt().backend != nullptr; }
std::string backend_name() { return rt().backend ? rt().backend->name() : std::string(); }
BackendCapabilities backend_capabilities() {
    return rt().backend ? rt().backend->capabilities() : BackendCapabilities{};
}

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
    close_window(window);
    auto rec = std::make_unique<detail::WindowRecord>();
    rec->number = window;
    rec->title = std::string(title);
    rec->width = width;
    rec->height = height;
    rec->flags = flags;
    rec->scale = r.backend->display_scale();
    const std::int64_t device_width = rec->device(width), device_height = rec->device(height);
    if (device_width > kMaxImageSide || device_height > kMaxImageSide)
        return fail("the window is too large at this scale factor");
    auto frame = detail::allocate_image(std::max<std::int64_t>(1, device_width), std::max<std::int64_t>(1, device_height), 24);
    if (!frame) return fail("out of memory for the window's frame");
    rec->frame = std::move(*frame);
    detail::fill_frame(*rec, 0, 0, width, height, rec->background);
    // The whole frame is new: the first flush shows (and maps) the window
    // with everything drawn into it until the program waits for events.
    detail::mark_dirty(*rec, 0, 0, width, height);
    std::string why;
    if (!r.backend->open_window(*rec, detail::clamp_coordinate(x), detail::clamp_coordinate(y), why))
        return fail(why.empty() ? "the window system refused the window" : why);
    r.windows[window] = std::move(rec);
    r.current_window = window;
    detail::tell_observers_opened(window);
    return true;
}

void close_window(Number window) {
    auto& r = rt();
    auto it = r.windows.find(window);
    if (it == r.windows.end()) return;
    detail::tooltip_window_closed(window);
    std::vector<Number> gadgets;
    for (auto& [n, g] : r.gadgets)
        if (g.window == window) gadgets.push_back(n);
    for (Number g : gadgets) detail::remove_gadget(g, false);
    r.translator.forget_window(window);
    r.keys.forget_window(window);
    r.touches.forget_window(window);
    r.pads.forget_window(window);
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
        for (std::int64_t y = 0; y < copy->height; ++y)
            std::memcpy(copy->pixels.get() + y * copy->pitch(), w->frame.pixels.get() + y * w->frame.pitch(),
                        static_cast<std::size_t>(copy->pitch()));
        copy->pixels_changed();
        copy->scale = w->scale;
    }
    return image;
}

bool canvas_gadget(Number gadget, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                   std::int64_t flags) {
    if (drawing()) return false;
    auto* g = detail::add_gadget(gadget, x, y, width, height);
    if (!g) return false;
    g->kind = detail::GadgetRecord::Canvas;
    g->flags = std::max<std::int64_t>(flags, 0) & (kCanvasBorder | kCanvasClipMouse | kCanvasKeyboard);
    g->clip_mouse = (g->flags & kCanvasClipMouse) != 0;
    auto& w = *detail::find_window(g->window);
    if (g->flags & kCanvasBorder) {
        // A sunken frame: dark on the top and left, light on the bottom and right.
        detail::fill_frame(w, g->x, g->y, g->width, g->height, 0xFFFFFF);
        detail::fill_frame(w, g->x, g->y, g->width - 1, g->height - 1, 160 | (160 << 8) | (160 << 16));
        detail::fill_frame(w, g->x + 1, g->y + 1, g->width - 2, g->height - 2, 0xE3E3E3);
        detail::fill_frame(w, g->x + 1, g->y + 1, g->width - 3, g->height - 3, 0x696969);
    }
    detail::fill_frame(w, g->inner_x(), g->inner_y(), g->inner_width(), g->inner_height(), detail::kWhite);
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
    if (start_drawing_canvas(gadget)) {
        drawing_mode(kModeAlphaBlend);
        draw_image(image, 0, 0);
        stop_drawing();
    }
    detail::find_gadget(gadget)->kind = detail::GadgetRecord::ImageView;
    return true;
}

bool is_gadget(Number gadget) { return detail::find_gadget(gadget) != nullptr; }
Number gadget_window(Number gadget) {
    const auto* g = detail::find_gadget(gadget);
    return g ? g->window : -1;
}
void free_gadget(Number gadget) { detail::remove_gadget(gadget, true); }

void set_gadget_hidden(Number gadget, bool hidden) {
    auto& r = rt();
    auto* g = detail::find_gadget(gadget);
    if (!g || g->hidden == hidden) return;
    g->hidden = hidden;
    auto* w = detail::find_window(g->window);
    if (!hidden) {
        if (w) detail::mark_dirty(*w, g->x, g->y, g->width, g->height);
        return;
    }
    // The pointer is no longer over it, nor held by it.
    if (r.translator.captured() == gadget && w)
        if (detail::Backend* b = detail::backend_of(*w)) b->confine_pointer(*w, 0, 0, 0, 0);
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
        if (value < kCursorDefault || value > kCursorInvisible) return;
        g->cursor = value;
        r.cursor_shape = -1;  // show it at once when the pointer is over the gadget
        detail::update_cursor();
    } else if (attribute == kAttributeClipMouse) {
        g->clip_mouse = value != 0;
        if (!g->clip_mouse && r.translator.captured() == gadget) {
            r.translator.release_capture(gadget);
            if (auto* w = detail::find_window(g->window); w && detail::backend_of(*w))
                detail::backend_of(*w)->confine_pointer(*w, 0, 0, 0, 0);
        }
    }
}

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
    const Point origin{detail::logical(*w, device_origin.x), detail::logical(*w, device_origin.y)};
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    rect.left = clamp32(origin.x + g->x);
    rect.top = clamp32(origin.y + g->y);
    rect.right = clamp32(origin.x + g->x + g->width);
    rect.bottom = clamp32(origin.y + g->y + g->height);
    return true;
}

Point pointer_position() { return rt().pointer; }

void present() { detail::flush_presents(); }

std::int64_t wait_event(std::int64_t timeout_ms) {
    auto& r = rt();
    if (!r.backend) return 0;
    // Work put off to this moment (the end of a Return's pressed flash) runs
    // first, so that what it draws goes out with the rest.
    detail::run_due_deferred();
    detail::run_ready_watches();
    // What the program drew since it last came here reaches the screen now,
    // in one present a window.
    detail::flush_presents();
    const bool can_block = r.backend->capabilities().keeps_time;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(timeout_ms, 0));
    while (r.queue.empty()) {
        if (!can_block || detail::take_wake()) break;
        std::int64_t wait = -1;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            wait = std::max<std::int64_t>(left, 0);
        }
        // Work waiting for the clock wakes the wait when due (the virtual
        // clock of the test driver moves only when told: no wait for it).
        const std::int64_t due = detail::virtual_clock() ? -1 : detail::ms_to_next_deferred();
        const bool deferred_first = due >= 0 && (wait < 0 || due < wait);
        if (deferred_first) wait = due;
        r.backend->pump(wait);
        if (detail::take_wake()) break;
        // A watched descriptor woke the wait: its work runs, the wait goes on.
        if (detail::run_ready_watches()) detail::flush_presents();
        if (deferred_first && r.queue.empty()) {
            detail::run_due_deferred();
            detail::flush_presents();
        }
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline) break;
    }
    if (r.queue.empty()) {
        r.current = Event{};
        return 0;
    }
    r.current = r.queue.front();
    r.queue.pop_front();
    if (r.current.code == kEventGadget)
        r.current_gadget = r.current.gadget;
    else if (r.current.code != kEventLeftButtonUp && r.current.code != kEventNonClientMove &&
             r.current.code != kEventKeyDown && r.current.code != kEventKeyUp &&
             r.current.code != kEventGamepadDown && r.current.code != kEventGamepadUp)
        r.current_gadget = 0;
    return r.current.code;
}

Number event_gadget() { return rt().current_gadget; }
std::int64_t event_type() {
    const std::int64_t code = rt().current.code;
    return code == kEventGadget || code == kEventKeyDown || code == kEventKeyUp || code == kEventGamepadDown ||
                   code == kEventGamepadUp
               ? rt().current.type
               : 0;
}
Number event_window() { return rt().current.window; }

void pause(std::int64_t ms) {
    auto& r = rt();
    if (!r.backend || !r.backend->capabilities().keeps_time || ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(ms, 10000)));
}


void debug(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

// ---------------------------------------------------------------- program-owned windows
// Hosts, several windows, sizes, background colours and the wake-up.
namespace detail {
namespace {
std::atomic<Backend*> published_backend{nullptr};
std::atomic<void (*)()> host_wake_hook{nullptr};
std::mutex wake_handler_lock;
void (*wake_handler)(void*) = nullptr;
void* wake_handler_data = nullptr;
std::mutex wake_lock;
std::condition_variable wake_signal;
bool woken = false;  // guarded by wake_lock
bool nudged = false;  // guarded by wake_lock: a watch is ready
}  // namespace

void publish_backend(Backend* backend) { published_backend.store(backend); }

Backend* backend_of(WindowRecord& window) {
    if (window.host) return window.host.get();
    return rt().backend.get();
}

std::string window_title(const WindowRecord& window) {
    const auto* host = dynamic_cast<const Host*>(window.host.get());
    return host ? host->title(window) : window.title;
}

Point window_screen_origin(WindowRecord& window) {
    Backend* b = backend_of(window);
    const Point device = b ? b->window_origin(window) : Point{};
    return Point{logical(window, device.x), logical(window, device.y)};
}

void set_host_wake_hook(void (*hook)()) { host_wake_hook.store(hook); }

bool take_wake() {
    std::lock_guard lock(wake_lock);
    const bool was = woken;
    woken = false;
    return was;
}

void sleep_until_wake(std::int64_t timeout_ms) {
    std::unique_lock lock(wake_lock);
    if (timeout_ms < 0)
        wake_signal.wait(lock, [] { return woken || nudged; });
    else
        wake_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms), [] { return woken || nudged; });
    nudged = false;
}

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
    close_window(window);
    auto rec = std::make_unique<WindowRecord>();
    rec->number = window;
    rec->width = width;
    rec->height = height;
    rec->frame = std::move(*frame);
    rec->host = std::move(host);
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
    ImageRecord old = std::move(w.frame);
    const std::int64_t old_width = old.width, old_height = old.height;
    w.frame = std::move(*frame);
    fill_frame(w, 0, 0, width, height, w.background);
    // Gadgets keep their place and their pixels, in the order they were made.
    std::vector<std::pair<std::uint64_t, const GadgetRecord*>> gadgets;
    for (const auto& [n, g] : rt().gadgets)
        if (g.window == w.number && !g.hidden) gadgets.emplace_back(rt().gadget_order.at(n), &g);
    std::sort(gadgets.begin(), gadgets.end());
    for (const auto& [order, g] : gadgets) {
        const std::int64_t x0 = std::max<std::int64_t>(w.device(g->x), 0), y0 = std::max<std::int64_t>(w.device(g->y), 0);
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

bool resize_window(WindowRecord& w, std::int64_t width, std::int64_t height) {
    width = std::clamp<std::int64_t>(width, 1, kMaxImageSide);
    height = std::clamp<std::int64_t>(height, 1, kMaxImageSide);
    if (width == w.width && height == w.height) return true;
    // The frame only grows: a window made smaller and then larger again
    // shows its canvases whole.
    const std::int64_t device_width = w.device(width), device_height = w.device(height);
    if (device_width > kMaxImageSide || device_height > kMaxImageSide) return false;
    const std::int64_t frame_width = std::max(device_width, w.frame.width);
    const std::int64_t frame_height = std::max(device_height, w.frame.height);
    if ((frame_width != w.frame.width || frame_height != w.frame.height) && !rebuild_frame(w, frame_width, frame_height))
        return false;
    w.width = width;
    w.height = height;
    mark_dirty(w, 0, 0, width, height);
    rt().queue.push_back(Event{kEventSizeWindow, w.number, -1, 0});
    return true;
}

void repaint_background(WindowRecord& w) { rebuild_frame(w, w.frame.width, w.frame.height); }

std::int64_t canvas_at(Number window, std::int32_t x, std::int32_t y) { return rt().scene.canvas_at(window, x, y); }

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
    const bool changed = w->background != (colour & 0xFFFFFF);
    w->background = colour & 0xFFFFFF;
    detail::repaint_background(*w);
    if (changed) detail::tell_observers_recoloured(window);
}

std::uint32_t window_color(Number window) {
    auto* w = detail::find_window(window);
    return w ? w->background : 0;
}

bool window_active(Number window) {
    auto* w = detail::find_window(window);
    return w && w->active;
}

std::int64_t poll_event() { return wait_event(0); }

namespace detail {
namespace {
// Ends the event thread's wait, its own or the program's: `as_wake` makes
// wait_event return 0 (wake()); otherwise the wait only runs the ready
// watches and goes on.
void end_wait(bool as_wake) {
    {
        std::lock_guard lock(wake_lock);
        (as_wake ? woken : nudged) = true;
    }
    wake_signal.notify_all();
    if (Backend* b = published_backend.load()) b->wake();
    if (auto hook = host_wake_hook.load()) hook();
    void (*handler)(void*) = nullptr;
    void* data = nullptr;
    {
        std::lock_guard lock(wake_handler_lock);
        handler = wake_handler;
        data = wake_handler_data;
    }
    if (handler) handler(data);
}
}  // namespace

void nudge_event_thread() { end_wait(false); }
}  // namespace detail

void wake() { detail::end_wait(true); }

void set_wake_handler(void (*handler)(void*), void* data) {
    std::lock_guard lock(detail::wake_handler_lock);
    detail::wake_handler = handler;
    detail::wake_handler_data = data;
}


}  // namespace bouton::platform
