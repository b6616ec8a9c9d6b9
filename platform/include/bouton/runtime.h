// The runtime layer: numbered windows, gadgets, images and fonts, an event
// queue, a debug channel and software drawing on pixel buffers.
//
// Everything runs on one thread. Objects are named by numbers:
//  - windows and gadgets take the caller's number (0 and up); window 0 and
//    gadget 0 are different objects; opening a window or creating a gadget
//    under a number in use replaces the old object;
//  - images and fonts get numbers chosen by the runtime, starting at 1 and
//    never reused, so a number whose object was freed names nothing.
// 0 is never a valid image or font. Every function accepts any argument: a
// number that names nothing makes it do nothing and return 0 / false.
//
// Colours are 24-bit RGB values packed as red + green * 256 + blue * 65536.
// Pixels are stored as bytes R, G, B (24-bit images) or R, G, B, A (32-bit).
//
// Three backends exist: "sdl" (real windows through SDL2), "headless"
// (windows are frames in memory, input is fed by the program through
// headless.h) and "host" (the program owns its windows and its loop: it
// attaches them through bouton/sdl.h or bouton/pixels.h, and the runtime
// initialises no window system at all). init() picks one by name; attaching
// a window to a runtime that is not running starts "host".
#pragma once

#include <bouton/export.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::platform {

// The number that names a window, gadget, image or font.
using Number = std::int64_t;

// ---------------------------------------------------------------- start-up

// Starts the runtime with the backend of that name ("sdl", "headless" or "host");
// an empty name means "sdl". Returns false and a reason when the backend
// cannot start (no display, for instance). Calling it again while running
// returns true and changes nothing.
BOUTON_API bool init(std::string_view backend, std::string* reason = nullptr);
// Closes every window, frees every image and font, stops the backend.
BOUTON_API void shutdown();
// Whether the runtime is started.
BOUTON_API bool running();
// Name of the running backend, "" when none.
BOUTON_API std::string backend_name();

// What the running backend can do; code that adapts to the backend asks
// this rather than comparing names.
struct BackendCapabilities {
    // Its pictures reach a screen somebody looks at: real windows, or a
    // program's own surfaces (hosts). False for windows kept in memory.
    bool shows_pictures = false;
    // Time passes for it: waits can sleep until input, a wake-up or a
    // deadline, and defer() runs its work when due. Without it (windows in
    // memory, input fed by the program) a wait returns at once, pause()
    // does not sleep, deferred work runs at once and timers never come due
    // (time stands still for them), unless the test driver's virtual clock
    // is on (see now_ms()).
    bool keeps_time = false;
};
// All false when the runtime is not started.
BOUTON_API BackendCapabilities backend_capabilities();

// ---------------------------------------------------------------- images

// The longest side of an image, in pixels.
constexpr std::int64_t kMaxImageSide = 32000;
// At most 64 Mi pixels an image (256 MB at 32 bits): a 32000 x 32000 image
// would take 3 to 4 GB, which a desktop program should refuse, not attempt.
constexpr std::int64_t kMaxImagePixels = std::int64_t{64} * 1024 * 1024;

// A new image of width x height pixels, depth 24 (RGB) or 32 (RGBA), filled
// with black (alpha 0 for depth 32). Returns 0 when a side is below 1 or
// above kMaxImageSide, the image has more than kMaxImagePixels pixels, the
// depth is neither 24 nor 32, or memory is short.
BOUTON_API Number create_image(std::int64_t width, std::int64_t height, int depth = 24);
// Whether a number names an image.
BOUTON_API bool is_image(Number image);
// Frees an image; its number names nothing afterwards.
BOUTON_API void free_image(Number image);
// An image's size and depth.
BOUTON_API std::int64_t image_width(Number image);   // 0 when no such image
BOUTON_API std::int64_t image_height(Number image);  // 0 when no such image
BOUTON_API int image_depth(Number image);            // 24, 32, or 0 when no such image
// Colour of one pixel (0 outside the image); alpha separately.
BOUTON_API std::uint32_t image_pixel(Number image, std::int64_t x, std::int64_t y);
BOUTON_API int image_alpha(Number image, std::int64_t x, std::int64_t y);
// Raw rows: width * depth/8 bytes a row, rows packed; nullptr when none.
BOUTON_API const std::uint8_t* image_data(Number image);
// Pixels per logical pixel of what an image shows: 1 for a picture (the
// default), 2 for a picture made for 2x screens. Drawing an image on an
// output of another scale (a canvas of a scaled window, a state image made
// for one) resamples it to its logical size; at the same scale it is copied
// as it is. Values outside 0.5..8 are ignored. 0 when no such image.
BOUTON_API void set_image_scale(Number image, double scale);
BOUTON_API double image_scale(Number image);
// How many images exist (tests watch it for leaks).
BOUTON_API std::size_t live_image_count();

// PNG decoding from memory. Every colour type and bit depth is expanded to
// 8-bit RGB (no transparency information) or RGBA rows. Returns 0 on bad
// data (with a reason when asked) and for images above kMaxImageSide.
BOUTON_API Number decode_png(const void* data, std::size_t size, std::string* reason = nullptr);
// PNG decoding from a file: as decode_png, the file read whole first. Returns
// 0 with a reason naming the file (cannot open, empty, not a PNG file...).
BOUTON_API Number load_png(std::string_view path, std::string* reason = nullptr);
// Encodes an image as a PNG file in memory (RGB or RGBA, 8 bits a channel).
BOUTON_API bool encode_png(Number image, std::vector<std::uint8_t>& out);

// ---------------------------------------------------------------- fonts

// Text options, a bit set for load_font.
enum FontStyle : std::int64_t {
    kUnderline = 4,
    kStrikeOut = 8,
    kHighQuality = 16,
    kBold = 256,
    kItalic = 512,
};

// Loads a font by face name, size in points (at a fixed 96 dots per inch:
// 9 points is 12 pixels) and style bits (other bits are ignored). An empty
// name gives the default sans face; a name that is not installed resolves
// through fontconfig's substitutes. A size below 1 loads the smallest size
// (1 point). Returns a new number on every call (faces are shared behind
// the numbers); 0 when no font file can be found or opened.
BOUTON_API Number load_font(std::string_view face, std::int64_t points, std::int64_t style);
// Whether a number names a font.
BOUTON_API bool is_font(Number font);
// Frees a font number (the face stays while other numbers use it).
BOUTON_API void free_font(Number font);
// How many font numbers exist (tests watch it for leaks).
BOUTON_API std::size_t live_font_count();
// The file behind a font, "" when none (for diagnostics and tests).
BOUTON_API std::string font_file(Number font);
// The family name of that file ("DejaVu Sans"), "" when none: the face
// actually used, which may be a substitute for the name asked for.
BOUTON_API std::string font_family(Number font);

// ---------------------------------------------------------------- drawing

// Drawing modes, a bit set.
enum DrawMode : int {
    kModeDefault = 0,      // plain drawing: boxes, lines, images copied
    kModeTransparent = 1,  // text without its background cell
    kModeAlphaBlend = 16,  // images blended by their own alpha channel
    kModeGradient = 64,    // boxes take each pixel's colour from the gradient
};

// One drawing output at a time. Starting resets the mode to 0, the gradient
// (no segment: every pixel has position 1; no colour stop) and the font (the
// default drawing font). Starting while an output is open fails.
BOUTON_API bool start_drawing_image(Number image);
BOUTON_API bool start_drawing_canvas(Number gadget);  // shown at the next wait_event (see present)
BOUTON_API void stop_drawing();
BOUTON_API bool drawing();

// Sets or reads the drawing mode (DrawMode bits) of the open output.
BOUTON_API void drawing_mode(int mode);
BOUTON_API int drawing_mode();
// Filled box; a negative width extends left of x, a negative height upwards
// of y. Clipped to the output. Any 64-bit values are accepted.
BOUTON_API void box(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                    std::uint32_t colour);
// One-pixel segment from (x1, y1) to (x2, y2), both ends included. A segment
// whose end lies before its start (x2 < x1 or y2 < y1) draws nothing.
BOUTON_API void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     std::uint32_t colour);
// One pixel.
BOUTON_API void plot(std::int64_t x, std::int64_t y, std::uint32_t colour);

// Linear gradient for mode 64. A pixel (x, y) gets the position p of its
// projection on the segment, clamped to 0..1 (a segment of length 0 gives
// p = 1). Its colour comes from the stops: black at p = 0 up to the first
// stop, linear between stops, past the last stop its colour when that stop
// is at 1, otherwise a blend towards white at p = 1; with no stop, black to
// white. Channels are interpolated separately and truncated.
BOUTON_API void linear_gradient(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
// A stop outside 0..1 is placed at the nearer end; a stop at a position that
// already has one replaces its colour.
BOUTON_API void gradient_color(double position, std::uint32_t colour);
// Removes every colour stop.
BOUTON_API void reset_gradient_colors();
// Colour of the current gradient at position p (for tests and tools).
BOUTON_API std::uint32_t gradient_colour_at(double p);

// Draws an image at its own size. Mode 16 blends a 32-bit image by its own
// alpha: (picture * a + output * (255 - a)) / 255 per channel; otherwise, and
// for 24-bit images, a plain copy. Clipped. The image may not be the output.
BOUTON_API void draw_image(Number image, std::int64_t x, std::int64_t y);

// Selects the drawing font; 0 or a number that names no font selects the
// default drawing font (the default sans face at 9 points).
BOUTON_API void draw_font(Number font);
// Draws one line of UTF-8 text with its top-left corner at (x, y) in the
// front colour, on an opaque cell of the back colour (as wide and high as
// the text) unless mode 1 is on.
BOUTON_API void draw_text(std::int64_t x, std::int64_t y, std::string_view text,
                          std::uint32_t front, std::uint32_t back);
// Size of a text in the selected drawing font; the width includes an italic
// overhang; an empty text measures 0 x 0. Works with or without an output.
BOUTON_API std::int64_t text_width(std::string_view text);
BOUTON_API std::int64_t text_height(std::string_view text);

// ---------------------------------------------------------------- windows

// Options of open_window, a bit set.
enum WindowFlags : std::int64_t {
    kWindowCentered = 1,         // centred on the screen: x and y are not used
    kWindowResizable = 0x40000,  // the user may resize it (event kEventSizeWindow)
    kWindowMinimize = 0x20000,   // minimise box
    kWindowSystemMenu = 0x80000, // close box
    kWindowTitleBar = 0xC00000,
};

// The background colour of a new window: RGB(240, 240, 240), a light grey.
constexpr std::uint32_t kDefaultWindowColour = 0xF0F0F0;

// Opens a window with the given inner size and UTF-8 title; it becomes the
// current window for new gadgets. Its background is kDefaultWindowColour
// until set_window_color changes it. Returns false with a reason when it
// cannot be opened.
BOUTON_API bool open_window(Number window, std::int64_t x, std::int64_t y, std::int64_t width,
                            std::int64_t height, std::string_view title, std::int64_t flags,
                            std::string* reason = nullptr);
// Closes a window and frees its gadgets.
BOUTON_API void close_window(Number window);
// Whether a window of that number is open.
BOUTON_API bool is_window(Number window);
// The current window for new gadgets, -1 when none.
BOUTON_API Number current_window();
// Makes an open window the current one for new gadgets (and so for new
// buttons). False, changing nothing, when no such window is open.
BOUTON_API bool use_window(Number window);
// A window's inner size, 0 when no such window. It changes when the user
// resizes a kWindowResizable window (or a host resizes an attached one).
BOUTON_API std::int64_t window_width(Number window);
BOUTON_API std::int64_t window_height(Number window);
// The background colour: repaints every part of the window that no gadget
// covers; gadgets keep their pixels. window_color gives it (0 when no window).
BOUTON_API void set_window_color(Number window, std::uint32_t colour);
BOUTON_API std::uint32_t window_color(Number window);
// Whether the window has the keyboard: the window system's focus is on it
// (the active window). False for windows in memory and before the window
// system first gives the focus; a pixel-buffer host's window counts as
// active from its first key until keyboard_lost.
BOUTON_API bool window_active(Number window);
// A copy of a window's frame as a new 24-bit image (0 when no window).
BOUTON_API Number grab_window(Number window);

// ---------------------------------------------------------------- gadgets

// Options of canvas_gadget, a bit set.
enum CanvasFlags : std::int64_t {
    kCanvasBorder = 1,     // sunken frame: the drawing area shrinks by 2 px a side
    kCanvasClipMouse = 2,  // confine the pointer while a button is held on it
    kCanvasKeyboard = 4,   // can take the keyboard focus
};

// Gadget attributes for set_gadget_attribute and gadget_attribute.
enum GadgetAttribute : int {
    kAttributeCursor = 7,      // pointer shape over the canvas (Cursor below)
    kAttributeClipMouse = 10,  // 0 frees the pointer and ends this canvas's capture
};

// Pointer shapes (kAttributeCursor).
enum Cursor : std::int64_t {
    kCursorDefault = 0, kCursorCross = 1, kCursorIBeam = 2, kCursorHand = 3,
    kCursorBusy = 4, kCursorDenied = 5, kCursorArrows = 6, kCursorLeftRight = 7,
    kCursorUpDown = 8, kCursorLeftDownRightUp = 9, kCursorLeftUpRightDown = 10,
    kCursorInvisible = 11,
};

// A canvas gadget in the current window; it starts white. Returns false
// when there is no current window or the number is negative.
BOUTON_API bool canvas_gadget(Number gadget, std::int64_t x, std::int64_t y, std::int64_t width,
                              std::int64_t height, std::int64_t flags);
// An image gadget showing an image at its own size.
BOUTON_API bool image_gadget(Number gadget, std::int64_t x, std::int64_t y, Number image);
// Whether a number names a gadget.
BOUTON_API bool is_gadget(Number gadget);
// The window a gadget lies in, -1 when no such gadget.
BOUTON_API Number gadget_window(Number gadget);
// Removes a gadget from its window.
BOUTON_API void free_gadget(Number gadget);
// Hides a gadget, or shows it again. A hidden gadget keeps its number,
// place and attributes, but takes no pointer input (the pointer is over what
// lies under it), is left out when a host draws the window's gadgets, and
// cannot be drawn on (start_drawing_canvas returns false). Hiding repaints
// its rectangle with the window's background; showing draws nothing: its
// owner draws it again. Nothing for a number that names no gadget.
BOUTON_API void set_gadget_hidden(Number gadget, bool hidden);
// Whether a gadget is hidden (false for a number that names none).
BOUTON_API bool gadget_hidden(Number gadget);
// Attribute 7 takes 0..11 (other values leave the shape); attribute 10 takes
// 0 (free) or 1 (confine again on the next press).
BOUTON_API void set_gadget_attribute(Number gadget, int attribute, std::int64_t value);
BOUTON_API std::int64_t gadget_attribute(Number gadget, int attribute);

// A rectangle, right and bottom exclusive.
struct Rect {
    std::int32_t left = 0;    // first column
    std::int32_t top = 0;     // first row
    std::int32_t right = 0;   // past the last column
    std::int32_t bottom = 0;  // past the last row
};
// A position in pixels.
struct Point {
    std::int32_t x = 0;  // from the left
    std::int32_t y = 0;  // from the top
};
// The gadget's rectangle in screen coordinates, right and bottom exclusive
// (left + width, top + height). False when no such gadget.
BOUTON_API bool gadget_screen_rect(Number gadget, Rect& rect);
// The pointer position in screen coordinates, as the latest input gave it.
BOUTON_API Point pointer_position();

// ---------------------------------------------------------------- events

// Event codes, as wait_event and poll_event return them.
enum EventCode : std::int64_t {
    kEventNone = 0,
    kEventSizeWindow = 7,        // a window took a new size (window_width/height)
    kEventCloseWindow = 16,
    kEventKeyDown = 256,         // a key went down (see Key below)
    kEventKeyUp = 257,           // a key came up
    kEventNonClientMove = 160,   // the pointer left a window's area
    kEventLeftButtonUp = 514,    // left button released over no canvas
    kEventGamepadDown = 1280,    // a game controller's button went down (see GamepadButton)
    kEventGamepadUp = 1281,      // it came up
    kEventGadget = 13100,
};

// Types of gadget events (event_type() of a kEventGadget).
enum EventType : std::int64_t {
    kTypeMouseEnter = 65537,
    kTypeMouseLeave = 65538,
    kTypeMouseMove = 65539,
    kTypeLeftButtonDown = 65540,
    kTypeLeftButtonUp = 65541,
    kTypeRightButtonDown = 65542,
    kTypeRightButtonUp = 65543,
    kTypeMiddleButtonDown = 65544,
    kTypeMiddleButtonUp = 65545,
    kTypeMouseWheel = 65546,
    // An assistive technology (a screen reader) clicked the button:
    // TraiterEvenementBouton reports the click (EventBouton ignores it).
    kTypeActivate = 65547,
    // Touches. Each finger is a pointer of its own, apart from the mouse:
    // one that goes down on a canvas owns it until it is lifted, and the
    // canvas hears only of its owner (a finger that goes down on a canvas
    // another finger owns, or on no canvas, makes no event). Touches never
    // give the mouse's enter, leave or move, nor move pointer_position().
    kTypeTouchDown = 65568,    // a finger went down on the canvas and owns it
    kTypeTouchUp = 65569,      // the owner was lifted over the canvas
    kTypeTouchLeave = 65570,   // the owner slid off the canvas (still down)
    kTypeTouchEnter = 65571,   // the owner came back onto the canvas
    kTypeTouchCancel = 65572,  // the owner was lifted elsewhere, or the system took the touch away
};

// Key events (256, 257). The keyboard belongs to one window at a time (the
// active window): a key event carries that window (event_window()) and leaves the
// gadget number as the previous event set it (like 514 and 160). Its
// event_type() is the key code (the low 16 bits, kKeyCodeMask) plus the
// flags below. A key-up is reported only for a key whose key-down was.
// Key codes. A key that types a character gives that character's code as
// typed without Shift (letters in lower case: 'a' is 97, digits '0' to
// '9' are 48 to 57); the other keys known to the runtime have the codes
// below, and keys it does not know give no event.
enum Key : std::int64_t {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyDelete = 127,
    kKeyKeypadEnter = 0x101,
    kKeyLeft = 0x102,
    kKeyRight = 0x103,
    kKeyUp = 0x104,
    kKeyDown = 0x105,
    kKeyHome = 0x106,
    kKeyEnd = 0x107,
    kKeyPageUp = 0x108,
    kKeyPageDown = 0x109,
    kKeyMenu = 0x10A,  // the context-menu key ("Application" on PC keyboards)
    kKeyF1 = 0x111, kKeyF2, kKeyF3, kKeyF4, kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10, kKeyF11, kKeyF12,
    kKeyCodeMask = 0xFFFF,
    // Modifiers held when the key went down or up.
    kKeyShift = 0x10000,
    kKeyControl = 0x20000,
    kKeyAlt = 0x40000,
    kKeyModifierMask = kKeyShift | kKeyControl | kKeyAlt,
    // On a key-down: the key was already down (auto-repeat).
    kKeyRepeat = 0x100000,
    // On a key-up: not a release, the window lost the keyboard while the
    // key was down. Whatever the key began is to be given up.
    kKeyLost = 0x200000,
};

// Game controllers (kEventGamepadDown, kEventGamepadUp): the runtime's own
// windows open every game controller SDL knows, as they are plugged in and
// out; a program with its own loop hands their events to the SDL host
// (bouton/sdl.h). Their input goes to the window that has the keyboard (the
// active window): the event carries that window and, like a key event,
// leaves the gadget number as the previous event set it. event_type() is the
// button below; a button's up goes to the window its down went to. The left
// stick is reported as four more buttons, one direction held at a time:
// pushed well past its dead zone it goes down in the direction pushed
// furthest, and up once it comes most of the way back. An up that is not a
// release (the window lost the keyboard, the controller was unplugged)
// carries kKeyLost, like a key's. The names are the layout of SDL's game
// controllers: A is the south face button, B the east one.
enum GamepadButton : std::int64_t {
    kPadA = 1,  // south face button
    kPadB = 2,  // east
    kPadX = 3,  // west
    kPadY = 4,  // north
    kPadBack = 5,
    kPadGuide = 6,
    kPadStart = 7,
    kPadLeftStickPress = 8,   // the left stick pressed in
    kPadRightStickPress = 9,  // the right stick pressed in
    kPadLeftShoulder = 10,
    kPadRightShoulder = 11,
    kPadUp = 12,  // the directional pad
    kPadDown = 13,
    kPadLeft = 14,
    kPadRight = 15,
    kPadStickUp = 16,  // the left stick pushed that way
    kPadStickDown = 17,
    kPadStickLeft = 18,
    kPadStickRight = 19,
};

// Waits for the next event and returns its code. A negative timeout waits
// without limit (the process sleeps); 0 only looks. Returns 0 when the time
// ran out. Before anything else it shows what was drawn into windows since
// the previous call (canvases, new and freed gadgets, a newly opened window,
// which is mapped then with its first complete picture), in one present a
// window.
BOUTON_API std::int64_t wait_event(std::int64_t timeout_ms = -1);
// Shows what was drawn since the last wait_event without waiting, for a
// program that draws and does not come back to wait_event for a while.
BOUTON_API void present();
// The next event without waiting: for a program that runs its own loop.
// Same as wait_event(0); 0 when the queue is empty.
BOUTON_API std::int64_t poll_event();
// Ends a blocking wait_event early (it returns 0), from any thread: the one
// runtime call that is safe off the event thread. It also calls the wake
// handler below, whose job is to end a wait of the program's own, and, with
// an SDL host attached, pushes an SDL event (see bouton/sdl.h). A wake with
// nobody waiting makes the next blocking wait_event return 0 at once.
// The program makes sure no wake() runs while shutdown() does.
BOUTON_API void wake();
// The function wake() calls for a program that waits in a loop of its own
// (for instance one that posts an empty event to its toolkit); nullptr
// removes it. It runs on the thread that calls wake().
BOUTON_API void set_wake_handler(void (*handler)(void* data), void* data);
// The gadget of the current event. Events 514, 160 and key events leave it
// as the previous event set it; window events set it to 0.
BOUTON_API Number event_gadget();
// The type of a gadget event, the key and its flags for a key event, the
// button and its flags for a gamepad event, else 0.
BOUTON_API std::int64_t event_type();
// The window of the current event.
BOUTON_API Number event_window();

// Waits `ms` milliseconds without taking events (a short visual pause).
// The headless backend does not wait: its time is the program's.
BOUTON_API void pause(std::int64_t ms);
// Runs `fn` once `ms` milliseconds have passed, on the event thread, from
// inside wait_event() or poll_event(): a blocking wait wakes up for it, a
// program polling in its own loop runs it at the first poll after it is
// due. It runs at once with the headless backend or when ms <= 0, except
// under the test driver's virtual clock, where it always waits for its
// time (bouton::testing::advance; ms <= 0: the next wait_event or
// poll_event). Waits are cut to 10 seconds. The buttons use it to end a
// Return's pressed flash without stopping the loop.
BOUTON_API void defer(std::int64_t ms, std::function<void()> fn);
// Milliseconds until the earliest work put off with defer() or a timer is
// due (0 when it is due now), -1 when there is none (or time stands still
// for it): how long a program that sleeps in a loop of its own may sleep
// before it polls again.
BOUTON_API std::int64_t deferred_due_ms();

// ---------------------------------------------------------------- time

// The runtime's clock, in milliseconds from an arbitrary start; it never
// goes back. Every timer of the library reads it: defer(), start_timer(),
// the buttons' long press and auto-repeat. The test driver replaces it
// with a virtual clock that starts at 0 and moves only when a test says so
// (bouton::testing::advance), so that timing tests never sleep.
BOUTON_API std::int64_t now_ms();

// A timer, as start_timer() names it; 0 names none.
using TimerId = std::uint64_t;
// Runs `fn` on the event thread, from inside wait_event() or poll_event(),
// once `delay_ms` milliseconds have passed on the runtime's clock (now_ms),
// then, when interval_ms > 0, every interval_ms after that until
// stop_timer(). Unlike defer() it never runs at once, from inside this
// call, even with a delay of 0 (it is then due at the next wait): a timer
// that starts itself again cannot recurse. A blocking wait sleeps until the
// earliest timer is due, and no longer. On a backend where no time passes
// (headless) timers never come due unless the test driver's virtual clock
// is on. A repeating timer that falls behind (a loop that did not come
// back to wait in time) skips the ticks it missed. Negative delays count as
// 0, waits are cut to a day. Returns 0 for an empty function.
BOUTON_API TimerId start_timer(std::int64_t delay_ms, std::function<void()> fn, std::int64_t interval_ms = 0);
// Stops a timer before its next run; nothing for 0, or for a timer that
// ended or was stopped. A timer may stop itself.
BOUTON_API void stop_timer(TimerId timer);

// ---------------------------------------------------------------- tooltips

// One tooltip at a time: a line of text in a small framed box (dark text on
// pale yellow, drawn by the text engine at the window's scale), shown
// below-right of a point of a window given in its logical pixels, moved
// inside the screen's usable area (to the left at its right edge, above the
// point at its bottom). With the SDL backend it is a pop-up window of its
// own (a tooltip window: override-redirect under X11, no decorations, not
// in the taskbar, never taking the keyboard); a host draws it over the
// window's pixels in its own target, kept inside that target; windows in
// memory only keep it. Showing one hides the one on show; so does closing
// its window. False, with nothing shown, for a window that is not open or
// an empty text. The text is not wrapped.
BOUTON_API bool show_tooltip(Number window, std::int64_t x, std::int64_t y, std::string_view text);
BOUTON_API void hide_tooltip();
// The text of the tooltip on show, "" when none.
BOUTON_API std::string tooltip_text();
// Its window and its place in that window (logical pixels, right and bottom
// exclusive); false when none is on show.
BOUTON_API bool tooltip_bounds(Number& window, Rect& bounds);

// ---------------------------------------------------------------- debug

// Writes one line on standard error.
BOUTON_API void debug(std::string_view line);

// ---------------------------------------------------------------- text

// Lower-cases ASCII and Latin-1 capitals (UTF-8), nothing else.
BOUTON_API std::string lower_case(std::string_view text);
// Field `index` (from 1) of `text` split at `delimiter`; "" past the end.
BOUTON_API std::string string_field(std::string_view text, std::int64_t index, std::string_view delimiter);
// Decimal value: leading blanks and tabs skipped, a sign honoured, digits
// read until the first other character; "" gives 0; saturates.
BOUTON_API std::int64_t value(std::string_view text);
// Decimal text of a number.
BOUTON_API std::string str(std::int64_t number);

}  // namespace bouton::platform
