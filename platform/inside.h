// The runtime's inside that its modules share and the layer above may
// read: the records of images, windows and gadgets and the calls that find
// them, the failure log, the scale, canvas pixels, the clock, window
// observers, watched descriptors and pinned fonts. The runtime's files
// include this header (or a private header of their module that does);
// the layer above reaches it only through runtime_internal.h, the door.
#pragma once

#include "event.h"
#include <bouton/runtime.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::platform::detail {

// ------------------------------------------------------------------ images

struct Target;  // a block of pixels that drawing writes to (draw/draw.h)

// An image as the runtime keeps it under its number (objects.cpp).
struct ImageRecord {
    std::int64_t width = 0, height = 0;
    int depth = 24;
    std::unique_ptr<std::uint8_t[]> pixels;  // width * depth/8 bytes a row
    // What alpha blending a 32-bit image needs, worked out on its first blend
    // (see blend_terms()) so that redrawing the same picture is a plain
    // multiply-add: a row is 3 * width colour * alpha terms, then 3 * width
    // (255 - alpha) terms, one per output byte. Whoever changes the pixels
    // calls pixels_changed(), which drops them (keeping the storage).
    std::vector<std::uint16_t> blend;
    std::int64_t pitch() const { return width * (depth / 8); }
    Target target();
    // Device pixels per logical pixel of what the image shows: 1 for
    // pictures, a window's scale for the images rendered for it. Drawing on
    // an output of another scale resamples the image.
    double scale = 1.0;
    // The last resampled copy (see draw_image), dropped with the pixels.
    std::unique_ptr<ImageRecord> resampled;
    // A 24-bit image that is not opaque everywhere (a rounded or shadowed
    // image, a host window's frame once such an image was drawn on it): one
    // coverage byte a pixel, width * height; empty when opaque. Its colours
    // are composed over `backdrop` where the coverage is partial, so that a
    // window that shows only the colours shows the right thing
    // (draw/coverage.cpp).
    std::vector<std::uint8_t> alpha;
    std::uint32_t backdrop = 0;
    void pixels_changed() {
        blend.clear();
        resampled.reset();
    }
};

// The image with that number, nullptr when none.
ImageRecord* find_image(Number image);
// create_image() for a caller that writes every pixel before anything reads
// them: a reused image keeps its old pixels instead of being cleared.
Number create_image_to_overwrite(std::int64_t width, std::int64_t height, int depth);

// ------------------------------------------------------------------ failures
// What drawing could not make though it was asked (an image past the
// largest size or with memory short, a font file that cannot be opened) is
// counted and the latest kept with its words (failure_log.cpp), so that
// callers can tell whether their calls met one (the calls themselves keep
// their results: a missing image, the default face).
enum class Failure { None, TooLarge, OutOfMemory, FontUnreadable };
std::uint64_t failure_count();
Failure last_failure_kind();
const std::string& last_failure_message();

// ------------------------------------------------------------------ scale
// round(v * scale), halves up, saturating far beyond any image size.
inline std::int64_t to_device(std::int64_t v, double scale) {
    const double d = std::floor(static_cast<double>(v) * scale + 0.5);
    return d >= 9.0e18 ? INT64_MAX / 2 : d <= -9.0e18 ? INT64_MIN / 2 : static_cast<std::int64_t>(d);
}
// A scale for new windows that stands in for the desktop's (GDK_SCALE, the
// output's, the X resources') while BOUTON_SCALE is not set; 0 takes it
// away (scale.cpp). The test driver fixes 1, so that tests see the same
// pixels on any desktop.
void set_fixed_scale(double scale);

// ------------------------------------------------------------------ windows and gadgets
struct GadgetRecord {
    Number number = -1;
    Number window = -1;
    enum Kind { Canvas, ImageView } kind = Canvas;
    std::int64_t x = 0, y = 0, width = 0, height = 0;  // in the window
    std::int64_t flags = 0;
    std::int64_t cursor = 0;  // attribute 7
    bool clip_mouse = false;  // attribute 10
    bool hidden = false;      // set_gadget_hidden: no pointer input, nothing drawn
    // Drawing area inside the gadget (smaller with a sunken frame).
    std::int64_t inner_x() const { return x + ((flags & kCanvasBorder) ? 2 : 0); }
    std::int64_t inner_y() const { return y + ((flags & kCanvasBorder) ? 2 : 0); }
    std::int64_t inner_width() const;
    std::int64_t inner_height() const;
};

class Backend;  // the window system behind the runtime (backend.h)

struct WindowRecord {
    Number number = -1;
    std::string title;
    std::int64_t width = 0, height = 0;  // logical pixels
    // Device pixels per logical pixel. The frame is width x height times
    // this (rounded); gadgets, drawing and pointer input stay logical.
    double scale = 1.0;
    std::int64_t device(std::int64_t v) const { return scale == 1.0 ? v : to_device(v, scale); }
    std::int64_t flags = 0;
    std::uint32_t background = kDefaultWindowColour;
    ImageRecord frame;  // 24-bit, the window's content as the program drew it
    // Parts of the frame drawn since the last present, in device pixels,
    // inside the frame and none inside another (see mark_dirty()). They reach
    // the screen together when the program next waits for or polls events.
    std::vector<Rect> dirty;
    void* native = nullptr;  // the backend's own data
    // A window attached by the program (bouton/sdl.h, bouton/pixels.h): its
    // presents, cursor and position go to this host instead of the backend.
    std::shared_ptr<Backend> host;
    // It has the keyboard: the window system's focus is on it.
    bool active = false;
};

WindowRecord* find_window(Number window);
GadgetRecord* find_gadget(Number gadget);
// Every open window, in number order.
std::vector<WindowRecord*> all_windows();
// The numbers of a window's shown gadgets, from the bottom one to the top one.
std::vector<Number> gadget_stack(Number window);
// The canvas the pointer would be over at window position (x, y), -1 when none.
std::int64_t canvas_at(Number window, std::int32_t x, std::int32_t y);
// The scale of the window a gadget lies in (1 when none).
double gadget_scale(Number gadget);
// The name a window goes by for assistive technologies: its title, or for
// a window attached to a program's host the host's own window title where
// the host has one.
std::string window_title(const WindowRecord& window);
// Where the window's inner top-left corner lies on the screen, in its
// logical pixels (rounded down); (0, 0) for a window the runtime cannot
// place (windows in memory, a host that does not say).
Point window_screen_origin(WindowRecord& window);
// The window a finger is down in, -1 when it is not down.
std::int64_t touch_window(std::int64_t device, std::int64_t finger);

// ------------------------------------------------------------------ canvas pixels
// The runtime alone writes a window's frame. Code above it that shows
// pixels of its own on a canvas (a cross-fade between two pictures) reads
// the canvas's pixels as a block and hands blocks back to be shown, in the
// frame's terms: a block is the canvas's drawing area clipped to the frame,
// in device pixels, 3 bytes (R, G, B) a pixel, rows width * 3 bytes apart,
// top row first. Each call is false, and does nothing, when the gadget is
// not a canvas, its window has no frame or no pixel of the canvas lies in
// the frame; the calls that show a block, also when the canvas is not
// width x height. What they show is marked for the next present.
//
// The canvas's pixels into `out`, resized to the block, and the block's size.
bool read_canvas_pixels(Number gadget, std::vector<std::uint8_t>& out, std::int64_t& width, std::int64_t& height);
// The size of the canvas's block.
bool canvas_pixel_size(Number gadget, std::int64_t& width, std::int64_t& height);
// Shows a block on the canvas.
bool show_canvas_pixels(Number gadget, const std::uint8_t* block, std::int64_t width, std::int64_t height);
// Shows the cross-fade of two blocks on the canvas: each byte
// (a * (128 - weight) + b * weight + 64) / 128, truncated, weight 0..128
// (larger counts as 128); exact at the ends (0 shows a, 128 shows b).
bool show_canvas_blend(Number gadget, const std::uint8_t* a, const std::uint8_t* b, std::int64_t width,
                       std::int64_t height, unsigned weight);

// ------------------------------------------------------------------ drawing
// The scale of the current output (1 for images unless set): an image
// rendered for a window is drawn at the window's scale.
void set_drawing_scale(double scale);
// Underlines the character at byte `first` of a text that draw_text draws
// at (x, y) in the current font: under the glyphs that draw it (its whole
// cluster, for a ligature).
void draw_text_underline(std::int64_t x, std::int64_t y, std::string_view text, std::size_t first,
                         std::uint32_t front);

// ------------------------------------------------------------------ events and the clock
// Adds an event at the end of the queue (an assistive technology's click,
// a timer's report).
void queue_event(const Event& event);
// Work that brings what windows show up to the clock (a fade between two
// pictures), run at the start of every present, so that a picture that
// reaches the screen is the one for that moment. Hooks are kept for the
// life of the process; adding one twice adds it once.
void add_present_hook(void (*hook)());
// The virtual clock (the test driver's, bouton/testing.hpp; clock.cpp).
// Switched on, it starts at 0 and moves only when told: now_ms() reads it,
// defer() queues even on the headless backend (its work waits for the clock
// like a timer's), and a blocking wait never sleeps for pending work.
// Pending work keeps what it had left to wait across the switch.
void use_virtual_clock(bool on);
bool virtual_clock();
// Under the virtual clock: the earliest work due at or before `until_ms`
// (ties: the earliest added) runs, the clock moved to its due time first;
// false, the clock unmoved, when none is (or the clock is not virtual).
bool run_next_due(std::int64_t until_ms);
// Under the virtual clock: moves it forward to `ms` (never back).
void set_virtual_now(std::int64_t ms);

// ------------------------------------------------------------------ window observers
// Code above the runtime that follows its windows (the accessibility
// module, the buttons' shapes) registers here. Each observer is told of
// every window opened (open_window, attach_window), recoloured and closed,
// and of the runtime stopping, in the order observers registered; a null
// function is skipped. One registered while windows are open is told of
// those first.
struct WindowObserver {
    void (*opened)(Number window) = nullptr;
    void (*closed)(Number window) = nullptr;
    void (*stopped)() = nullptr;
    // The window's colour changed (set_window_color).
    void (*recoloured)(Number window) = nullptr;
    // The window took or lost the keyboard (window_active).
    void (*activated)(Number window, bool active) = nullptr;
};
void add_window_observer(const WindowObserver& observer);

// A key as assistive technologies hear of it, in the X Window System's
// terms that their protocol speaks, before the program acts on it.
struct KeyNotice {
    bool down = true;
    Number window = 0;
    std::uint32_t keysym = 0;     // the key's X keysym as typed (0 when it has none)
    std::uint32_t keycode = 0;    // the X server's code of the key, 0 when not known
    std::uint32_t modifiers = 0;  // X modifier mask: Shift 1, Lock 2, Control 4, Mod1 (Alt) 8, Mod2 (Num Lock) 16, Mod4 64
    std::uint32_t time_ms = 0;
    std::string text;             // what it types when that is a graphic character, else the keysym's name
};
// One listener hears every key of the runtime's windows and hosts first
// (the accessibility bridge, which asks the screen reader) and may consume
// it: the key then never reaches the translator or the program. nullptr
// removes it.
void set_key_listener(bool (*listener)(const KeyNotice& key));
// Whether a picture of a runtime window has reached the screen yet, and
// whether any open window is shown by the runtime (not by a host).
bool first_picture_shown();
bool shows_pictures();

// ------------------------------------------------------------------ watched descriptors
// Descriptors the runtime's wait also watches: a file-change notifier, a
// D-Bus connection (watch_poll.cpp, watch_portable.cpp).
//
// watch_fd() calls `on_ready` on the event thread, from inside wait_event()
// or poll_event(), each time `fd` has something to read (or hung up). A
// blocking wait wakes up for it and then goes on waiting: the program's loop
// sees no event of its own for it. Nothing runs while nothing is ready: one
// watcher thread sleeps in poll() over every watched descriptor, started by
// the first watch and ended with the last one (or at shutdown).
//
// Platforms without poll() have no watches: watch_fd() returns 0 there.
using WatchId = std::int64_t;
// Ready flags given to on_ready.
constexpr int kWatchReadable = 1;
constexpr int kWatchHangUp = 2;  // closed, or in error: reading tells which
// A positive id, or 0 when the descriptor cannot be watched (negative, or
// no watches on this platform). Call from the event thread.
WatchId watch_fd(int fd, std::function<void(int ready)> on_ready);
// Stops watching; the callback does not run again once this returns. May be
// called from inside the callback. Unknown ids are ignored.
void unwatch_fd(WatchId id);

// ------------------------------------------------------------------ fonts
// Uses only the faces in `directory` from now on, unhinted; "" goes back to
// the system's faces, hinted (text/pinned.h tells how the directory's faces
// are matched). Every face open so far is closed (font numbers in use name
// nothing afterwards): pin before drawing any text. False with a reason,
// changing nothing, when the directory holds no face. Tests of pictures use
// it (bouton/testing.hpp), so that the same text gives the same pixels on
// every machine; a program never does.
bool pin_fonts(std::string_view directory, std::string* reason = nullptr);

}  // namespace bouton::platform::detail
