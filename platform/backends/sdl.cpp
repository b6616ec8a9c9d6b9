// The real backend: windows, presents and pointer input through SDL2.
//
// Notes on SDL 2.26 under X11 (measured, see the comments next to each use):
//  - the window surface is kept in software (no framebuffer acceleration);
//  - an X error handler is installed before SDL_Init so that SDL's wake-up
//    message to an already destroyed window does not make Xlib exit;
//  - with no display SDL quietly falls back to an invisible driver; that is
//    refused unless SDL_VIDEODRIVER asks for it;
//  - pointer positions come from the events (SDL_GetGlobalMouseState lags
//    behind absolute moves), and mouse auto-capture stays on, so a drag out
//    of the window reports positions outside it and the release where it
//    happened;
//  - SDL_Init opens an X input method, and Xlib then parses the locale's
//    whole compose table (about 9 ms of a 55 ms start-up). The runtime's
//    windows read keys and never text, so the table is pointed at an empty
//    file for that call when the program has not chosen one.
//
// What SDL2 cannot do on X11: choose the minimise box or drop the maximise
// box of a decorated window. The window is created non-resizable, which
// removes maximising under most window managers; kWindowMinimize is
// therefore not used, and every window is decorated (title bar and close
// box) whatever its flags.
#include "internal.h"
#include "sdl_keys.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace bouton::platform::detail {
namespace {

// ------------------------------------------------------------- X errors

XErrorHandler previous_x_handler = nullptr;
XIOErrorHandler previous_io_handler = nullptr;
bool x_handler_installed = false;

// SDL wakes a waiting SDL_WaitEvent by sending a client message to one of
// its windows; when that window was destroyed in between, the server
// answers BadWindow on X_SendEvent, which Xlib's default handler turns into
// exit(1) (about one close in ten). That error is harmless: ignore it, and
// report the others without exiting.
int x_error_handler(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "bouton: X error: %s (request %d.%d, resource 0x%lx)\n", text,
                 static_cast<int>(error->request_code), static_cast<int>(error->minor_code),
                 static_cast<unsigned long>(error->resourceid));
    return 0;
}

// The connection to the X server is gone (the server ended, or the network
// to it): nothing can be shown any more, so the program ends. Xlib's default
// handler calls exit(), whose exit handlers then shut SDL down, which talks
// to the dead server again and spins inside Xlib for ever. Say what
// happened and end the process at once instead.
int x_io_error_handler(Display* display) {
    const char* name = display ? XDisplayString(display) : nullptr;
    std::fprintf(stderr, "bouton: lost the connection to the X server%s%s; the program ends\n",
                 name ? " on display " : "", name ? name : "");
    std::fflush(stderr);
    std::_Exit(1);
}

void install_x_handler() {
    if (x_handler_installed) return;
    previous_x_handler = XSetErrorHandler(x_error_handler);
    previous_io_handler = XSetIOErrorHandler(x_io_error_handler);
    x_handler_installed = true;
}

void restore_x_handler() {
    if (!x_handler_installed) return;
    XErrorHandler current = XSetErrorHandler(previous_x_handler);
    // Somebody chained a handler after ours (SDL removes its own on quit):
    // keep theirs rather than cutting it off.
    if (current != x_error_handler) XSetErrorHandler(current);
    XIOErrorHandler current_io = XSetIOErrorHandler(previous_io_handler);
    if (current_io != x_io_error_handler) XSetIOErrorHandler(current_io);
    x_handler_installed = false;
}

// ------------------------------------------------------------- helpers

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// Whether an X server accepts a connection on that display (only used to
// explain a failure).
bool x_server_answers(const char* display) {
    Display* connection = XOpenDisplay(display);
    if (!connection) return false;
    XCloseDisplay(connection);
    return true;
}

// XCOMPOSEFILE=/dev/null for its lifetime, unless the program set it.
class NoComposeTable {
public:
    NoComposeTable() : set_(!std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0) {}
    ~NoComposeTable() {
        if (set_) unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool set_;
};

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

// Presenting straight to an X11 window: each dirty rectangle of the frame is
// converted to the window's pixel format and sent, through a 32 KB strip
// shared with the server when it fits there (a state change), else in
// strips of a scratch buffer with XPutImage. SDL's window surface (a
// window-sized shared-memory image, 4 bytes a pixel) is then never made,
// and the runtime's frame is the process's only copy of the window's
// pixels. Taken for TrueColor and DirectColor visuals of 8 bits a channel
// stored in 32-bit pixels (every usual X server); other visuals and other
// video drivers go through SDL's window surface.
struct XTarget {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    unsigned depth = 0;
    GC gc = nullptr;
    std::uint32_t alpha = 0;  // opaque alpha of a 32-bit visual's pixels
};

struct NativeWindow {
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    std::int64_t shape = 0;  // shape to show while the pointer is over it
    bool has_last = false;   // last position fed as a Move
    std::int32_t last_x = 0, last_y = 0;
    bool shown = false;      // mapped by its first present
    XTarget x;               // x.gc == nullptr: through SDL's window surface
};

// Sets up the direct X11 path for a new window; leaves `target` empty when
// the window is not one it can take.
void direct_target(SDL_Window* window, XTarget& target) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return;
    const Visual* v = attributes.visual;
    // SDL gives a DirectColor window an identity colormap: pixels as TrueColor.
    if (v->c_class != TrueColor && v->c_class != DirectColor) return;
    if (v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) return;
    if (attributes.depth != 24 && attributes.depth != 32) return;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool four_bytes = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == attributes.depth) four_bytes = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    if (!four_bytes) return;
    target.display = display;
    target.window = xwindow;
    target.visual = attributes.visual;
    target.depth = static_cast<unsigned>(attributes.depth);
    target.alpha = attributes.depth == 32 ? 0xFF000000u : 0u;
    target.gc = XCreateGC(display, xwindow, 0, nullptr);
}

// Frame pixels converted per strip: 32 KB of scratch whatever the window.
constexpr std::int64_t kStripPixels = 8192;

// One strip's worth of memory shared with the X server (MIT-SHM) for the
// small presents of state changes: the server reads the pixels from it
// instead of a 13 KB request it would take in several reads. Larger
// rectangles (a first picture, an exposure) go through the socket.
class SharedStrip {
public:
    ~SharedStrip() { release(); }

    // Attaches the segment to `display` once; false when the server cannot
    // share memory with us (a remote display, no extension).
    bool ready(Display* display) {
        if (display_ == display && pixels_) return true;
        if (tried_) return false;
        tried_ = true;
        if (!XShmQueryExtension(display)) return false;
        info_.shmid = shmget(IPC_PRIVATE, kStripPixels * 4, IPC_CREAT | 0600);
        if (info_.shmid < 0) return false;
        void* address = shmat(info_.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(info_.shmid, IPC_RMID, nullptr);
            return false;
        }
        info_.shmaddr = static_cast<char*>(address);
        info_.readOnly = True;
        attach_failed_ = false;
        XErrorHandler previous = XSetErrorHandler(attach_error);
        const bool attached = XShmAttach(display, &info_) && (XSync(display, False), !attach_failed_);
        XSetErrorHandler(previous);
        shmctl(info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        if (!attached) {
            shmdt(info_.shmaddr);
            info_.shmaddr = nullptr;
            return false;
        }
        display_ = display;
        pixels_ = reinterpret_cast<std::uint32_t*>(info_.shmaddr);
        return true;
    }

    std::uint32_t* pixels() const { return pixels_; }
    XShmSegmentInfo* info() { return &info_; }

    void release() {
        if (!pixels_) return;
        XShmDetach(display_, &info_);
        XSync(display_, False);
        shmdt(info_.shmaddr);
        pixels_ = nullptr;
        display_ = nullptr;
    }

private:
    static int attach_error(Display*, XErrorEvent*) {
        attach_failed_ = true;
        return 0;
    }
    static inline bool attach_failed_ = false;
    Display* display_ = nullptr;
    XShmSegmentInfo info_{};
    std::uint32_t* pixels_ = nullptr;
    bool tried_ = false;
};

// Converts rows of a 24-bit frame into the target's 32-bit pixels.
void convert_rows(const XTarget& target, const ImageRecord& frame, std::int64_t x0, std::int64_t y0, std::int64_t w,
                  std::int64_t rows, std::uint32_t* d) {
    const std::int64_t src_pitch = frame.pitch();
    for (std::int64_t row = 0; row < rows; ++row) {
        const std::uint8_t* s = frame.pixels.get() + (y0 + row) * src_pitch + x0 * 3;
        for (std::int64_t col = 0; col < w; ++col, s += 3)
            *d++ = (std::uint32_t{s[0]} << 16) | (std::uint32_t{s[1]} << 8) | s[2] | target.alpha;
    }
}

// An image header for `w` x `rows` pixels of the target's format at `data`.
bool image_for(const XTarget& target, std::int64_t w, std::int64_t rows, void* data, XImage& image) {
    const std::uint32_t one = 1;
    const bool little = *reinterpret_cast<const std::uint8_t*>(&one) == 1;
    image = XImage{};
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(rows);
    image.format = ZPixmap;
    image.data = static_cast<char*>(data);
    image.byte_order = little ? LSBFirst : MSBFirst;  // Xlib swaps for the server if needed
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = static_cast<int>(target.depth);
    image.bytes_per_line = static_cast<int>(w * 4);
    image.bits_per_pixel = 32;
    image.red_mask = target.visual->red_mask;
    image.green_mask = target.visual->green_mask;
    image.blue_mask = target.visual->blue_mask;
    return XInitImage(&image) != 0;
}

// Sends a rectangle of a 24-bit frame to a drawable of the target's depth.
void put_rect(const XTarget& target, Drawable drawable, const ImageRecord& frame, std::int64_t x0, std::int64_t y0,
              std::int64_t x1, std::int64_t y1, std::vector<std::uint32_t>& scratch) {
    const std::int64_t w = x1 - x0;
    const std::int64_t rows_per_strip = std::max<std::int64_t>(1, kStripPixels / w);
    scratch.resize(static_cast<std::size_t>(std::min(rows_per_strip, y1 - y0) * w));
    for (std::int64_t y = y0; y < y1; y += rows_per_strip) {
        const std::int64_t rows = std::min(rows_per_strip, y1 - y);
        convert_rows(target, frame, x0, y, w, rows, scratch.data());
        XImage image;
        if (!image_for(target, w, rows, scratch.data(), image)) return;
        XPutImage(target.display, drawable, target.gc, &image, 0, 0, static_cast<int>(x0), static_cast<int>(y),
                  static_cast<unsigned>(w), static_cast<unsigned>(rows));
    }
}

// The same through the shared strip, for a rectangle that fits in it. The
// strip is free again once the server answers the XSync that follows a
// present (as SDL does for its window surfaces).
void put_rect_shared(const XTarget& target, SharedStrip& strip, const ImageRecord& frame, std::int64_t x0,
                     std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const std::int64_t w = x1 - x0, h = y1 - y0;
    convert_rows(target, frame, x0, y0, w, h, strip.pixels());
    XImage image;
    if (!image_for(target, w, h, strip.pixels(), image)) return;
    image.obdata = reinterpret_cast<char*>(strip.info());
    XShmPutImage(target.display, target.window, target.gc, &image, 0, 0, static_cast<int>(x0), static_cast<int>(y0),
                 static_cast<unsigned>(w), static_cast<unsigned>(h), False);
}

// X11 shows a newly mapped window with its background before the program
// can draw into it (SDL's windows have none: whatever lay there shows
// through). Making the first picture the window's background for the map
// lets the server paint it as part of mapping, so that the window appears
// complete. The caller draws the picture right after the map in any case.
void set_background(const XTarget& target, const ImageRecord& frame, std::int64_t width, std::int64_t height,
                    std::vector<std::uint32_t>& scratch) {
    const Pixmap pixmap = XCreatePixmap(target.display, target.window, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), target.depth);
    put_rect(target, pixmap, frame, 0, 0, width, height, scratch);
    XSetWindowBackgroundPixmap(target.display, target.window, pixmap);
    XFreePixmap(target.display, pixmap);  // the window holds it while it is its background
}

// The same through SDL's window surface, for the other path. Returns false
// when that is not tried (not X11, not 32 bits a pixel).
bool set_background(SDL_Window* window, SDL_Surface* surface) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return false;
    if (surface->format->BytesPerPixel != 4 || attributes.depth < 24) return false;
    XImage* image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                 static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                                 static_cast<unsigned>(surface->h), 32, surface->pitch);
    if (!image) return false;
    const Pixmap pixmap = XCreatePixmap(display, xwindow, static_cast<unsigned>(surface->w),
                                        static_cast<unsigned>(surface->h), static_cast<unsigned>(attributes.depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(surface->w),
              static_cast<unsigned>(surface->h));
    XFreeGC(display, gc);
    image->data = nullptr;  // SDL's pixels, not ours to free
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, xwindow, pixmap);
    XFreePixmap(display, pixmap);  // the window holds it while it is its background
    return true;
}

// Back to no background once mapped: later exposures are repainted from the
// frame, and a stale first picture must not flash before them.
void clear_background(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetWindowBackgroundPixmap(info.info.x11.display, info.info.x11.window, None);
    XFlush(info.info.x11.display);
}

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
            if (entry.native->x.gc) XFreeGC(entry.native->x.display, entry.native->x.gc);
            if (entry.native->window) SDL_DestroyWindow(entry.native->window);
            delete entry.native;
        }
        ids_.clear();
        for (SDL_Cursor*& cursor : cursors_) {
            if (cursor) SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
        strip_.release();  // before SDL closes the connection
        SDL_Quit();
        restore_x_handler();
        if (wake_fd_ >= 0) ::close(wake_fd_);
    }

    bool start(std::string& reason) {
        const char* requested = env("SDL_VIDEODRIVER");
        const char* display = env("DISPLAY");
        if (!requested && !display && !env("WAYLAND_DISPLAY")) {
            reason = "no display: DISPLAY is not set";
            return false;
        }
        // With only an X display in sight, ask SDL for X11 alone: it then
        // fails plainly when the server does not answer, instead of trying
        // Wayland (noise on stderr) and falling back to an invisible driver.
        const bool x11_only = !requested && display && !env("WAYLAND_DISPLAY");
        install_x_handler();
        std::string error;
        constexpr int kAttempts = 5;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (attempt > 0) SDL_Delay(50u * static_cast<Uint32>(attempt));
            set_hints();
            if (x11_only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            int started = 0;
            {
                const NoComposeTable no_compose;
                started = SDL_Init(SDL_INIT_VIDEO);
            }
            if (started != 0) {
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
            // No text input (key events need none); this also keeps input
            // methods from being set up on every window.
            SDL_StopTextInput();
            wake_type_ = SDL_RegisterEvents(1);
            if (wake_type_ == static_cast<Uint32>(-1)) wake_type_ = 0;
            if (driver && std::strcmp(driver, "x11") == 0) wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            started_ = true;
            return true;
        }
        restore_x_handler();
        if (error.empty()) error = "unknown SDL error";
        if (display && !x_server_answers(display)) error = "no X server answers (" + error + ")";
        if (display)
            reason = std::string("cannot connect to display ") + display + ": " + error;
        else if (const char* wayland = env("WAYLAND_DISPLAY"); wayland && !requested)
            reason = std::string("cannot connect to display ") + wayland + ": " + error;
        else
            reason = "cannot start SDL video: " + error;
        return false;
    }

    std::string name() const override { return "sdl"; }

    void wake() override {
        if (const int fd = wake_fd_.load(); fd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);  // full: already woken
            return;
        }
        if (wake_type_ == 0) return;
        SDL_Event event{};
        event.type = wake_type_;
        SDL_PushEvent(&event);  // thread-safe
    }

    bool open_window(WindowRecord& record, std::int64_t x, std::int64_t y,
                     std::string& reason) override {
        if (record.native) close_window(record);
        const int width = clamp_int(std::max<std::int64_t>(record.frame.width, 1));  // device pixels
        const int height = clamp_int(std::max<std::int64_t>(record.frame.height, 1));
        const bool centred = (record.flags & kWindowCentered) != 0;
        const int px = centred ? SDL_WINDOWPOS_CENTERED : clamp_int(x);
        const int py = centred ? SDL_WINDOWPOS_CENTERED : clamp_int(y);
        const Uint32 resizable = (record.flags & kWindowResizable) ? SDL_WINDOW_RESIZABLE : 0;
        SDL_Window* window =
            SDL_CreateWindow(record.title.c_str(), px, py, width, height, SDL_WINDOW_HIDDEN | resizable);
        if (!window) {
            reason = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        auto* native = new NativeWindow;
        native->window = window;
        native->id = SDL_GetWindowID(window);
        direct_target(window, native->x);
        if (!x_display_) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
                x_display_ = info.info.x11.display;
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
        if (native->x.gc) XFreeGC(native->x.display, native->x.gc);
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
        if (native->x.gc)
            present_direct(record, *native, rects, count, first);
        else
            present_surface(record, *native, rects, count, first);
        // Loading the pointer shape takes over a millisecond (a cursor theme
        // read from disk): done once the picture is on screen, before the
        // pointer can be over the window.
        if (first) arrow_for_new_window();
    }

    void present_direct(const WindowRecord& record, NativeWindow& native, const Rect* rects, std::size_t count,
                        bool first) {
        const XTarget& x = native.x;
        if (first) {
            native.shown = true;
            set_background(x, record.frame, rects[0].right, rects[0].bottom, scratch_);
            SDL_ShowWindow(native.window);
            // The server may have refused the background (a window too large
            // for a pixmap), which is only known later: the picture is drawn
            // into the mapped window as well.
            XSetWindowBackgroundPixmap(x.display, x.window, None);
        }
        bool shared = false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t x0 = std::max<std::int64_t>(rects[i].left, 0);
            const std::int64_t y0 = std::max<std::int64_t>(rects[i].top, 0);
            const std::int64_t x1 = std::min<std::int64_t>(rects[i].right, record.frame.width);
            const std::int64_t y1 = std::min<std::int64_t>(rects[i].bottom, record.frame.height);
            if (x0 >= x1 || y0 >= y1) continue;
            // One rectangle a present through the strip (reusing it would
            // wait for the server); the others through the connection.
            if (!shared && (x1 - x0) * (y1 - y0) <= kStripPixels && strip_.ready(x.display)) {
                put_rect_shared(x, strip_, record.frame, x0, y0, x1, y1);
                shared = true;
            } else {
                put_rect(x, x.window, record.frame, x0, y0, x1, y1, scratch_);
            }
        }
        // The server has read the strip once it answers.
        if (shared)
            XSync(x.display, False);
        else
            XFlush(x.display);
        // A window's first picture needs the whole strip; later ones are a
        // button or two: the scratch does not keep a window's worth.
        if (first) std::vector<std::uint32_t>().swap(scratch_);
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
            const bool background = set_background(native.window, surface);
            SDL_ShowWindow(native.window);
            if (background) clear_background(native.window);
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
        SDL_Rect rect{clamp_int(x), clamp_int(y), clamp_int(width), clamp_int(height)};
        SDL_SetWindowMouseRect(native->window, &rect);
    }

    // BOUTON_SCALE, GDK_SCALE, Xft.dpi, then the display's dpi as SDL reports it.
    double display_scale() override {
        float ddpi = 0, hdpi = 0, vdpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) hdpi = 0;
        return environment_scale(hdpi, true);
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
        fed_ = false;
        if (wake_fd_ >= 0) {
            pump_x11(timeout_ms);
            return;
        }
        SDL_Event event;
        if (timeout_ms == 0) {
            while (SDL_PollEvent(&event)) handle(event);
            return;
        }
        const Uint64 start = SDL_GetTicks64();
        for (;;) {
            bool got;
            if (timeout_ms < 0) {
                got = SDL_WaitEvent(&event) != 0;
            } else {
                const Uint64 elapsed = SDL_GetTicks64() - start;
                if (elapsed >= static_cast<Uint64>(timeout_ms)) return;
                const Uint64 left = static_cast<Uint64>(timeout_ms) - elapsed;
                got = SDL_WaitEventTimeout(
                          &event, static_cast<int>(std::min<Uint64>(left, 1u << 30))) != 0;
            }
            if (got) {
                handle(event);
                // Take what else is already queued.
                while (SDL_PollEvent(&event)) handle(event);
            } else if (timeout_ms < 0) {
                SDL_Delay(1);  // SDL_WaitEvent failed: do not spin
            }
            // Events that give no input (exposure, focus...) do not end the
            // wait: the core asked for input.
            if (fed_) return;
        }
    }

private:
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

    // Under X11 the wait is a poll() on the display connection and on the
    // wake-up descriptor, and events are taken with SDL_PollEvent.
    // SDL_WaitEvent would wait the same way, but for every event it queues
    // while waiting it also sends itself a client message through the X
    // server (its wake-up for other threads): one more request, event and
    // turn of the loop on the path of every pointer move.
    void pump_x11(std::int64_t timeout_ms) {
        SDL_Event event;
        const Uint64 start = SDL_GetTicks64();
        for (;;) {
            while (SDL_PollEvent(&event)) handle(event);
            if (fed_ || timeout_ms == 0) return;
            // Events Xlib read while sending (a large present) are already
            // off the connection: SDL takes them before any wait.
            if (x_display_ && XEventsQueued(x_display_, QueuedAlready) > 0) continue;
            int wait = -1;
            if (timeout_ms > 0) {
                const Uint64 elapsed = SDL_GetTicks64() - start;
                if (elapsed >= static_cast<Uint64>(timeout_ms)) return;
                wait = static_cast<int>(std::min<Uint64>(static_cast<Uint64>(timeout_ms) - elapsed, 1u << 30));
            }
            pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {x_display_ ? ConnectionNumber(x_display_) : -1, POLLIN, 0}};
            const int n = ::poll(fds, x_display_ ? 2 : 1, wait);
            if (n < 0 && errno != EINTR) SDL_Delay(1);  // do not spin
            if (n > 0 && (fds[0].revents & POLLIN)) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(wake_fd_, &count, sizeof count);
                fed_ = true;  // wake(): the wait ends
            }
        }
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
        if (wake_type_ != 0 && event.type == wake_type_) {
            fed_ = true;  // wake(): the wait ends
            return;
        }
        switch (event.type) {
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            WindowRecord* record = record_for(event.motion.windowID);
            if (!record) break;
            move_to(*record, event.motion.x, event.motion.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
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
            if (!native->has_last || native->last_x != event.button.x ||
                native->last_y != event.button.y) {
                move_to(*record, event.button.x, event.button.y);
                // Feeding may have closed the window (a program reacting
                // inside feed_input is not expected, but stay safe).
                record = record_for(event.button.windowID);
                if (!record) break;
            }
            feed(event.type == SDL_MOUSEBUTTONDOWN ? RawInput::ButtonDown : RawInput::ButtonUp,
                 record->number, event.button.x, event.button.y, button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            WindowRecord* record = record_for(event.wheel.windowID);
            if (!record) break;
            feed(RawInput::Wheel, record->number, event.wheel.mouseX, event.wheel.mouseY);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            WindowRecord* record = record_for(event.key.windowID);
            const std::int64_t key = key_code(event.key.keysym.sym);
            if (!record || key == 0) break;
            fed_ = true;
            feed_key(RawKey{event.type == SDL_KEYDOWN ? RawKey::Down : RawKey::Up, record->number, key,
                            key_modifiers(event.key.keysym.mod)});
            break;
        }
        case SDL_WINDOWEVENT: {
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
            case SDL_WINDOWEVENT_FOCUS_LOST:
                fed_ = true;
                feed_key(RawKey{RawKey::KeyboardLost, record->number, 0, 0});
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
                // present) makes a new surface after a size change.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && (record->flags & kWindowResizable) &&
                    (event.window.data1 != record->width || event.window.data2 != record->height)) {
                    resize_window(*record, event.window.data1, event.window.data2);
                    fed_ = true;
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
    std::array<SDL_Cursor*, 11> cursors_{};
    std::vector<SDL_Rect> update_rects_;  // kept between presents: no allocation per hover
    std::vector<std::uint32_t> scratch_;  // strips of the direct X11 path
    SharedStrip strip_;                   // its small presents
    std::int64_t pending_shape_ = -1;     // set_cursor's shape, applied by the next pump
    std::int64_t applied_shape_ = -1;  // shape last given to SDL, -1 none
    bool started_ = false;
    bool fed_ = false;
    std::atomic<Uint32> wake_type_{0};
    std::atomic<int> wake_fd_{-1};  // X11: the wait's wake-up (an eventfd)
    Display* x_display_ = nullptr;  // X11: SDL's connection, known from the first window
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(std::string& reason) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->start(reason)) return nullptr;
    return backend;
}

}  // namespace bouton::platform::detail
