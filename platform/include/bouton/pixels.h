// The pixel-buffer host: runtime windows that live in a buffer of the
// program's own (a GLFW/OpenGL texture's pixels, a game's frame, a QImage,
// an XImage...). The program keeps its window and its loop; it
//  - attaches its buffer as a runtime window number (pointer, size, pitch
//    and channel order);
//  - feeds pointer, touch, key and game controller input through the calls
//    below, in the window's pixel coordinates: the same translation into
//    events as the runtime's own windows;
//  - takes the runtime's events with platform::poll_event();
//  - calls update() once per turn of its loop: the parts of the window
//    that changed are copied into the buffer, and their rectangles come
//    back so that only those are uploaded or shown.
//
// A button's state change is one copy of its ready image into the runtime's
// frame, then of that rectangle into the buffer at the next update().
//
//     std::vector<std::uint8_t> rgba(320 * 200 * 4);
//     bouton::pixels::attach(0, rgba.data(), 320, 200, 320 * 4, bouton::pixels::Order::RGBA);
//     bouton::AllouerRegistreBouton();
//     bouton::BoutonGadget(1, 10, 10, 120, 30, "OK", ...);
//     // in the program's loop:
//     bouton::pixels::pointer_move(0, x, y);
//     bouton::pixels::pointer_button(0, 1, true);
//     while (const auto event = bouton::platform::poll_event()) { ... }
//     for (const auto& r : bouton::pixels::update(0)) upload(r);
//
// Everything here runs on the event thread, like the rest of the library.
#pragma once

#include <bouton/export.h>

#include <bouton/runtime.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::pixels {

using platform::Number;
using platform::Rect;

// Channel order of a buffer, as bytes in memory: RGBA and BGRA take 4 bytes
// a pixel (alpha is written 255), RGB 3.
enum class Order { RGBA, BGRA, RGB };

// Attaches a buffer of width x height pixels, rows `pitch` bytes apart, as
// window `window` (replacing a window of that number). It becomes the
// current window, in the background colour (platform::set_window_color);
// the first update() fills the whole buffer. Starts the runtime with the
// "host" backend when it is not running. False with a reason for a null
// buffer, a size outside 1..32000, or a pitch shorter than a row. The
// buffer must stay valid until resize(), platform::close_window or
// platform::shutdown.
BOUTON_API bool attach(Number window, void* pixels, std::int64_t width, std::int64_t height, std::int64_t pitch,
                       Order order, std::string* reason = nullptr);
// Moves the window to a new buffer (of a new size, say after the program's
// window was resized): gadgets keep their places, the background is
// repainted, a platform::kEventSizeWindow event is queued when the size
// changed, and the next update() fills the whole buffer. False (and the old
// buffer stays) for a window that is not a pixel buffer or a bad buffer.
BOUTON_API bool resize(Number window, void* pixels, std::int64_t width, std::int64_t height, std::int64_t pitch);

// Copies what changed since the last update into the buffer and returns
// the rectangles (window coordinates, right and bottom exclusive; at most
// 32, merged past that). The list stays valid until the next call for the
// same window; empty for a window that is not a pixel buffer.
BOUTON_API const std::vector<Rect>& update(Number window);
// Marks the whole window, or only its gadgets, as changed: for a program
// that redraws its buffer every frame and wants the buttons on top again.
// Rounded corners and shadows show the window's background, opaque (the
// buffer holds it under the buttons); after invalidate_gadgets they are
// composed over the program's pixels that the next update() finds there,
// their alpha included.
BOUTON_API void invalidate(Number window);
BOUTON_API void invalidate_gadgets(Number window);

// Pointer input in the window's pixel coordinates (positions outside the
// window are allowed: a drag that left it). Buttons: 1 left, 2 middle,
// 3 right, at the latest position given for this window.
BOUTON_API void pointer_move(Number window, std::int32_t x, std::int32_t y);
BOUTON_API void pointer_button(Number window, int button, bool down);
BOUTON_API void pointer_wheel(Number window);
// The pointer left the area where the window is shown.
BOUTON_API void pointer_leave(Number window);
// Key input: a runtime key code (platform::Key: kKeyTab, kKeySpace,
// kKeyReturn, a character's code...) going down or up, with the modifier
// flags (kKeyShift, kKeyControl, kKeyAlt); and the window losing the
// keyboard (a held Space is then cancelled). The buttons take Tab, Shift+Tab,
// Space, Return, keypad Enter, Escape, the arrows, Home and End, and the
// Menu key or Shift+F10 (a secondary click) (see bouton.h). A key goes to a
// screen reader first, which may take it for its own command (then nothing
// else happens). The window counts as active (platform::window_active) from
// its first key until keyboard_lost.
BOUTON_API void key(Number window, std::int64_t key, bool down, std::int64_t modifiers = 0);
BOUTON_API void keyboard_lost(Number window);
// Touches in the window's pixel coordinates: finger `finger` (whatever
// number the program's touch input gives it) goes down at (x, y), moves to
// (x, y) (outside the window too), is lifted where it last was, or is taken
// away by the system (a cancelled touch: no release). Each finger is a
// pointer of its own (see platform::kTypeTouchDown): it owns the button it
// went down on, and a tap clicks it once; the mouse's pointer and hover stay
// as they were. True when the input was a button's (the finger owns one, or
// the input ended that): the program need not act on it. False, and no
// event, for a finger already down (touch_down), one that is not down in
// that window (the others), or a window that is not a pixel buffer.
BOUTON_API bool touch_down(Number window, std::int64_t finger, std::int32_t x, std::int32_t y);
BOUTON_API bool touch_move(Number window, std::int64_t finger, std::int32_t x, std::int32_t y);
BOUTON_API bool touch_up(Number window, std::int64_t finger);
BOUTON_API bool touch_cancel(Number window, std::int64_t finger);
// A game controller's input, for a window that has the keyboard: a button
// (platform::GamepadButton, kPadA to kPadRight) going down or up, and the
// left stick's axis 0 (x) or 1 (y) moving to `value` (-32768 left or up to
// 32767 right or down), of controller `pad`. The buttons take the D-pad and
// the stick as the arrow keys, A as Space, B as Escape (see bouton.h). A
// window losing the keyboard (keyboard_lost) gives up what a controller held
// there, as for keys.
BOUTON_API void gamepad_button(Number window, std::int64_t button, bool down, std::int64_t pad = 0);
BOUTON_API void gamepad_stick(Number window, int axis, std::int32_t value, std::int64_t pad = 0);
// The user asked to close it: queues platform::kEventCloseWindow.
BOUTON_API void close_request(Number window);

// Where the buffer's top-left pixel is shown on screen, in screen pixels,
// and the window's name: what assistive technologies (screen readers) are
// told, the buttons' screen rectangles following (platform::
// gadget_screen_rect, platform::pointer_position too). Call place() again
// when the program's window or the buffer's place in it moves. By default
// the buffer is at (0, 0) and has no name.
BOUTON_API void place(Number window, std::int32_t x, std::int32_t y);
BOUTON_API void set_title(Number window, std::string_view title);

// Whether `window` is a pixel buffer attached with attach().
BOUTON_API bool is_attached(Number window);

// Whether the latest pointer input went to a canvas (for a program that
// shares the pointer with other widgets).
BOUTON_API bool pointer_taken();
// The pointer shape the canvas under the pointer asks for (platform::Cursor,
// 0 the arrow), for the program to show; 0 for a window that is not a pixel
// buffer.
BOUTON_API std::int64_t cursor(Number window);

}  // namespace bouton::pixels
