// What the backends and hosts share with the runtime's core: the Backend
// interface they implement, the Host a program's own window stands behind,
// and the calls they make into the core (the raw input they feed, the
// windows they attach and resize, the wake-up, the keys assistive
// technologies hear first). Private to platform/.
#pragma once

#include "gamepad.h"
#include "keyboard.h"
#include "pointer.h"
#include "inside.h"
#include "touch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bouton::platform::detail {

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
    // The tooltip over `owner` (tooltip_picture.cpp): its picture, device
    // pixels at the window's scale, to show at `bounds` (the window's
    // logical pixels) until hide_tooltip. Windows in memory show nothing.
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
// but a present leaves them: the host's own update, called by the program
// once per turn of its loop, copies those parts of the frame out and clears
// the list.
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
// alpha 255. The rectangle must lie inside the frame (hosts/host.cpp).
void copy_frame_rect(const WindowRecord& window, const Rect& rect, std::uint8_t* out, std::int64_t pitch,
                     PixelOrder order);

// ------------------------------------------------------------------ the core, for backends and hosts
// Opens a runtime window on a program's host (starting the "host" backend
// when the runtime is not running); the window becomes current. Its whole
// area starts dirty.
bool attach_window(Number window, std::int64_t width, std::int64_t height, std::shared_ptr<Host> host,
                   std::string* reason);
// The window took a new size: the frame is rebuilt in the background colour
// with every gadget's pixels kept in place, the host (or backend) is asked
// to present it all, and a kEventSizeWindow event is queued.
bool resize_window(WindowRecord& window, std::int64_t width, std::int64_t height);
// The rectangles of a window's shown gadgets (clipped to the window), oldest first.
std::vector<Rect> gadget_rects(Number window);
// Where presents, cursor and position of a window go: its host or the backend.
Backend* backend_of(WindowRecord& window);
// The running backend, for wake() on other threads.
void publish_backend(Backend* backend);
// The internal wake hook (the SDL host's), beside the program's handler.
void set_host_wake_hook(void (*hook)());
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
// A game controller's input (gamepad.h); a window that is not open counts
// as none.
void feed_pad(const RawPad& input);

// Asked by backends and hosts for each key press and release: whether the
// key listener (set_key_listener) consumed it.
bool key_consumed(const KeyNotice& key);
// A key in the runtime's codes (runtime.h) with its modifiers, as a notice
// (a key press, window 0, no keycode).
KeyNotice key_notice(std::int64_t key, std::int64_t modifiers);
// The window system moved its focus to or away from a window: recorded,
// observers told when it changes.
void set_window_active(Number window, bool active);

}  // namespace bouton::platform::detail
