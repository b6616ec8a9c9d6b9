// Shared between the runtime's source files; not part of the public API.
#pragma once

#include "gamepad.h"
#include "keyboard.h"
#include "pointer.h"
#include "touch.h"
#include <bouton/runtime.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::platform::detail {

struct ImageRecord;

// A block of pixels that drawing writes to: `bpp` bytes a pixel (3 RGB or 4
// RGBA), rows `pitch` bytes apart. Drawing coordinates are relative to
// (origin_x, origin_y) inside the block and clipped to the clip rectangle
// [clip_x0, clip_x1) x [clip_y0, clip_y1), which lies inside the block.
struct Target {
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
    int bpp = 3;
    std::int64_t origin_x = 0, origin_y = 0;
    std::int64_t clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
    // A host window's frame, whose alpha plane (see ImageRecord::alpha)
    // drawing keeps up to date; nullptr elsewhere (draw/coverage.cpp).
    ImageRecord* alpha_of = nullptr;
    bool empty() const { return clip_x0 >= clip_x1 || clip_y0 >= clip_y1; }
};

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
    // pictures, a window's scale for the state images rendered for it.
    // Drawing on an output of another scale resamples the image.
    double scale = 1.0;
    // The last resampled copy (see draw_image), dropped with the pixels.
    std::unique_ptr<ImageRecord> resampled;
    // A 24-bit image that is not opaque everywhere (a rounded or shadowed
    // state image, a host window's frame once such an image was drawn on
    // it): one coverage byte a pixel, width * height; empty when opaque. Its
    // colours are composed over `backdrop` where the coverage is partial, so
    // that a window that shows only the colours shows the right thing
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
// Registers an image built elsewhere (the PNG decoder); returns its number.
Number adopt_image(std::unique_ptr<ImageRecord> record);
// Allocates a cleared record; nullptr when the size is refused or memory short.
std::unique_ptr<ImageRecord> allocate_image(std::int64_t width, std::int64_t height, int depth);

// A copy of an image resampled to width x height with a triangle filter
// (resample.cpp); nullptr when the size is refused or memory short.
std::unique_ptr<ImageRecord> resample(const ImageRecord& image, std::int64_t width, std::int64_t height);

// The blend terms of a 32-bit image (built when missing), nullptr when the
// image is too large for them to be worth keeping.
const std::uint16_t* blend_terms(ImageRecord& image);

// Alpha blending onto 24-bit pixels, in place (draw/rows.cpp): `rows` rows of
// `bytes` bytes, byte by byte out = (a + out * b) / 255, truncated, where
// row r's terms a start at terms + r * terms_pitch and its terms b
// b_offset further. With a = colour * alpha and b = 255 - alpha that is the
// exact blend (colour * alpha + out * (255 - alpha)) / 255.
void blend_rows(std::uint8_t* out, std::int64_t out_pitch, const std::uint16_t* terms, std::size_t terms_pitch,
                std::size_t b_offset, std::int64_t rows, std::size_t bytes);

// Text coverage onto 24-bit pixels, in place: `rows` rows of `bytes` bytes,
// each starting on a pixel; `coverage` has one byte per output byte (a
// pixel's coverage three times). out = (colour * c + out * (255 - c)) / 255
// per channel, truncated: a coverage of 0 leaves the byte, 255 gives the colour.
void blend_coverage(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* coverage,
                    std::size_t coverage_pitch, std::int64_t rows, std::size_t bytes, std::uint32_t colour);

// create_image() for a caller that writes every pixel before anything reads
// them: a reused image keeps its old pixels instead of being cleared.
Number create_image_to_overwrite(std::int64_t width, std::int64_t height, int depth);

// The row kernels' vector width (draw/rows.cpp): the widest the processor has
// unless a test asks for a narrower one. false when it lacks that width.
enum class RowKernels { Widest, Avx512, Avx2, Plain };
bool use_row_kernels(RowKernels width);

// Fills `rows` rows of `bytes` bytes (whole pixels of `bpp` bytes, 3 or 4),
// `pitch` bytes apart, row r with colours[r * colour_step] (0x00BBGGRR; a
// 4-byte pixel is made opaque). colour_step 0: one colour for every row.
void fill_rows(std::uint8_t* first, std::int64_t pitch, std::int64_t rows, std::size_t bytes, int bpp,
               const std::uint32_t* colours, std::size_t colour_step);

// Copies `rows` rows of `bytes` bytes from src to dst (draw/rows.cpp); the
// buffers do not overlap.
void copy_rows(std::uint8_t* dst, std::int64_t dst_pitch, const std::uint8_t* src, std::int64_t src_pitch,
               std::int64_t rows, std::size_t bytes);

// A cross-fade of two blocks of rows of the same size into a third (which
// may be either of them): out = (a * (128 - weight) + b * weight + 64) / 128
// per byte, truncated, weight 0..128 (larger counts as 128). Exact at the
// ends: weight 0 gives a, 128 gives b; at 64 each byte is (a + b + 1) / 2.
void mix_rows(std::uint8_t* out, std::int64_t out_pitch, const std::uint8_t* a, std::int64_t a_pitch,
              const std::uint8_t* b, std::int64_t b_pitch, std::int64_t rows, std::size_t bytes, unsigned weight);

// ------------------------------------------------------------------ failures
// Implemented in failure_log.cpp. What drawing could not make though it was
// asked (an image past the largest size or with memory short, a font file
// that cannot be opened) is counted and the latest kept with its words, so
// that callers can tell whether their calls met one (the procedures keep
// their results: a missing image, the default face).
enum class Failure { None, TooLarge, OutOfMemory, FontUnreadable };
void note_failure(Failure kind, std::string message);
// An image of width x height (at least 1 x 1) that could not be made:
// past the largest image, or memory short.
void note_image_failure(std::int64_t width, std::int64_t height, int depth);
std::uint64_t failure_count();
Failure last_failure_kind();
const std::string& last_failure_message();

// ------------------------------------------------------------------ fonts
// Implemented in font.cpp. Font 0 (or any number that names no font) is the
// default drawing font.
struct TextSize {
    std::int64_t width = 0, height = 0;
};
TextSize measure_text(Number font, std::string_view text);
// Draws text with its top-left corner at (x, y) in target coordinates; when
// `opaque`, first fills the text's cell with `back`. With a scale, the font
// is rasterised at its size times the scale (x and y are device pixels).
void render_text(const Target& target, Number font, std::int64_t x, std::int64_t y,
                 std::string_view text, std::uint32_t front, std::uint32_t back, bool opaque,
                 double scale = 1.0);
// Underlines one character of a text drawn by render_text with the same
// arguments: the character that starts at byte `first`, under the glyphs
// that draw it (its whole cluster, for a ligature), as the underline option
// underlines the whole text.
void render_underline(const Target& target, Number font, std::int64_t x, std::int64_t y, std::string_view text,
                      std::size_t first, std::uint32_t front, double scale = 1.0);
void shutdown_fonts();
void release_font_configuration();
// load_font for a surface drawn `scale` device pixels per logical pixel:
// the face is opened at points * scale (text is rasterised at its device
// size, never enlarged afterwards).
Number load_font_scaled(std::string_view face, std::int64_t points, std::int64_t style, double scale);

// ------------------------------------------------------------------ scale
// Implemented in scale.cpp.
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 8.0;
// round(v * scale), halves up, saturating far beyond any image size.
inline std::int64_t to_device(std::int64_t v, double scale) {
    const double d = std::floor(static_cast<double>(v) * scale + 0.5);
    return d >= 9.0e18 ? INT64_MAX / 2 : d <= -9.0e18 ? INT64_MIN / 2 : static_cast<std::int64_t>(d);
}
// A scale for new windows that stands in for the desktop's (GDK_SCALE, the
// output's, the X resources') while BOUTON_SCALE is not set; 0 takes it
// away. The test driver fixes 1, so that tests see the same pixels on any
// desktop.
void set_fixed_scale(double scale);
// A scale given as text (BOUTON_SCALE, GDK_SCALE): kMinScale..kMaxScale, 0 otherwise.
double parse_scale(const char* text);
// Xft.dpi from an X resource manager string, 0 when absent.
double xft_dpi(std::string_view resources);
struct ScaleSources {
    const char* bouton_scale = nullptr;  // overrides everything
    // The compositor's scale for windows (Wayland), 0 when the window
    // system leaves it to the program (X11).
    double output_scale = 0;
    const char* gdk_scale = nullptr;     // a whole number
    double xft_dpi = 0;
    double display_dpi = 0;  // as the window system reports it
};
// The first source that gives a scale, dots per inch in quarter steps from
// 96 dpi (never below 1); 1 when none does.
double choose_scale(const ScaleSources& sources);
// The sources read from the environment (and the desktop's dpi setting
// when asked), with the display's dpi and the output's scale from the
// backend.
double environment_scale(double display_dpi, bool ask_desktop, double output_scale = 0);
// The desktop's dots-per-inch setting for text (Xft.dpi among the X
// server's resources), 0 when there is none (scale_x11.cpp, scale_portable.cpp).
double desktop_dpi();

// ------------------------------------------------------------------ memory
// Gives the heap's free pages back to the system where the C library can
// (memory_glibc.cpp, memory_portable.cpp).
void release_free_heap();

// ------------------------------------------------------------------ windows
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

class Backend;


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

// The window system behind the runtime.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    // What it can do (runtime.h), asked instead of its name.
    virtual BackendCapabilities capabilities() const = 0;
    // Creates the native window for a record whose frame is already filled.
    virtual bool open_window(WindowRecord& window, std::int64_t x, std::int64_t y,
                             std::string& reason) = 0;
    virtual void close_window(WindowRecord& window) = 0;
    // Shows the parts of the frame inside the `count` rectangles (window
    // coordinates, inside the frame, right and bottom exclusive) in one go.
    // The first present of a window also maps it: windows open hidden, so
    // that the first picture on screen is a complete one.
    virtual void present(WindowRecord& window, const Rect* rects, std::size_t count) = 0;
    // The pointer shape to show while the pointer is over this window's gadget.
    virtual void set_cursor(WindowRecord& window, std::int64_t shape) = 0;
    // Confine the pointer to a rectangle of the window, or free it (width 0).
    virtual void confine_pointer(WindowRecord& window, std::int64_t x, std::int64_t y,
                                 std::int64_t width, std::int64_t height) = 0;
    // Screen position of the window's inner top-left corner.
    virtual Point window_origin(const WindowRecord& window) = 0;
    // Waits up to timeout_ms (negative: without limit) for native input and
    // passes what arrives to feed_input(). Returns when at least one input
    // was fed or the time ran out.
    virtual void pump(std::int64_t timeout_ms) = 0;
    // Makes a pump that is waiting return soon; called from any thread.
    virtual void wake() {}
    // The scale factor for new windows (scale.cpp: BOUTON_SCALE, else 1).
    virtual double display_scale();
    // The tooltip over `owner` (tooltip_picture.cpp): its picture, device pixels at
    // the window's scale, to show at `bounds` (the window's logical pixels)
    // until hide_tooltip. Windows in memory show nothing.
    virtual void show_tooltip(WindowRecord& /*owner*/, const ImageRecord& /*picture*/, const Rect& /*bounds*/) {}
    virtual void hide_tooltip(WindowRecord& /*owner*/, const Rect& /*bounds*/) {}
    // Where a tooltip over the window may lie, in its logical pixels: the
    // screen's usable area; by default the window itself.
    virtual Rect tooltip_area(const WindowRecord& window);
};

std::unique_ptr<Backend> make_sdl_backend(std::string& reason);
std::unique_ptr<Backend> make_headless_backend();
std::unique_ptr<Backend> make_host_backend();

// ------------------------------------------------------------------ hosts
// A window that lives in a surface, texture or buffer of the program's.
// Drawing marks its dirty rectangles like any window's (WindowRecord::dirty),
// but flush_presents() leaves them: the host's own update, called by the
// program once per turn of its loop, copies those parts of the frame out
// and clears the list.
class Host : public Backend {
public:
    std::string name() const override { return "host"; }
    BackendCapabilities capabilities() const override { return {.shows_pictures = true, .keeps_time = true}; }
    bool open_window(WindowRecord&, std::int64_t, std::int64_t, std::string&) override { return true; }
    void close_window(WindowRecord&) override {}
    void present(WindowRecord&, const Rect*, std::size_t) override {}
    void set_cursor(WindowRecord&, std::int64_t) override {}
    void confine_pointer(WindowRecord&, std::int64_t, std::int64_t, std::int64_t, std::int64_t) override {}
    Point window_origin(const WindowRecord&) override { return {}; }
    void pump(std::int64_t) override {}
    // The window's name for assistive technologies: the program's own
    // window title where the host has one.
    virtual std::string title(const WindowRecord& window) const { return window.title; }
};

// Byte orders a frame can be copied out in.
enum class PixelOrder { RGBA, BGRA, RGB };
// Copies a rectangle of the window's frame into `out`, which receives the
// rectangle's top-left pixel, rows `pitch` bytes apart; 4-byte orders get
// alpha 255. The rectangle must lie inside the frame.
void copy_frame_rect(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                     PixelOrder order);

// Opens a runtime window on a program's host (starting the "host" backend
// when the runtime is not running); the window becomes current. Its whole
// area starts dirty.
bool attach_window(Number window, std::int64_t width, std::int64_t height, std::shared_ptr<Host> host,
                   std::string* reason);
// The window took a new size: the frame is rebuilt in the background colour
// with every gadget's pixels kept in place, the host (or backend) is asked
// to present it all, and a kEventSizeWindow event is queued.
bool resize_window(WindowRecord& window, std::int64_t width, std::int64_t height);
// The frame again in the window's background colour, gadgets kept.
void repaint_background(WindowRecord& window);
// The running backend, for wake() on other threads.
void publish_backend(Backend* backend);
// Where presents, cursor and position of a window go: its host or the backend.
Backend* backend_of(WindowRecord& window);
// The internal wake hook (the SDL host's), beside the program's handler.
void set_host_wake_hook(void (*hook)());
// Whether wake() was called since the last look (and forget it).
bool take_wake();
// Makes the event thread's wait look at the ready watches (watch.h) and go
// on; from any thread.
void nudge_event_thread();
// Sleeps until wake() or the timeout (negative: none); for the host backend.
void sleep_until_wake(std::int64_t timeout_ms);

// Called by backends with raw input; queues the resulting events. True when
// the input was a canvas's: the pointer is over a canvas or held by one
// afterwards, or the input ended a hold.
bool feed_input(const RawInput& input);
void feed_key(const RawKey& input);
// One finger's input (window pixels, like feed_input's), queued as the
// touch translator turns it into events (touch.h). False when the input
// does not fit the fingers down (a finger down twice, or moved or lifted
// while not down). `taken`, when given, tells whether it was a canvas's:
// the finger owns one, or the input ended that.
bool feed_touch(const RawTouch& input, bool* taken = nullptr);
// The window a finger is down in, -1 when it is not down.
std::int64_t touch_window(std::int64_t device, std::int64_t finger);
// A game controller's input (gamepad.h); a window that is not open counts
// as none.
void feed_pad(const RawPad& input);
// Adds an event at the end of the queue (an assistive technology's click).
void queue_event(const Event& event);
// Work waiting for the clock (defer(), start_timer(); clock.cpp): what is
// due runs, each piece once a turn; the milliseconds until the next one (-1
// when none, or when time stands still for it); all of it dropped (at
// shutdown).
void run_due_deferred();
std::int64_t ms_to_next_deferred();
void clear_deferred();
// The virtual clock (the test driver's, bouton/testing.hpp). Switched on, it
// starts at 0 and moves only when told: now_ms() reads it, defer() queues
// even on the headless backend (its work waits for the clock like a
// timer's), and a blocking wait never sleeps for pending work. Pending work
// keeps what it had left to wait across the switch.
void use_virtual_clock(bool on);
bool virtual_clock();
// Under the virtual clock: the earliest work due at or before `until_ms`
// (ties: the earliest added) runs, the clock moved to its due time first;
// false, the clock unmoved, when none is (or the clock is not virtual).
bool run_next_due(std::int64_t until_ms);
// Under the virtual clock: moves it forward to `ms` (never back).
void set_virtual_now(std::int64_t ms);
// The rectangles of a window's shown gadgets (clipped to the window), oldest first.
std::vector<Rect> gadget_rects(Number window);
// The numbers of a window's shown gadgets, from the bottom one to the top one.
std::vector<Number> gadget_stack(Number window);
// The canvas the pointer would be over at window position (x, y), -1 when none.
std::int64_t canvas_at(Number window, std::int32_t x, std::int32_t y);
WindowRecord* find_window(Number window);
GadgetRecord* find_gadget(Number gadget);
// The frame of every open window, for repaint on expose.
std::vector<WindowRecord*> all_windows();
// Drawing on a canvas: the part of its window's frame it covers.
Target canvas_target(const GadgetRecord& gadget, WindowRecord& window);
// The scale of the window a gadget lies in (1 when none).
double gadget_scale(Number gadget);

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

// Drawing: the scale of the current output (1 for images unless set).
void set_drawing_scale(double scale);
// Drawing: underlines the character at byte `first` of a text that
// draw_text draws at (x, y) in the current font (render_underline).
void draw_text_underline(std::int64_t x, std::int64_t y, std::string_view text, std::size_t first,
                         std::uint32_t front);
// Adds a rectangle of the window (clipped to its frame) to what the next
// flush_presents() shows.
void mark_dirty(WindowRecord& window, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
// Presents every window's dirty rectangles, one backend call a window.
void flush_presents();
// Work that brings what windows show up to the clock (a fade between two
// pictures), run at the start of every flush_presents(), so that a picture
// that reaches the screen is the one for that moment. Hooks are kept for the
// life of the process; adding one twice adds it once.
void add_present_hook(void (*hook)());

void free_all_images();

// ------------------------------------------------------------------ tooltip
// Implemented in tooltip_picture.cpp. The tooltip's picture for a text at a scale,
// with its logical size; nullptr when memory is short.
std::unique_ptr<ImageRecord> tooltip_picture(std::string_view text, double scale, std::int64_t& width,
                                             std::int64_t& height);
// The picture of the tooltip on show over `window` and its bounds (the
// window's logical pixels); nullptr when none is on show there.
const ImageRecord* tooltip_on_show(Number window, Rect& bounds);
// A window closes: its tooltip goes.
void tooltip_window_closed(Number window);

// ------------------------------------------------------------------ window observers
// Code above the runtime that follows its windows (the accessibility
// module, the buttons' shapes) registers here. Each observer is told of
// every window opened (open_window, attach_window), recoloured and closed,
// and of the runtime stopping, in the order observers registered; a null
// function is skipped. One
// registered while windows are open is told of those first.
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
// The runtime's side of it.
void tell_observers_opened(Number window);
void tell_observers_closed(Number window);
void tell_observers_stopped();
void tell_observers_recoloured(Number window);
// The window system moved its focus to or away from a window: recorded,
// observers told when it changes.
void set_window_active(Number window, bool active);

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
// Asked by backends and hosts for each key press and release.
bool key_consumed(const KeyNotice& key);
// A key in the runtime's codes (runtime.h) with its modifiers, as a notice
// (a key press, window 0, no keycode).
KeyNotice key_notice(std::int64_t key, std::int64_t modifiers);
// Whether a picture of a runtime window has reached the screen yet, and
// whether any open window is shown by the runtime (not by a host).
bool first_picture_shown();
bool shows_pictures();

}  // namespace bouton::platform::detail
