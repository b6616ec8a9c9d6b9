// The SDL backend's fast paths under X11, built where CMake finds X11:
//  - presents straight to the X11 window (no SDL window surface), small
//    ones through a strip of memory shared with the server (MIT-SHM);
//  - the wait is a poll() on the connection and an eventfd (the wake-up);
//  - the first picture is the window's background while it is mapped, so
//    that a window appears complete;
//  - an X error handler is installed before SDL_Init so that SDL's wake-up
//    message to an already destroyed window does not make Xlib exit, and a
//    lost connection ends the program with a message instead of a hang;
//  - SDL_Init opens an X input method, and Xlib then parses the locale's
//    whole compose table (about 9 ms of a 55 ms start-up). The runtime's
//    windows read keys and never text, so the table is pointed at an empty
//    file for that call when the program has not chosen one, and only when
//    SDL is about to try X11 (Wayland's xkbcommon reads the same variable
//    and complains about the empty file).
// Under another SDL driver (Wayland with X11 libraries present) it behaves
// as the portable SdlSystem.
#include "sdl_system.h"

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
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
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

// ------------------------------------------------------------- presents

// What the presenters of one connection share: the strip of shared memory
// and the scratch of the socket path.
struct X11Shared {
    SharedStrip strip;
    std::vector<std::uint32_t> scratch;
};

class X11Presenter final : public SdlPresenter {
public:
    X11Presenter(SDL_Window* window, const XTarget& target, X11Shared& shared)
        : window_(window), x_(target), shared_(shared) {}
    ~X11Presenter() override {
        if (x_.gc) XFreeGC(x_.display, x_.gc);
    }
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    void present(const ImageRecord& frame, const Rect* rects, std::size_t count, bool first) override {
        std::vector<std::uint32_t>& scratch = shared_.scratch;
        if (first) {
            set_background(x_, frame, rects[0].right, rects[0].bottom, scratch);
            SDL_ShowWindow(window_);
            // The server may have refused the background (a window too large
            // for a pixmap), which is only known later: the picture is drawn
            // into the mapped window as well.
            XSetWindowBackgroundPixmap(x_.display, x_.window, None);
        }
        bool shared = false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t x0 = std::max<std::int64_t>(rects[i].left, 0);
            const std::int64_t y0 = std::max<std::int64_t>(rects[i].top, 0);
            const std::int64_t x1 = std::min<std::int64_t>(rects[i].right, frame.width);
            const std::int64_t y1 = std::min<std::int64_t>(rects[i].bottom, frame.height);
            if (x0 >= x1 || y0 >= y1) continue;
            // One rectangle a present through the strip (reusing it would
            // wait for the server); the others through the connection.
            if (!shared && (x1 - x0) * (y1 - y0) <= kStripPixels && shared_.strip.ready(x_.display)) {
                put_rect_shared(x_, shared_.strip, frame, x0, y0, x1, y1);
                shared = true;
            } else {
                put_rect(x_, x_.window, frame, x0, y0, x1, y1, scratch);
            }
        }
        // The server has read the strip once it answers.
        if (shared)
            XSync(x_.display, False);
        else
            XFlush(x_.display);
        // A window's first picture needs the whole strip; later ones are a
        // button or two: the scratch does not keep a window's worth.
        if (first) std::vector<std::uint32_t>().swap(scratch);
    }

private:
    SDL_Window* window_;
    XTarget x_;
    X11Shared& shared_;
};

// ------------------------------------------------------------- waits

// The wait is a poll() on the display connection and on an eventfd (the
// wake-up), and events are then taken with SDL_PollEvent. SDL_WaitEvent
// would wait the same way, but for every event it queues while waiting it
// also sends itself a client message through the X server (its wake-up for
// other threads): one more request, event and turn of the loop on the path
// of every pointer move.
class X11Waiter final : public SdlWaiter {
public:
    X11Waiter(int wake_fd, Display* const& display) : wake_fd_(wake_fd), display_(display) {}
    ~X11Waiter() override { ::close(wake_fd_); }
    X11Waiter(const X11Waiter&) = delete;
    X11Waiter& operator=(const X11Waiter&) = delete;

    Result wait(std::int64_t timeout_ms, SDL_Event& event) override {
        event.type = 0;
        // Events Xlib read while sending (a large present) are already off
        // the connection: SDL takes them before any wait.
        if (display_ && XEventsQueued(display_, QueuedAlready) > 0) return Event;
        const int wait = timeout_ms < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeout_ms, 1 << 30));
        pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {display_ ? ConnectionNumber(display_) : -1, POLLIN, 0}};
        const int n = ::poll(fds, display_ ? 2 : 1, wait);
        if (n == 0) return Timeout;
        if (n < 0) {
            if (errno != EINTR) SDL_Delay(1);  // do not spin
            return Event;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wake_fd_, &count, sizeof count);
            return Woken;
        }
        return Event;
    }

    void wake() override {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);  // full: already woken
    }

private:
    const int wake_fd_;
    Display* const& display_;  // the system's, known from the first window
};

// ------------------------------------------------------------- identity

// What window managers and assistive tools read to name a window and find
// its program, mended before the window is mapped:
//  - WM_NAME: SDL stores the title's UTF-8 bytes with the type STRING,
//    which means Latin-1, so "Fenêtre" reads "FenÃªtre". It is written
//    again in the ICC's encoding (STRING when Latin-1 holds the title,
//    COMPOUND_TEXT otherwise); _NET_WM_NAME keeps SDL's UTF8_STRING.
//  - WM_HINTS: SDL names a group leader that is no window (a number made
//    from the process id), and tools that follow it (libwnck, thus a screen
//    reader's mouse review) find no program behind the window. The window
//    leads its own group, as a lone top-level window does.
void set_identity(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    const char* title = SDL_GetWindowTitle(window);
    char* list[] = {const_cast<char*>(title ? title : "")};
    XTextProperty name{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= Success) {
        XSetWMName(display, xwindow, &name);
        XSetWMIconName(display, xwindow, &name);
        XFree(name.value);
    }
    XWMHints* hints = XGetWMHints(display, xwindow);
    XWMHints fresh{};
    XWMHints* use = hints ? hints : &fresh;
    use->flags |= WindowGroupHint;
    use->window_group = xwindow;
    XSetWMHints(display, xwindow, use);
    if (hints) XFree(hints);
}

// ------------------------------------------------------------- the system

// Whether SDL_Init is about to try X11 first: the driver asked for
// (SDL_VIDEODRIVER or the hint, a list separated by commas) begins with
// x11, or none is asked for and there is an X display (SDL tries X11
// before Wayland).
bool x11_tried_first() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked) return strncasecmp(asked, "x11", 3) == 0 && (asked[3] == '\0' || asked[3] == ',');
    return env("DISPLAY") != nullptr;
}

class X11System final : public SdlSystem {
public:
    X11System() { install_x_handler(); }
    ~X11System() override { restore_x_handler(); }

    int init_video() override {
        if (!x11_tried_first()) return SdlSystem::init_video();
        const NoComposeTable no_compose;
        return SdlSystem::init_video();
    }

    void started(const char* driver) override {
        SdlSystem::started(driver);
        x11_ = driver && std::strcmp(driver, "x11") == 0;
        driver_pixels_ = x11_;
        if (!x11_) restore_x_handler();  // Xlib is not ours to watch
    }

    std::string explain_failure(const std::string& error) override {
        restore_x_handler();
        const char* display = env("DISPLAY");
        if (display && !x_server_answers(display)) return "no X server answers (" + error + ")";
        return error;
    }

    void before_quit() override { shared_.strip.release(); }  // before SDL closes the connection
    void after_quit() override { restore_x_handler(); }

    std::unique_ptr<SdlWaiter> make_waiter(Uint32 wake_type) override {
        if (x11_) {
            const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            if (fd >= 0) return std::make_unique<X11Waiter>(fd, display_);
        }
        return SdlSystem::make_waiter(wake_type);
    }

    std::unique_ptr<SdlPresenter> make_presenter(SDL_Window* window) override {
        if (!x11_) return nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!display_ && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            display_ = info.info.x11.display;
        // BOUTON_PRESENT=surface: SDL's window surface, as on other systems
        // (to compare the two paths).
        if (const char* present = env("BOUTON_PRESENT"); present && std::strcmp(present, "surface") == 0)
            return nullptr;
        XTarget target;
        direct_target(window, target);
        if (!target.gc) return nullptr;
        return std::make_unique<X11Presenter>(window, target, shared_);
    }

    void created(SDL_Window* window) override {
        if (x11_) set_identity(window);
    }

    void show(SDL_Window* window, SDL_Surface* surface) override {
        const bool background = x11_ && set_background(window, surface);
        SDL_ShowWindow(window);
        if (background) clear_background(window);
    }

private:
    bool x11_ = false;
    Display* display_ = nullptr;  // SDL's connection, known from the first window
    X11Shared shared_;
};

}  // namespace

std::unique_ptr<SdlSystem> make_sdl_system() { return std::make_unique<X11System>(); }

void mend_window_identity(SDL_Window* window) {
    if (window) set_identity(window);
}

std::uint32_t native_keycode(SDL_Window* window, std::uint32_t keysym) {
    if (!window || !keysym) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return XKeysymToKeycode(info.info.x11.display, static_cast<KeySym>(keysym));
}

}  // namespace bouton::platform::detail
