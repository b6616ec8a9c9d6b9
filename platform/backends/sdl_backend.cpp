// The real backend: windows, presents and pointer input through SDL2.
//
// What differs between window systems sits behind SdlSystem (sdl_system.h):
// the X11 fast paths in sdl_x11.cpp, the portable behaviour (SDL's window
// surface, SDL_WaitEventTimeout) in sdl_system.cpp. Notes on SDL 2.26
// (measured, see the comments next to each use):
//  - the window surface is kept in software where the driver has a
//    framebuffer of its own (no OpenGL behind it);
//  - with no display SDL quietly falls back to an invisible driver; that is
//    refused unless SDL_VIDEODRIVER asks for it;
//  - pointer positions come from the events (SDL_GetGlobalMouseState lags
//    behind absolute moves), and mouse auto-capture stays on, so a drag out
//    of the window reports positions outside it and the release where it
//    happened;
//  - where SDL measures windows in points (Wayland, macOS), a window whose
//    scale is the output's is made high-DPI: SDL gives it a surface of
//    device pixels, and event coordinates are turned into those pixels;
//  - a touch comes as finger events (positions normalised to the window)
//    and, for the first finger, as mouse events SDL makes up from it (which
//    SDL_TOUCH_MOUSEID): only the finger events are taken;
//  - game controllers are opened as SDL announces them (it announces those
//    present at start-up too); SDL delivers their events only while one of
//    the program's windows has the keyboard, and reads them only when it is
//    pumped: while a controller is open a wait pumps every few
//    milliseconds; with none, an idle wait sleeps, and a controller
//    plugged in meanwhile is noticed at the next event.
//
// What SDL2 cannot do on X11: choose the minimise box or drop the maximise
// box of a decorated window. The window is created non-resizable, which
// removes maximising under most window managers; kWindowMinimize is
// therefore not used, and every window is decorated (title bar and close
// box) whatever its flags.
#include "backend.h"
#include "scale.h"
#include "sdl_input.h"
#include "sdl_keys.h"
#include "sdl_system.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace bouton::platform::detail {
namespace {

// ------------------------------------------------------------- helpers

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// Whether this SDL was built with one of the two video drivers.
bool sdl_has_driver(const char* a, const char* b) {
    for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver && (std::strcmp(driver, a) == 0 || std::strcmp(driver, b) == 0)) return true;
    }
    return false;
}

bool is_fallback_driver(const char* driver) {
    if (!driver) return true;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

void set_hints() {
    // Software window surface: with acceleration SDL renders the surface
    // through (software) OpenGL: 6 threads, ~100 MB, 300 ms to start, and
    // every update repaints the whole window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Do not ask a compositor to step aside, and do not stop the screen saver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Drags out of the window keep reporting (outside coordinates, release
    // where it happened, no leave until the release).
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The click that activates a window is a click like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Ctrl-C and SIGTERM keep their usual meaning (SDL would turn them into
    // an SDL_QUIT event the runtime has no use for).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Close requests are reported per window; no extra SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

int clamp_int(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

constexpr std::int64_t kHiddenShape = kCursorInvisible;  // 11


struct NativeWindow {
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    std::int64_t shape = 0;  // shape to show while the pointer is over it
    bool has_last = false;   // last position fed as a Move
    std::int32_t last_x = 0, last_y = 0;
    bool shown = false;      // mapped by its first present
    int pixels_per_point = 1;  // SDL's window coordinates to the frame's pixels
    std::unique_ptr<SdlPresenter> presenter;  // nullptr: through SDL's window surface
};

// Converts a rectangle of a 24-bit frame into the window surface's format.
void copy_to_surface(const ImageRecord& frame, SDL_Surface* surface, std::int64_t x0, std::int64_t y0,
                     std::int64_t x1, std::int64_t y1) {
    const int bpp = surface->format->BytesPerPixel;
    const std::int64_t src_pitch = frame.pitch();
    const std::uint8_t* src = frame.pixels.get() + y0 * src_pitch + x0 * 3;
    auto* dst = static_cast<std::uint8_t*>(surface->pixels) + y0 * surface->pitch + x0 * bpp;
    const int w = static_cast<int>(x1 - x0);
    const int h = static_cast<int>(y1 - y0);
    const SDL_PixelFormat* f = surface->format;
    if (bpp == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0) {
        // The usual case (XRGB8888 and friends): direct conversion.
        const Uint32 alpha = f->Amask;
        for (int row = 0; row < h; ++row) {
            const std::uint8_t* s = src + row * src_pitch;
            auto* d = reinterpret_cast<Uint32*>(dst + static_cast<std::int64_t>(row) * surface->pitch);
            for (int col = 0; col < w; ++col, s += 3)
                d[col] = (Uint32{s[0]} << f->Rshift) | (Uint32{s[1]} << f->Gshift) | (Uint32{s[2]} << f->Bshift) |
                         alpha;
        }
    } else {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB24, src, static_cast<int>(src_pitch), f->format, dst,
                          surface->pitch);
    }
}

NativeWindow* native_of(const WindowRecord& record) {
    return static_cast<NativeWindow*>(record.native);
}

// ------------------------------------------------------------- backend

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
        if (!started_) return;  // start() failed and cleaned up after itself
        // Windows still open (the core normally closes them first). Only our
        // own list is used: at exit without shutdown() the core's records
        // may already be destroyed.
        for (auto& [id, entry] : ids_) {
            entry.native->presenter.reset();
            if (entry.native->window) SDL_DestroyWindow(entry.native->window);
            delete entry.native;
        }
        ids_.clear();
        close_tooltip();
        for (SDL_Cursor*& cursor : cursors_) {
            if (cursor) SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        pads_.clear();
        waiter_.reset();
        system_->before_quit();
        SDL_Quit();
        system_->after_quit();
    }

    bool start(std::string& reason) {
        const char* requested = env("SDL_VIDEODRIVER");
        const char* display = env("DISPLAY");
        const char* wayland = env("WAYLAND_DISPLAY");
        // SDL's desktop drivers of Unix find their display in the
        // environment; without any, SDL would quietly pick an invisible one.
        if (!requested && !display && !wayland && sdl_has_driver("x11", "wayland")) {
            reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
            return false;
        }
        // With only an X display in sight, ask SDL for X11 alone: it then
        // fails plainly when the server does not answer, instead of trying
        // Wayland (noise on stderr) and falling back to an invisible driver.
        // (An SDL without X11, as on Windows, keeps its own driver even where
        // DISPLAY is set, as under Wine.)
        const bool x11_only = !requested && display && !wayland && sdl_has_driver("x11", "x11");
        system_ = make_sdl_system();
        std::string error;
        constexpr int kAttempts = 5;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (attempt > 0) SDL_Delay(50u * static_cast<Uint32>(attempt));
            set_hints();
            if (x11_only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (system_->init_video() != 0) {
                // A new X connection is now and then refused: try again.
                error = SDL_GetError();
                SDL_Quit();
                continue;
            }
            const char* driver = SDL_GetCurrentVideoDriver();
            if (!requested && is_fallback_driver(driver)) {
                // SDL could not reach the display and chose an invisible
                // driver instead.
                // (SDL's error text is stale here.)
                error = std::string("SDL fell back to its invisible \"") +
                        (driver ? driver : "?") + "\" video driver";
                SDL_Quit();
                continue;
            }
            system_->started(driver);
            // No text input (key events need none); this also keeps input
            // methods from being set up on every window.
            SDL_StopTextInput();
            Uint32 wake_type = SDL_RegisterEvents(1);
            if (wake_type == static_cast<Uint32>(-1)) wake_type = 0;
            waiter_ = system_->make_waiter(wake_type);
            published_waiter_ = waiter_.get();
            started_ = true;
            return true;
        }
        if (error.empty()) error = "unknown SDL error";
        error = system_->explain_failure(error);
        system_.reset();
        if (display && (!wayland || x11_only))
            reason = std::string("cannot connect to display ") + display + ": " + error;
        else if (wayland && !requested)
            reason = std::string("cannot connect to Wayland display ") + wayland + ": " + error;
        else
            reason = "cannot start SDL video: " + error;
        return false;
    }

    std::string name() const override { return "sdl"; }
    BackendCapabilities capabilities() const override { return {.shows_pictures = true, .keeps_time = true}; }

    void wake() override {
        if (SdlWaiter* waiter = published_waiter_.load()) waiter->wake();
    }

    bool open_window(WindowRecord& record, std::int64_t x, std::int64_t y,
                     std::string& reason) override {
        if (record.native) close_window(record);
        int width = clamp_int(std::max<std::int64_t>(record.frame.width, 1));  // device pixels
        int height = clamp_int(std::max<std::int64_t>(record.frame.height, 1));
        // A window at the output's own scale, where SDL counts in points: a
        // high-DPI window of the logical size, whose surface SDL makes in
        // device pixels (the compositor then shows it unscaled).
        Uint32 high_dpi = 0;
        if (!system_->sizes_in_pixels() && record.scale > 1 && record.scale == output_scale()) {
            high_dpi = SDL_WINDOW_ALLOW_HIGHDPI;
            width = clamp_int(std::max<std::int64_t>(record.width, 1));
            height = clamp_int(std::max<std::int64_t>(record.height, 1));
        }
        const bool centred = (record.flags & kWindowCentered) != 0;
        const int px = centred ? SDL_WINDOWPOS_CENTERED : clamp_int(x);
        const int py = centred ? SDL_WINDOWPOS_CENTERED : clamp_int(y);
        const Uint32 resizable = (record.flags & kWindowResizable) ? SDL_WINDOW_RESIZABLE : 0;
        SDL_Window* window =
            SDL_CreateWindow(record.title.c_str(), px, py, width, height, SDL_WINDOW_HIDDEN | resizable | high_dpi);
        if (!window) {
            reason = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        system_->created(window);
        auto* native = new NativeWindow;
        native->window = window;
        native->id = SDL_GetWindowID(window);
        if (high_dpi) native->pixels_per_point = pixels_per_point(window);
        if (native->pixels_per_point > 1) {
            native->presenter = make_renderer_presenter(window, reason);
            if (!native->presenter) {
                SDL_DestroyWindow(window);
                delete native;
                return false;
            }
        } else {
            native->presenter = system_->make_presenter(window);
        }
        record.native = native;
        ids_[native->id] = Entry{record.number, native};
        // Stays hidden until the core's first present gives it a complete
        // picture; its pointer shape is set then too.
        return true;
    }

    void close_window(WindowRecord& record) override {
        NativeWindow* native = native_of(record);
        if (!native) return;
        ids_.erase(native->id);
        native->presenter.reset();
        if (native->window) {
            SDL_SetWindowMouseRect(native->window, nullptr);
            SDL_DestroyWindow(native->window);
        }
        delete native;
        record.native = nullptr;
    }

    void present(WindowRecord& record, const Rect* rects, std::size_t count) override {
        NativeWindow* native = native_of(record);
        if (!native || !native->window || count == 0) return;
        if (!record.frame.pixels || record.frame.depth != 24) return;
        // The window is still hidden: draw its whole picture, then map it
        // with that picture, so that nothing incomplete is ever on screen.
        const bool first = !native->shown;
        const Rect whole{0, 0, static_cast<std::int32_t>(std::min<std::int64_t>(record.frame.width, INT32_MAX)),
                         static_cast<std::int32_t>(std::min<std::int64_t>(record.frame.height, INT32_MAX))};
        if (first) {
            rects = &whole;
            count = 1;
        }
        if (native->presenter) {
            native->shown = true;
            native->presenter->present(record.frame, rects, count, first);
        } else {
            present_surface(record, *native, rects, count, first);
        }
        // Loading the pointer shape takes over a millisecond (a cursor theme
        // read from disk): done once the picture is on screen, before the
        // pointer can be over the window.
        if (first) arrow_for_new_window();
    }

    void present_surface(const WindowRecord& record, NativeWindow& native, const Rect* rects, std::size_t count,
                         bool first) {
        SDL_Surface* surface = SDL_GetWindowSurface(native.window);
        if (!surface) return;
        const bool lock = SDL_MUSTLOCK(surface);
        if (lock && SDL_LockSurface(surface) != 0) return;
        update_rects_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t x0 = std::max<std::int64_t>(rects[i].left, 0);
            const std::int64_t y0 = std::max<std::int64_t>(rects[i].top, 0);
            const std::int64_t x1 = std::min<std::int64_t>({rects[i].right, record.frame.width, surface->w});
            const std::int64_t y1 = std::min<std::int64_t>({rects[i].bottom, record.frame.height, surface->h});
            if (x0 >= x1 || y0 >= y1) continue;
            copy_to_surface(record.frame, surface, x0, y0, x1, y1);
            update_rects_.push_back(SDL_Rect{static_cast<int>(x0), static_cast<int>(y0),
                                             static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
        }
        if (lock) SDL_UnlockSurface(surface);
        if (first) {
            native.shown = true;
            system_->show(native.window, surface);
        }
        if (!update_rects_.empty())
            SDL_UpdateWindowSurfaceRects(native.window, update_rects_.data(),
                                         static_cast<int>(update_rects_.size()));
    }

    void set_cursor(WindowRecord& record, std::int64_t shape) override {
        NativeWindow* native = native_of(record);
        if (!native || shape < 0 || shape > kHiddenShape) return;
        native->shape = shape;
        // Applied when the loop next waits, after the pictures of the same
        // turn: the button's new look reaches the screen first.
        if (SDL_GetMouseFocus() == native->window) pending_shape_ = shape;
    }

    void confine_pointer(WindowRecord& record, std::int64_t x, std::int64_t y,
                         std::int64_t width, std::int64_t height) override {
        NativeWindow* native = native_of(record);
        if (!native || !native->window) return;
        if (width <= 0 || height <= 0) {
            SDL_SetWindowMouseRect(native->window, nullptr);
            return;
        }
        // Logical pixels to SDL's window coordinates.
        const double to_points = record.scale / native->pixels_per_point;
        const auto points = [&](std::int64_t v) { return clamp_int(std::llround(static_cast<double>(v) * to_points)); };
        SDL_Rect rect{points(x), points(y), points(width), points(height)};
        SDL_SetWindowMouseRect(native->window, &rect);
    }

    // BOUTON_SCALE; where SDL counts in points, the output's scale; then
    // GDK_SCALE, the desktop's dpi setting and the display's dpi as SDL
    // reports it.
    double display_scale() override {
        const double output = system_->sizes_in_pixels() ? 0 : output_scale();
        float ddpi = 0, hdpi = 0, vdpi = 0;
        if (output == 0 && SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) hdpi = 0;
        return environment_scale(hdpi, true, output);
    }

    Point window_origin(const WindowRecord& record) override {
        const NativeWindow* native = native_of(record);
        if (!native || !native->window) return {};
        int x = 0, y = 0;
        SDL_GetWindowPosition(native->window, &x, &y);
        return Point{x, y};
    }

    void pump(std::int64_t timeout_ms) override {
        if (pending_shape_ >= 0) {
            apply_shape(pending_shape_);
            pending_shape_ = -1;
        }
        // Game controllers, where SDL can reach them, once the first
        // picture is out (the first wait comes after it): looking for them
        // takes time start-up has better use for. Without them the runtime
        // goes on with the keyboard and the pointer.
        if (!pads_started_) {
            pads_started_ = true;
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
        fed_ = false;
        SDL_Event event;
        const Uint64 start = SDL_GetTicks64();
        for (;;) {
            while (SDL_PollEvent(&event)) handle(event);
            // Events that give no input (exposure, focus...) do not end the
            // wait: the core asked for input.
            if (fed_ || timeout_ms == 0) return;
            std::int64_t left = -1;
            if (timeout_ms > 0) {
                const Uint64 elapsed = SDL_GetTicks64() - start;
                if (elapsed >= static_cast<Uint64>(timeout_ms)) return;
                left = timeout_ms - static_cast<std::int64_t>(elapsed);
            }
            // Controllers speak through no descriptor the wait watches: SDL
            // reads them when it is pumped, which the wait does often while
            // one is open. With none open the wait sleeps until input: one
            // plugged in meanwhile is opened at the next event.
            if (!pads_.empty() && (left < 0 || left > kPadPollMs)) left = kPadPollMs;
            event.type = 0;
            switch (waiter_->wait(left, event)) {
            case SdlWaiter::Woken:
                fed_ = true;  // wake(): the wait ends, with what is queued taken first
                break;
            case SdlWaiter::Event:
                if (event.type != 0) handle(event);
                break;
            case SdlWaiter::Timeout:
                break;
            }
        }
    }

    // The tooltip: an SDL tooltip window (override-redirect under X11, so
    // that no window manager frames, places or focuses it; not in the
    // taskbar), shown where the core placed it, its picture copied once.
    void show_tooltip(WindowRecord& owner, const ImageRecord& picture, const Rect& bounds) override {
        close_tooltip();
        const NativeWindow* native = native_of(owner);
        if (!native || !native->window) return;
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(native->window, &wx, &wy);
        const double to_points = owner.scale / native->pixels_per_point;
        const int x = wx + static_cast<int>(std::lround(bounds.left * to_points));
        const int y = wy + static_cast<int>(std::lround(bounds.top * to_points));
        const int w = std::max(1, static_cast<int>(picture.width / native->pixels_per_point));
        const int h = std::max(1, static_cast<int>(picture.height / native->pixels_per_point));
        tooltip_ = SDL_CreateWindow("", x, y, w, h,
                                    SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
                                        SDL_WINDOW_HIDDEN);
        if (!tooltip_) return;
        tooltip_id_ = SDL_GetWindowID(tooltip_);
        tooltip_picture_ = &picture;
        SDL_ShowWindow(tooltip_);
        draw_tooltip();
    }

    void hide_tooltip(WindowRecord&, const Rect&) override { close_tooltip(); }

    Rect tooltip_area(const WindowRecord& window) override {
        const NativeWindow* native = native_of(window);
        SDL_Rect usable{};
        if (!native || !native->window ||
            SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(native->window)), &usable) != 0)
            return Backend::tooltip_area(window);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(native->window, &wx, &wy);
        // Points to the window's logical pixels.
        const double to_logical = native->pixels_per_point / window.scale;
        auto logical = [&](int v) { return static_cast<std::int32_t>(std::floor(v * to_logical)); };
        return Rect{logical(usable.x - wx), logical(usable.y - wy), logical(usable.x + usable.w - wx),
                    logical(usable.y + usable.h - wy)};
    }

private:
    void draw_tooltip() {
        if (!tooltip_ || !tooltip_picture_) return;
        SDL_Surface* surface = SDL_GetWindowSurface(tooltip_);
        if (!surface) return;
        copy_to_surface(*tooltip_picture_, surface, 0, 0, std::min<std::int64_t>(tooltip_picture_->width, surface->w),
                        std::min<std::int64_t>(tooltip_picture_->height, surface->h));
        SDL_UpdateWindowSurface(tooltip_);
    }

    void close_tooltip() {
        if (tooltip_) SDL_DestroyWindow(tooltip_);
        tooltip_ = nullptr;
        tooltip_id_ = 0;
        tooltip_picture_ = nullptr;
    }

    SDL_Cursor* system_cursor(std::int64_t shape) {
        static constexpr std::array<SDL_SystemCursor, 11> kShapes = {
            SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
            SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_WAIT,      SDL_SYSTEM_CURSOR_NO,
            SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_SIZENS,
            SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENWSE,
        };
        if (shape < 0 || shape >= static_cast<std::int64_t>(kShapes.size())) return nullptr;
        SDL_Cursor*& cursor = cursors_[static_cast<std::size_t>(shape)];
        if (!cursor) cursor = SDL_CreateSystemCursor(kShapes[static_cast<std::size_t>(shape)]);
        return cursor;
    }

    // Without a window manager a window would show X's root cursor (a
    // cross): set the arrow explicitly. SDL_SetCursor defines the cursor on
    // every SDL window, the new one included. A hidden pointer is shown
    // again until the next enter decides.
    void arrow_for_new_window() {
        if (applied_shape_ == kHiddenShape) SDL_ShowCursor(SDL_ENABLE);
        const std::int64_t shape =
            (applied_shape_ < 0 || applied_shape_ == kHiddenShape) ? kCursorDefault : applied_shape_;
        if (SDL_Cursor* cursor = system_cursor(shape)) SDL_SetCursor(cursor);
        applied_shape_ = shape;
    }

    void apply_shape(std::int64_t shape) {
        if (shape == applied_shape_) return;
        if (shape == kHiddenShape) {
            SDL_ShowCursor(SDL_DISABLE);
        } else {
            if (applied_shape_ == kHiddenShape) SDL_ShowCursor(SDL_ENABLE);
            if (SDL_Cursor* cursor = system_cursor(shape)) SDL_SetCursor(cursor);
        }
        applied_shape_ = shape;
    }

    void feed(RawInput::Kind kind, Number window, std::int32_t x = 0, std::int32_t y = 0,
              int button = 1) {
        RawInput input;
        input.kind = kind;
        input.window = window;
        input.x = x;
        input.y = y;
        input.button = button;
        fed_ = true;
        feed_input(input);
    }

    // SDL's window coordinate as a pixel of the frame.
    static std::int32_t pixels(const WindowRecord& record, std::int32_t v) {
        const int ratio = native_of(record)->pixels_per_point;
        return ratio == 1 ? v : static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} * ratio, INT32_MIN, INT32_MAX));
    }

    // A size in SDL's window coordinates as logical pixels (rounded).
    static std::int64_t logical_size(const WindowRecord& record, std::int64_t v) {
        const std::int64_t device = v * native_of(record)->pixels_per_point;
        return record.scale == 1.0 ? device : std::llround(static_cast<double>(device) / record.scale);
    }

    // How many device pixels SDL gives a point of a high-DPI window.
    static int pixels_per_point(SDL_Window* window) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
        return w > 0 && pw >= w ? std::max(1, (pw + w / 2) / w) : 1;
    }

    // Where SDL counts in points: the pixels per point of a new high-DPI
    // window (SDL gives it the largest scale among the outputs), asked once
    // with a hidden window of its own.
    double output_scale() {
        if (output_scale_ >= 0) return output_scale_;
        output_scale_ = 0;
        if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI)) {
            output_scale_ = pixels_per_point(probe);
            SDL_DestroyWindow(probe);
        }
        return output_scale_;
    }

    // The window controllers speak to: ours that has the keyboard; with a
    // video driver that gives the keyboard to no window, the lowest
    // numbered of ours. -1 when another program's window is active.
    Number keyboard_window() {
        if (SDL_Window* focus = SDL_GetKeyboardFocus()) {
            WindowRecord* record = record_for(SDL_GetWindowID(focus));
            return record ? record->number : -1;
        }
        Number lowest = -1;
        for (const auto& [id, entry] : ids_)
            if (record_for(id) && (lowest < 0 || entry.number < lowest)) lowest = entry.number;
        return lowest;
    }

    // The window of a finger's event: the one it went down in while it is
    // down, else the one under it.
    WindowRecord* touch_record(const SDL_TouchFingerEvent& finger) {
        const Number down = touch_window(static_cast<std::int64_t>(finger.touchId),
                                         static_cast<std::int64_t>(finger.fingerId));
        if (down >= 0) {
            WindowRecord* record = find_window(down);
            const NativeWindow* native = record ? native_of(*record) : nullptr;
            return native && ids_.count(native->id) ? record : nullptr;
        }
        return record_for(finger.windowID);
    }

    void touch(const SDL_Event& event) {
        WindowRecord* record = touch_record(event.tfinger);
        if (!record) return;
        NativeWindow* native = native_of(*record);
        int width = 0, height = 0;
        SDL_GetWindowSize(native->window, &width, &height);
        const std::int64_t ppp = native->pixels_per_point;
        const auto input = touch_input(event, record->number, width * ppp, height * ppp);
        if (!input) return;
        fed_ = true;
        if (input->kind == RawTouch::Up) {
            // Lifted where SDL says, which the translator takes as a move.
            RawTouch there = *input;
            there.kind = RawTouch::Move;
            feed_touch(there);
        }
        feed_touch(*input);
    }

    void controller(const SDL_Event& event) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            // Announced once more (at start-up, say): opened once.
            if (pads_.count(SDL_JoystickGetDeviceInstanceID(event.cdevice.which))) return;
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return;
        }
        const auto input = pad_input(event, keyboard_window());
        if (!input) return;
        if (input->kind == RawPad::Removed) {
            const auto it = pads_.find(static_cast<SDL_JoystickID>(input->device));
            if (it == pads_.end()) return;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        fed_ = true;
        feed_pad(*input);
    }

    // Our window for an SDL window id; nullptr when it is not (or no
    // longer) one of ours.
    WindowRecord* record_for(Uint32 id) {
        auto it = ids_.find(id);
        if (it == ids_.end()) return nullptr;
        WindowRecord* record = find_window(it->second.number);
        if (!record || record->native != it->second.native) return nullptr;
        return record;
    }

    void move_to(WindowRecord& record, std::int32_t x, std::int32_t y) {
        NativeWindow* native = native_of(record);
        native->has_last = true;
        native->last_x = x;
        native->last_y = y;
        feed(RawInput::Move, record.number, x, y);
    }

    void repaint(WindowRecord& record) {
        if (!native_of(record)->shown) return;  // mapped with its picture later
        const Rect whole{0, 0, static_cast<std::int32_t>(std::min<std::int64_t>(record.frame.width, INT32_MAX)),
                         static_cast<std::int32_t>(std::min<std::int64_t>(record.frame.height, INT32_MAX))};
        present(record, &whole, 1);
    }

    void handle(const SDL_Event& event) {
        if (waiter_->is_wake_up(event)) {
            fed_ = true;  // wake(): the wait ends
            return;
        }
        switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            touch(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            controller(event);
            break;
        case SDL_MOUSEMOTION: {
            if (made_from_touch(event)) break;
            WindowRecord* record = record_for(event.motion.windowID);
            if (!record) break;
            move_to(*record, pixels(*record, event.motion.x), pixels(*record, event.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (made_from_touch(event)) break;
            int button = 0;
            switch (event.button.button) {
            case SDL_BUTTON_LEFT: button = 1; break;
            case SDL_BUTTON_MIDDLE: button = 2; break;
            case SDL_BUTTON_RIGHT: button = 3; break;
            default: break;
            }
            if (!button) break;
            WindowRecord* record = record_for(event.button.windowID);
            if (!record) break;
            NativeWindow* native = native_of(*record);
            const std::int32_t x = pixels(*record, event.button.x), y = pixels(*record, event.button.y);
            if (!native->has_last || native->last_x != x || native->last_y != y) {
                move_to(*record, x, y);
                // Feeding may have closed the window (a program reacting
                // inside feed_input is not expected, but stay safe).
                record = record_for(event.button.windowID);
                if (!record) break;
            }
            feed(event.type == SDL_MOUSEBUTTONDOWN ? RawInput::ButtonDown : RawInput::ButtonUp, record->number, x,
                 y, button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (made_from_touch(event)) break;
            WindowRecord* record = record_for(event.wheel.windowID);
            if (!record) break;
            feed(RawInput::Wheel, record->number, pixels(*record, event.wheel.mouseX),
                 pixels(*record, event.wheel.mouseY));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            WindowRecord* record = record_for(event.key.windowID);
            if (!record) break;
            // An assistive technology hears of every key first and may
            // take it (a screen reader's own command).
            KeyNotice notice = key_notice(event.key, record->number);
            notice.keycode = native_keycode(SDL_GetWindowFromID(event.key.windowID), notice.keysym);
            if (key_consumed(notice)) break;
            record = record_for(event.key.windowID);  // the listener may have run the program's calls
            const std::int64_t key = key_code(event.key.keysym.sym);
            if (!record || key == 0) break;
            fed_ = true;
            feed_key(RawKey{event.type == SDL_KEYDOWN ? RawKey::Down : RawKey::Up, record->number, key,
                            key_modifiers(event.key.keysym.mod)});
            break;
        }
        case SDL_QUIT: {
            // The display is gone: nothing can be shown any more, and the
            // program has no event for that, so it ends here (as when an X
            // server goes away).
            const std::string lost = system_->display_lost();
            if (!lost.empty()) {
                std::fprintf(stderr, "bouton: %s; the program ends\n", lost.c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
            // The system asks the application to quit: every window is asked
            // to close, as its close box would.
            std::vector<Number> numbers;
            for (const auto& [id, entry] : ids_) numbers.push_back(entry.number);
            for (Number number : numbers)
                if (find_window(number)) feed(RawInput::CloseRequest, number);
            break;
        }
        case SDL_WINDOWEVENT: {
            // The tooltip's picture again when the window system lost it.
            if (tooltip_ && event.window.windowID == tooltip_id_) {
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN)
                    draw_tooltip();
                break;
            }
            WindowRecord* record = record_for(event.window.windowID);
            if (!record) break;
            NativeWindow* native = native_of(*record);
            switch (event.window.event) {
            case SDL_WINDOWEVENT_ENTER:
                apply_shape(native->shape);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                native->has_last = false;
                feed(RawInput::LeaveWindow, record->number);
                // Outside our windows the pointer is not ours to hide.
                if (applied_shape_ == kHiddenShape) apply_shape(kCursorDefault);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                set_window_active(record->number, true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                fed_ = true;
                feed_key(RawKey{RawKey::KeyboardLost, record->number, 0, 0});
                set_window_active(record->number, false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                feed(RawInput::CloseRequest, record->number);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A resizable window's frame follows (the size event ends
                // the wait); on the surface path SDL_GetWindowSurface (in
                // present) makes a new surface after a size change. SDL
                // gives the size in its window coordinates, the record
                // keeps logical pixels.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && (record->flags & kWindowResizable)) {
                    const std::int64_t width = logical_size(*record, event.window.data1);
                    const std::int64_t height = logical_size(*record, event.window.data2);
                    if (width != record->width || height != record->height) {
                        resize_window(*record, width, height);
                        fed_ = true;
                    }
                }
                repaint(*record);
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }

    struct Entry {
        Number number = -1;            // our window number
        NativeWindow* native = nullptr;  // owned; also in WindowRecord::native
    };
    std::unordered_map<Uint32, Entry> ids_;  // SDL window id -> our window
    SDL_Window* tooltip_ = nullptr;  // the tooltip on show, nullptr when none
    Uint32 tooltip_id_ = 0;
    const ImageRecord* tooltip_picture_ = nullptr;  // the core's, alive while it shows
    std::array<SDL_Cursor*, 11> cursors_{};
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;  // opened controllers
    std::vector<SDL_Rect> update_rects_;  // kept between presents: no allocation per hover
    std::int64_t pending_shape_ = -1;     // set_cursor's shape, applied by the next pump
    std::int64_t applied_shape_ = -1;  // shape last given to SDL, -1 none
    bool started_ = false;
    bool fed_ = false;
    bool pads_started_ = false;  // the controller subsystem was asked for
    // How often a wait looks at the controllers while one is open.
    static constexpr std::int64_t kPadPollMs = 8;
    double output_scale_ = -1;  // output_scale()'s answer, -1 before the first ask
    std::unique_ptr<SdlSystem> system_;
    std::unique_ptr<SdlWaiter> waiter_;
    std::atomic<SdlWaiter*> published_waiter_{nullptr};  // for wake() from other threads
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(std::string& reason) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->start(reason)) return nullptr;
    return backend;
}

}  // namespace bouton::platform::detail