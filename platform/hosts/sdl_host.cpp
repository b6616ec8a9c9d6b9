// The SDL2 host: a program's own SDL_Window as a runtime window. Platform
// half: SDL events in (handle_event), pointer shapes out. Renderer half:
// the dirty rectangles of the frame copied into the window surface or
// uploaded into a streaming texture.
//
// SDL belongs to the program here: nothing in this file initialises or
// quits it, installs handlers, or takes events from SDL's queue.
#include <bouton/sdl.h>
#include "backend.h"
#include "draw/coverage.h"
#include "frames.h"
#include "backends/sdl_input.h"
#include "backends/sdl_keys.h"
#include "backends/sdl_system.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_map>
#include <vector>

namespace bouton::platform::detail {
namespace {

// SDL user event type for wakes, 0 until the first attach registers one. While it is 0, push_wake
// does nothing and handle_event matches no type.
std::atomic<Uint32> wake_type{0};

// Posts an empty event of that type so the program's SDL wait returns; handle_event consumes it.
void push_wake() {
    const Uint32 type = wake_type.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

class SdlHost final : public Host {
public:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null: the window surface
    SDL_Texture* texture = nullptr;
    // Byte order of the streaming texture, set by make_texture; used only on the renderer path.
    PixelOrder order = PixelOrder::BGRA;
    Number number = -1;
    // Whether last_x and last_y hold a real position. Cleared when the pointer leaves, so the
    // wheel then goes nowhere and the next button sends a move first.
    bool has_last = false;
    std::int32_t last_x = 0, last_y = 0;
    // -1 until set_cursor first stores a shape.
    std::int64_t shape = -1;
    std::vector<SDL_Rect> shown;  // the rectangles of a surface update
    bool blending = false;        // the texture blends (the frame has an alpha plane)

    ~SdlHost() override { drop_texture(); }

    void drop_texture() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
    }

    // A texture of the window's size in a byte order the renderer takes
    // directly when it can.
    bool make_texture(std::int64_t width, std::int64_t height, std::string& reason) {
        drop_texture();
        // Keeps ARGB8888 unless the renderer lists ABGR8888 before it. The first of the two found
        // decides; if neither is listed, or the info query fails, ARGB8888 stays.
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // bytes B, G, R, A
        order = PixelOrder::BGRA;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
                if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) break;
                if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) {  // bytes R, G, B, A
                    format = SDL_PIXELFORMAT_ABGR8888;
                    order = PixelOrder::RGBA;
                    break;
                }
            }
        }
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, static_cast<int>(width),
                                    static_cast<int>(height));
        if (!texture) {
            reason = std::string("cannot create a streaming texture: ") + SDL_GetError();
            return false;
        }
        // Starts opaque; flush turns blending on once the frame has an alpha plane.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        blending = false;
        return true;
    }

    Point window_origin(const WindowRecord&) override {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        return Point{x, y};
    }

    std::string title(const WindowRecord&) const override {
        const char* t = SDL_GetWindowTitle(window);
        return t ? t : "";
    }

    void set_cursor(WindowRecord&, std::int64_t new_shape) override {
        if (new_shape == shape) return;
        // System cursors are created lazily, one per shape, and kept for good, shared by every SDL
        // host.
        static std::array<SDL_Cursor*, 11> cursors{};
        static constexpr std::array<SDL_SystemCursor, 11> kShapes = {
            SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
            SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_WAIT,      SDL_SYSTEM_CURSOR_NO,
            SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_SIZENS,
            SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE,
        };
        // Leaving the invisible shape shows the cursor again before the new shape is applied.
        if (shape == kCursorInvisible) SDL_ShowCursor(SDL_ENABLE);
        shape = new_shape;
        if (new_shape == kCursorInvisible) {
            SDL_ShowCursor(SDL_DISABLE);
        } else if (new_shape == kCursorDefault) {
            SDL_SetCursor(SDL_GetDefaultCursor());
        } else if (new_shape > 0 && new_shape < kCursorInvisible) {
            auto& c = cursors[static_cast<std::size_t>(new_shape)];
            if (!c) c = SDL_CreateSystemCursor(kShapes[static_cast<std::size_t>(new_shape)]);
            if (c) SDL_SetCursor(c);
        }
    }

    void confine_pointer(WindowRecord&, std::int64_t x, std::int64_t y, std::int64_t width,
                         std::int64_t height) override {
        // A zero or negative size lifts the confinement.
        if (width <= 0 || height <= 0) {
            SDL_SetWindowMouseRect(window, nullptr);
            return;
        }
        const SDL_Rect rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
        SDL_SetWindowMouseRect(window, &rect);
    }

    void close_window(WindowRecord&) override;

    // Returns the number of dirty rectangles there were. The list is cleared even when some could
    // not be written.
    std::size_t flush(WindowRecord& w) {
        if (w.dirty.empty()) return 0;
        const std::size_t count = w.dirty.size();
        if (renderer) {
            for (const Rect& r : w.dirty) {
                const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
                void* pixels = nullptr;
                int pitch = 0;
                // A rectangle is skipped when there is no texture or locking fails.
                if (!texture || SDL_LockTexture(texture, &area, &pixels, &pitch) != 0) continue;
                copy_frame_rect(w, r, static_cast<std::uint8_t*>(pixels), pitch, order);
                // Writes the frame's alpha into the locked pixels after the colour copy.
                apply_frame_alpha(w, r, static_cast<std::uint8_t*>(pixels), pitch, order);
                SDL_UnlockTexture(texture);
            }
            // Rounded buttons' corners show the program's scene.
            if (!w.frame.alpha.empty() && !blending) blending = SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) == 0;
        } else {
            flush_surface(w);
        }
        w.dirty.clear();
        return count;
    }

private:
    void flush_surface(WindowRecord& w) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        const bool lock = SDL_MUSTLOCK(surface);
        // If locking fails, nothing is copied, and flush still clears the dirty list.
        if (lock && SDL_LockSurface(surface) != 0) return;
        const Uint32 format = surface->format->format;
        const int bpp = surface->format->BytesPerPixel;
        shown.clear();  // storage kept from call to call
        for (Rect r : w.dirty) {
            // Only right and bottom are clipped, to the surface's current size; a rectangle left
            // empty is skipped.
            r.right = std::min(r.right, surface->w);
            r.bottom = std::min(r.bottom, surface->h);
            if (r.left >= r.right || r.top >= r.bottom) continue;
            auto* out = static_cast<std::uint8_t*>(surface->pixels) + r.top * surface->pitch + r.left * bpp;
            // These formats take the frame's bytes in BGRA or RGBA order with the fourth byte 255.
            // Any other format goes through SDL_ConvertPixels from packed RGB24.
            if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
                copy_frame_rect(w, r, out, surface->pitch, PixelOrder::BGRA);
            } else if (format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888) {
                copy_frame_rect(w, r, out, surface->pitch, PixelOrder::RGBA);
            } else {
                const std::int64_t pitch = w.frame.pitch();
                SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_RGB24,
                                  w.frame.pixels.get() + r.top * pitch + r.left * 3, static_cast<int>(pitch),
                                  format, out, surface->pitch);
            }
            shown.push_back(SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
        if (lock) SDL_UnlockSurface(surface);
        // Only the rectangles actually written are shown.
        if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size()));
    }
};

// SDL window id -> the host attached to it.
std::unordered_map<Uint32, SdlHost*>& hosts() {
    // Raw pointers keyed by SDL window id. close_window erases them, and host_for confirms each
    // before use.
    static std::unordered_map<Uint32, SdlHost*> map;
    return map;
}

void SdlHost::close_window(WindowRecord&) {
    SDL_SetWindowMouseRect(window, nullptr);
    auto it = hosts().find(SDL_GetWindowID(window));
    // Erased only if it still names this host, so an entry of another host for the same SDL window
    // id stays.
    if (it != hosts().end() && it->second == this) hosts().erase(it);
    drop_texture();
}

// The host and its runtime window for a runtime number, when it is an SDL one.
SdlHost* sdl_host(Number window, WindowRecord** record = nullptr) {
    WindowRecord* w = find_window(window);
    if (!w) return nullptr;
    auto* host = dynamic_cast<SdlHost*>(w->host.get());
    if (host && record) *record = w;
    return host;
}

// The host is returned only while the runtime window under its number still holds that very host.
SdlHost* host_for(Uint32 id, WindowRecord** record) {
    auto it = hosts().find(id);
    if (it == hosts().end()) return nullptr;
    SdlHost* host = sdl_host(it->second->number, record);
    return host == it->second ? host : nullptr;
}

bool attach(Number number, SDL_Window* window, SDL_Renderer* renderer, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!window) return fail("no SDL window");
    int width = 0, height = 0;
    // With a renderer, the size is its output size in pixels, which can differ from the window
    // size SDL reports.
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &width, &height);
    else
        SDL_GetWindowSize(window, &width, &height);
    if (width < 1 || height < 1) return fail("the SDL window has no size");
    auto host = std::make_shared<SdlHost>();
    host->window = window;
    host->renderer = renderer;
    host->number = number;
    std::string why;
    // The texture is made before anything is attached, so a failure leaves no trace.
    if (renderer && !host->make_texture(width, height, why)) return fail(why);
    // A window attached under another number first leaves it.
    if (WindowRecord* old = nullptr; host_for(SDL_GetWindowID(window), &old) && old) close_window(old->number);
    if (!attach_window(number, width, height, host, reason)) return false;
    // Mapped only after attach_window succeeds, so events never reach a half-attached host.
    hosts()[SDL_GetWindowID(window)] = host.get();
    // What screen readers need of the window: its name readable and its
    // program findable (X11), and whether it has the keyboard already.
    mend_window_identity(window);
    if (SDL_GetKeyboardFocus() == window) set_window_active(number, true);
    // Registered once. SDL_RegisterEvents returns (Uint32)-1 when it has no types left, and wakes
    // then stay off.
    if (wake_type.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) wake_type.store(type);
    }
    set_host_wake_hook(push_wake);
    return true;
}

bool feed_pointer(SdlHost& host, WindowRecord& w, RawInput::Kind kind, std::int32_t x, std::int32_t y,
                  int button = 1) {
    bool taken = false;
    // A button or wheel at a point not yet reported first feeds a Move there, recording it.
    // Example: no motion yet, a click at (5,7) feeds Move (5,7), then ButtonDown. The result is
    // true if either feed was taken.
    if (kind != RawInput::Move && (!host.has_last || host.last_x != x || host.last_y != y))
        taken = feed_pointer(host, w, RawInput::Move, x, y);
    if (kind == RawInput::Move) {
        host.has_last = true;
        host.last_x = x;
        host.last_y = y;
    }
    // Feeding may close windows (it should not, but stay safe).
    if (!find_window(host.number)) return taken;
    return feed_input(RawInput{kind, w.number, x, y, button}) || taken;
}

// The attached window controllers speak to: the one with SDL's keyboard;
// when SDL gives the keyboard to no window (a video driver without focus),
// the lowest numbered attached window. -1 when another window of the
// program has the keyboard.
Number keyboard_window() {
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) {
        WindowRecord* w = nullptr;
        // Focus on a window that is not attached here gives -1, so controller input then reaches
        // no window.
        return host_for(SDL_GetWindowID(focus), &w) ? w->number : -1;
    }
    Number lowest = -1;
    // unordered_map order is arbitrary, so the lowest number is searched for.
    for (const auto& [id, host] : hosts()) {
        WindowRecord* w = nullptr;
        if (host_for(id, &w) && (lowest < 0 || w->number < lowest)) lowest = w->number;
    }
    return lowest;
}

// A finger's event: the window it went down in while it is down, else the
// attached window under it.
bool feed_finger(const SDL_Event& event) {
    WindowRecord* w = nullptr;
    SdlHost* host = nullptr;
    const Number down = touch_window(static_cast<std::int64_t>(event.tfinger.touchId),
                                     static_cast<std::int64_t>(event.tfinger.fingerId));
    // A finger already down stays with its window; otherwise the event's window decides.
    if (down >= 0)
        host = sdl_host(down, &w);
    else
        host = host_for(event.tfinger.windowID, &w);
    if (!host) return false;
    const auto input = touch_input(event, w->number, w->width, w->height);
    if (!input) return false;
    bool taken = false;
    // An Up is preceded by a Move to the same point, so the lift position is known first. Only the
    // last feed decides the result.
    if (input->kind == RawTouch::Up) {
        RawTouch there = *input;
        there.kind = RawTouch::Move;
        feed_touch(there);
    }
    feed_touch(*input, &taken);
    return taken;
}

}  // namespace
}  // namespace bouton::platform::detail

namespace bouton::sdl {

using namespace platform::detail;
using platform::RawInput;
using platform::RawKey;
using namespace platform;

bool attach_surface(Number window, SDL_Window* sdl_window, std::string* reason) {
    return platform::detail::attach(window, sdl_window, nullptr, reason);
}

bool attach_renderer(Number window, SDL_Window* sdl_window, SDL_Renderer* renderer, std::string* reason) {
    if (!renderer) {
        if (reason) *reason = "no SDL renderer";
        return false;
    }
    return platform::detail::attach(window, sdl_window, renderer, reason);
}

// true means the event was consumed and is not the program's.
bool handle_event(const SDL_Event& event) {
    const Uint32 wake = wake_type.load();
    // Wake events exist only to end the program's wait.
    if (wake != 0 && event.type == wake) return true;
    WindowRecord* w = nullptr;
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return feed_finger(event);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMOVED: {
        // -1 when another window of the program has the keyboard; the translator then records
        // presses without events.
        const Number window = keyboard_window();
        const auto input = pad_input(event, window);
        if (!input) return false;
        feed_pad(*input);
        // A and B are the buttons' when the window has any, as Space and
        // Escape are; the directions stay the program's too, as the arrows.
        const bool button_pad = input->kind == RawPad::ButtonDown || input->kind == RawPad::ButtonUp;
        return button_pad && window >= 0 && (input->button == kPadA || input->button == kPadB) &&
               !gadget_rects(window).empty();
    }
    case SDL_MOUSEMOTION: {
        // Mouse events made from touch are dropped because the finger events carry the touch.
        if (made_from_touch(event)) return false;
        SdlHost* host = host_for(event.motion.windowID, &w);
        return host && feed_pointer(*host, *w, RawInput::Move, event.motion.x, event.motion.y);
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (made_from_touch(event)) {
            // The finger events carry the touch; a made-up press over a
            // button is the buttons' all the same, so that the program does
            // not take it as its own click.
            SdlHost* host = host_for(event.button.windowID, &w);
            return host && canvas_at(w->number, event.button.x, event.button.y) >= 0;
        }
        // Other mouse buttons map to 0 and are dropped.
        const int button = event.button.button == SDL_BUTTON_LEFT     ? 1
                           : event.button.button == SDL_BUTTON_MIDDLE ? 2
                           : event.button.button == SDL_BUTTON_RIGHT  ? 3
                                                                      : 0;
        SdlHost* host = host_for(event.button.windowID, &w);
        if (!host || !button) return false;
        return feed_pointer(*host, *w, event.type == SDL_MOUSEBUTTONDOWN ? RawInput::ButtonDown : RawInput::ButtonUp,
                            event.button.x, event.button.y, button);
    }
    case SDL_MOUSEWHEEL: {
        if (made_from_touch(event)) return false;
        SdlHost* host = host_for(event.wheel.windowID, &w);
        // A wheel turned without a known position is dropped.
        if (!host || !host->has_last) return false;
        return feed_pointer(*host, *w, RawInput::Wheel, host->last_x, host->last_y);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SdlHost* host = host_for(event.key.windowID, &w);
        if (!host) return false;
        // An assistive technology hears of every key first; one it takes
        // is the program's no more either.
        KeyNotice notice = key_notice(event.key, w->number);
        notice.keycode = native_keycode(SDL_GetWindowFromID(event.key.windowID), notice.keysym);
        if (key_consumed(notice)) return true;
        // Looked up again after key_consumed; if the window is gone, the key goes no further.
        host = host_for(event.key.windowID, &w);
        const std::int64_t key = key_code(event.key.keysym.sym);
        if (!host || key == 0) return false;
        feed_key(RawKey{event.type == SDL_KEYDOWN ? RawKey::Down : RawKey::Up, w->number, key,
                        key_modifiers(event.key.keysym.mod)});
        // The keys the buttons act on are theirs when the window has any.
        const bool button_key = key == kKeyTab || key == kKeySpace || key == kKeyReturn ||
                                key == kKeyKeypadEnter || key == kKeyEscape || key == kKeyMenu ||
                                (key == kKeyF10 && (event.key.keysym.mod & KMOD_SHIFT));
        return button_key && !gadget_rects(w->number).empty();
    }
    case SDL_WINDOWEVENT: {
        SdlHost* host = host_for(event.window.windowID, &w);
        if (!host) return false;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            set_window_active(w->number, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            feed_key(RawKey{RawKey::KeyboardLost, w->number, 0, 0});
            set_window_active(w->number, false);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // Forgetting the position makes the next button re-send a move on re-entry.
            host->has_last = false;
            feed_input(RawInput{RawInput::LeaveWindow, w->number, 0, 0, 1});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            feed_input(RawInput{RawInput::CloseRequest, w->number, 0, 0, 1});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int width = 0, height = 0;
            if (host->renderer)
                SDL_GetRendererOutputSize(host->renderer, &width, &height);
            else
                SDL_GetWindowSize(host->window, &width, &height);
            // A bad or unchanged size leaves everything as it is.
            if (width < 1 || height < 1 || (width == w->width && height == w->height)) break;
            std::string why;
            // If no new texture can be made, the runtime window keeps its old size.
            if (host->renderer && !host->make_texture(width, height, why)) break;
            resize_window(*w, width, height);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            // On the surface path, an expose marks the whole window so the next update repaints
            // it.
            if (!host->renderer) mark_dirty(*w, 0, 0, w->width, w->height);
            break;
        default:
            break;
        }
        // Window events are always left for the program too.
        return false;
    }
    default:
        return false;
    }
}

// Returns the number of rectangles flushed, 0 for a window without an SDL host.
std::size_t update(Number window) {
    WindowRecord* w = nullptr;
    SdlHost* host = sdl_host(window, &w);
    return host ? host->flush(*w) : 0;
}

void invalidate(Number window) {
    WindowRecord* w = nullptr;
    if (sdl_host(window, &w)) mark_dirty(*w, 0, 0, w->width, w->height);
}

SDL_Texture* texture(Number window) {
    SdlHost* host = sdl_host(window);
    return host ? host->texture : nullptr;
}

// Flushes first so the texture is current, then copies only the gadget areas onto the renderer's
// target at the same positions. It needs a renderer and a texture.
void render_gadgets(Number window) {
    WindowRecord* w = nullptr;
    SdlHost* host = sdl_host(window, &w);
    if (!host || !host->renderer || !host->texture) return;
    host->flush(*w);
    for (const platform::Rect& r : gadget_rects(window)) {
        const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
        SDL_RenderCopy(host->renderer, host->texture, &area, &area);
    }
}

// 0 until an attach registers the type.
std::uint32_t wake_event_type() { return wake_type.load(); }

}  // namespace bouton::sdl
