// A program built against the runtime alone: its sources compiled without
// the button layer's headers and linked without it. It opens a window in
// memory, draws on a canvas, moves the pointer over it and reads back what
// the window shows. Exit status 0 when everything holds, else 1 and a line
// that says what did not.
#include <bouton/headless.h>
#include <bouton/runtime.h>

#include <cstdio>
#include <string>

namespace p = bouton::platform;

namespace {
int fail(const char* what) {
    std::fprintf(stderr, "platform-alone: %s\n", what);
    p::shutdown();
    return 1;
}
}  // namespace

int main() {
    std::string reason;
    if (!p::init("headless", &reason)) return fail(reason.c_str());
    const p::BackendCapabilities can = p::backend_capabilities();
    if (can.shows_pictures || can.keeps_time) return fail("windows in memory claim to show pictures or keep time");
    if (!p::open_window(1, 0, 0, 40, 30, "alone", 0, &reason)) return fail(reason.c_str());
    if (!p::canvas_gadget(7, 5, 5, 10, 10, 0)) return fail("no canvas");
    if (!p::start_drawing_canvas(7)) return fail("cannot draw on the canvas");
    p::box(0, 0, 10, 10, 0x0000FF);
    p::stop_drawing();
    p::headless::move(1, 8, 8);
    bool entered = false;
    while (const std::int64_t code = p::wait_event(0))
        if (code == p::kEventGadget && p::event_gadget() == 7 && p::event_type() == p::kTypeMouseEnter) entered = true;
    if (!entered) return fail("no pointer entry on the canvas");
    const p::Number shot = p::grab_window(1);
    if (!shot) return fail("no picture of the window");
    if ((p::image_pixel(shot, 6, 6) & 0xFFFFFF) != 0x0000FF) return fail("the canvas is not drawn");
    if ((p::image_pixel(shot, 1, 1) & 0xFFFFFF) != (p::window_color(1) & 0xFFFFFF)) return fail("the window's colour is wrong");
    p::shutdown();
    return 0;
}
