// Buttons in a plain pixel buffer: this program owns an X11 window (Xlib,
// no toolkit) and a 32-bit image of its own; the runtime draws the buttons
// into that image, and the program sends only the rectangles that changed
// to the X server. Pointer input goes in through bouton/pixels.h. Each
// click is reported on standard error; closing the window ends the program
// with status 0. Between events the program sleeps in XNextEvent.
#include <bouton/bouton.h>
#include <bouton/pixels.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bouton;

namespace {

constexpr std::int64_t kWindow = 0;
constexpr int kWidth = 320, kHeight = 110;

constexpr std::int64_t RGB(std::int64_t r, std::int64_t g, std::int64_t b) { return r + g * 256 + b * 65536; }

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bouton-pixels: cannot connect to the X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) < 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF) {
        std::fprintf(stderr, "bouton-pixels: this example needs a 24-bit 0xRRGGBB visual\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XStoreName(display, window, "bouton pixels example");
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    XSelectInput(display, window,
                 ExposureMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask | LeaveWindowMask |
                     StructureNotifyMask);
    const GC gc = XCreateGC(display, window, 0, nullptr);

    // The program's pixels: 32 bits a pixel, 0xAARRGGBB words, which are the
    // bytes B, G, R, A in memory on this little-endian machine.
    std::vector<std::uint32_t> frame(kWidth * kHeight);
    XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(frame.data()), kWidth,
                                 kHeight, 32, kWidth * 4);
    if (!image || image->byte_order != LSBFirst) {
        std::fprintf(stderr, "bouton-pixels: this example needs a little-endian 32-bit image\n");
        return 1;
    }
    std::string reason;
    if (!pixels::attach(kWindow, frame.data(), kWidth, kHeight, kWidth * 4, pixels::Order::BGRA, &reason)) {
        std::fprintf(stderr, "bouton-pixels: %s\n", reason.c_str());
        return 1;
    }
    platform::set_window_color(kWindow, RGB(250, 246, 236));
    // What screen readers call the buffer's window (its place follows below).
    pixels::set_title(kWindow, "bouton pixels example");
    AllouerRegistreBouton();
    const char* names[] = {"Red", "Green", "Blue"};
    const std::int64_t colours[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 80, 200)};
    for (std::int64_t n = 0; n < 3; ++n) {
        BoutonGadget(n + 1, 15 + n * 100, 30, 90, 50, names[n], "", 0, 0, RGB(255, 255, 255), 0, 11, 1, 256,
                     colours[n], platform::kCursorHand, 0, 0, 0, 0);
        InterieurBoutonGadget(n + 1, "survolé", colours[n], RGB(255, 255, 255), 1, 1, 1);
        TexteBoutonGadget(n + 1, "survolé", 0, 0, "", 11, RGB(0, 0, 0), 0, names[n], 256);
    }
    XMapWindow(display, window);

    bool running = true;
    while (running) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) pixels::invalidate(kWindow);
            break;
        case MotionNotify: pixels::pointer_move(kWindow, event.xmotion.x, event.xmotion.y); break;
        case ButtonPress:
        case ButtonRelease:
            if (event.xbutton.button >= 1 && event.xbutton.button <= 3) {
                // X numbers the middle button 2 and the right one 3, as here.
                pixels::pointer_move(kWindow, event.xbutton.x, event.xbutton.y);
                pixels::pointer_button(kWindow, static_cast<int>(event.xbutton.button), event.type == ButtonPress);
            }
            break;
        case LeaveNotify: pixels::pointer_leave(kWindow); break;
        case ConfigureNotify: {
            // Where the buffer is on screen, for screen readers' rectangles.
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &x, &y, &child);
            pixels::place(kWindow, x, y);
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) pixels::close_request(kWindow);
            break;
        default: break;
        }
        while (const std::int64_t e = platform::poll_event()) {
            if (e == platform::kEventCloseWindow) running = false;
            const std::int64_t clicked = TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type());
            if (clicked >= 0) std::fprintf(stderr, "bouton-pixels: click %lld\n", static_cast<long long>(clicked));
        }
        // Only what changed goes to the X server.
        for (const platform::Rect& r : pixels::update(kWindow))
            XPutImage(display, window, gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                      static_cast<unsigned>(r.bottom - r.top));
        XFlush(display);
    }
    platform::shutdown();
    image->data = nullptr;  // the pixels are the vector's
    XDestroyImage(image);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
