// testing.hpp — a test driver for programs that use bouton: it plays the
// user on the headless backend (no display, no X server) and checks what the
// windows show.
//
//     #include <bouton/testing.hpp>
//     namespace bt = bouton::testing;
//
//     bt::start();                                  // before any window
//     MyWindow w;                                   // the program's own code
//     auto save = bt::find_button("Save");
//     bt::click(*save);                             // its click handler has run
//     bt::key("Tab shift+Tab space");
//     bt::expect_look(w.window.number(), "looks/main.png");
//
// Every call that can go wrong returns a bouton::Status (or a Result) whose
// message says what went wrong; nothing throws or aborts, so it works with
// any test framework. With GoogleTest, <bouton/gtest.hpp> adds assertions
// that print that message (EXPECT_BOUTON_OK, ASSERT_BOUTON_OK...).
//
// Input goes in as a real user's would: pointer moves, presses and
// releases, and keys go through the runtime's own translators (the same
// code that turns a window system's input into events), then the events go
// to the buttons as bouton::run() hands them: TraiterEvenementBouton, then
// the button's on_click handler. Each call returns once every event it
// caused has been handled (see run_until_idle), so a handler has run when
// click() returns. A disabled button is clicked like any other: the input
// is delivered, and the button ignores it, as for a user.
//
// Fonts. Text pixels depend on the faces installed and on how FreeType
// hints them, which differ between machines. start() pins the text engine
// to the faces shipped with bouton's test data (DejaVu Sans, its bold,
// oblique and bold oblique, Latin letters and punctuation), drawn without
// hinting: every face name resolves to one of them, and the same text
// gives the same pixels on every machine. start() looks for them in, in
// this order:
//   - the directory named by the BOUTON_TEST_FONTS environment variable;
//   - share/bouton/fonts under the installed library's prefix;
//   - tests/data/fonts of the source tree the library was built from.
// A copy installed elsewhere than its configured prefix sets
// BOUTON_TEST_FONTS to share/bouton/fonts under its new prefix. start(fonts) pins
// another directory of faces. start() also makes windows open at scale 1,
// whatever the desktop's scale, unless BOUTON_SCALE asks for another.
//
// Pictures. expect_look() compares a window (or the part of it a button
// covers) with a PNG file. On a difference it writes, next to the expected
// picture x.png, x.actual.png (what the window shows) and x.diff.png
// (the expected picture faded to grey, differing pixels in red), and names
// them in the message. With BOUTON_UPDATE_LOOKS=1 in the environment it
// writes the expected picture instead (when missing or different) and
// succeeds: run the tests once that way to make or renew the pictures, then
// review them.
//
// Note: inside namespace bouton (or after `using namespace bouton;`), the
// name "testing" is this namespace, not GoogleTest's: qualify GoogleTest's
// from the global namespace.
#pragma once

#include <bouton/button.hpp>
#include <bouton/export.h>
#include <bouton/runtime.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bouton::testing {

// ------------------------------------------------------------------ set-up

// Starts the runtime on the headless backend, with the test faces pinned
// (see above) and the button registry ready. Call it before opening any
// window. Error::NoRuntime when the runtime already runs another backend
// (a window was opened first); Error::FontNotFound when the test faces are
// nowhere to be found (the runtime is started all the same).
BOUTON_API Status start();
// The same with the faces of `font_directory` pinned instead.
BOUTON_API Status start(std::string_view font_directory);
// Closes every window, stops the runtime, empties the registry and forgets
// the click handlers and the event handler: the next start() begins afresh.
BOUTON_API void stop();

// ------------------------------------------------------------------ finding

// The number of the button whose label (its normal state's text, as shown:
// "Save" for a label "&Save" in a window with mnemonics) or accessible name
// is exactly `label_or_accessible_name`; hidden buttons are found too. Error::NoSuchButton
// when none is (the message lists the buttons there are), BadArgument when
// several are.
BOUTON_API Result<std::int64_t> find_button(std::string_view label_or_accessible_name);

// ------------------------------------------------------------------ pointer
// Each takes a button number or a Button, and optionally a point (x, y) in
// the button, from its top-left corner (default: its centre). The pointer
// moves there first when it is elsewhere.
//
// The button is taken where its window shows it: one made by BoutonGadget
// with a negative position lies at 0 on that axis, and its points count
// from there (a typed Button refuses a negative position). Only points inside the window are used: left of it, above it,
// or at or past its width or height, a point is refused. For a button that
// lies partly outside its window, the default point is the centre of the
// part inside the window, where a user would aim (the button's own centre
// when the whole button is inside); a button with no part inside its window
// is refused, the message saying that it lies outside the window.
//
// A number that names no button, a Button that holds none (removed or
// moved from), a button whose window is closed, a point outside the button
// or outside its window, a button wholly outside its window, or a point
// where another gadget lies over the button: a Status that says so, and no
// input at all. A hidden button (Button::set_visible(false)) is refused the
// same way, with Error::Hidden.

// Moves the pointer onto the button.
BOUTON_API Status hover(std::int64_t button);
BOUTON_API Status hover(std::int64_t button, int x, int y);
BOUTON_API Status hover(const Button& button);
BOUTON_API Status hover(const Button& button, int x, int y);
// Presses the left button on it (and keeps it down).
BOUTON_API Status press(std::int64_t button);
BOUTON_API Status press(std::int64_t button, int x, int y);
BOUTON_API Status press(const Button& button);
BOUTON_API Status press(const Button& button, int x, int y);
// Releases the left button over it.
BOUTON_API Status release(std::int64_t button);
BOUTON_API Status release(std::int64_t button, int x, int y);
BOUTON_API Status release(const Button& button);
BOUTON_API Status release(const Button& button, int x, int y);
// Press and release at the same point.
BOUTON_API Status click(std::int64_t button);
BOUTON_API Status click(std::int64_t button, int x, int y);
BOUTON_API Status click(const Button& button);
BOUTON_API Status click(const Button& button, int x, int y);
// Two clicks in a row: the buttons know no double click, so the handler
// runs twice.
BOUTON_API Status double_click(std::int64_t button);
BOUTON_API Status double_click(std::int64_t button, int x, int y);
BOUTON_API Status double_click(const Button& button);
BOUTON_API Status double_click(const Button& button, int x, int y);
// Presses on the button, moves the pointer to a point of its window that
// no gadget covers (out of the window when there is none) and releases it
// there: a press given up, no click.
BOUTON_API Status drag_off(std::int64_t button);
BOUTON_API Status drag_off(std::int64_t button, int x, int y);
BOUTON_API Status drag_off(const Button& button);
BOUTON_API Status drag_off(const Button& button, int x, int y);
// Presses the left button on it, holds it still while the clock moves by
// the button's long-press time (500 ms unless set_long_press_time changed
// it; see advance()), and releases it: a button with on_long_press calls
// its handler and gives no click.
BOUTON_API Status long_press(std::int64_t button);
BOUTON_API Status long_press(std::int64_t button, int x, int y);
BOUTON_API Status long_press(const Button& button);
BOUTON_API Status long_press(const Button& button, int x, int y);
// The right button pressed and released on it: its on_secondary_click
// handler runs; never a click.
BOUTON_API Status secondary_click(std::int64_t button);
BOUTON_API Status secondary_click(std::int64_t button, int x, int y);
BOUTON_API Status secondary_click(const Button& button);
BOUTON_API Status secondary_click(const Button& button, int x, int y);
// Presses the left button on it, holds it still for `ms` milliseconds of
// the clock (advance(ms): the long press, auto-repeat's clicks happen on
// the way) and releases it. BadArgument for a negative `ms`.
BOUTON_API Status hold(std::int64_t button, int ms);
BOUTON_API Status hold(std::int64_t button, int x, int y, int ms);
BOUTON_API Status hold(const Button& button, int ms);
BOUTON_API Status hold(const Button& button, int x, int y, int ms);

// ------------------------------------------------------------------ touch
// Fingers on a touch screen. Each finger is a pointer of its own, apart from
// the mouse (whose pointer stays where it was) and from the other fingers: a
// finger owns the button it went down on until it is lifted; sliding off
// that button shows it unpressed, coming back pressed again, and lifting it
// over the button clicks it (elsewhere: the press is given up). A touch
// leaves no hovered look behind.

// A tap on the button: a finger that is not down goes down and is lifted
// at the same point (the button's centre by default; the point is taken
// and checked as for click(), with the same Status when it cannot be
// reached).
BOUTON_API Status touch(std::int64_t button);
BOUTON_API Status touch(std::int64_t button, int x, int y);
BOUTON_API Status touch(const Button& button);
BOUTON_API Status touch(const Button& button, int x, int y);
// One finger at a time, in the window's coordinates, for multi-touch and
// slides: `finger` (0 and up) goes down at (x, y), moves to (x, y), or is
// lifted where it last was. BadArgument for a negative finger, a point
// outside the window, a finger already down (touch_down) or one that is not
// down in that window (touch_move, touch_up); NoWindow for a window that is
// not open. Nothing is sent then.
BOUTON_API Status touch_down(const Window& window, int finger, int x, int y);
BOUTON_API Status touch_move(const Window& window, int finger, int x, int y);
BOUTON_API Status touch_up(const Window& window, int finger);

// ------------------------------------------------------------------ game controllers
// A game controller's buttons, by name (case-insensitive): "dpad_up",
// "dpad_down", "dpad_left", "dpad_right", "a" (the south face button), "b"
// (east), "x", "y", "back", "start", "left_shoulder", "right_shoulder", and
// "stick_up", "stick_down", "stick_left", "stick_right" for the left stick
// pushed all the way that way. They go to the window keys go to (see key()).
// The buttons take the D-pad and the stick like the arrow keys, A like
// Space (pressed while held, a click on release) and B like Escape (the
// press given up; with none, the window's cancel button clicked).

// Presses and releases it. An unknown name: BadArgument listing the names;
// a button held with gamepad_down: BadArgument. NoWindow when no window is
// open.
BOUTON_API Status gamepad(std::string_view name);
// Holds it down, and lets it go: BadArgument for a button already held
// (gamepad_down) or not held (gamepad_up), and for an unknown name.
BOUTON_API Status gamepad_down(std::string_view name);
BOUTON_API Status gamepad_up(std::string_view name);

// ------------------------------------------------------------------ keys

// Key presses, each pressed and released in turn, separated by spaces:
// "Tab", "shift+Tab", "space", "Return", "Escape", "Tab Tab space". Names
// are case-insensitive: tab, space, return (or enter), kp_enter, escape
// (or esc), backspace, delete, left, right, up, down, home, end, page_up,
// page_down, menu (the context-menu key), f1 to f12, and one character (a,
// 7, ...) for the key that types it ("menu" and "shift+f10" give the focused
// button a secondary click);
// modifiers shift, ctrl (or control) and alt are joined with '+'. The keys
// go to the window that received the latest input of this driver, else the
// current window (platform::current_window()). An unknown name:
// Error::BadArgument, and no key is sent.
BOUTON_API Status key(std::string_view keys);
// The same, to a given window, or to the window of a button.
BOUTON_API Status key(const Window& window, std::string_view keys);
BOUTON_API Status key(const Button& button, std::string_view keys);

// ------------------------------------------------------------------ time
// The driver's runtime keeps a virtual clock (platform::now_ms()), which
// start() sets at 0 and only advance() moves: nothing in the driver sleeps,
// and a test of a one-second hold takes microseconds. Every timer of the
// library reads it: the pressed flash of Return and of Button::click(), a
// long press, auto-repeat, and any work put off with platform::defer()
// (which, under this clock, waits for its time instead of running at once).
// So, as a user would see it, a button clicked by Return or by click()
// shows its pressed look until advance() has moved the clock past the
// flash (a tenth of a second).

// Moves the clock `ms` milliseconds forward and runs what falls due on the
// way, in order, each piece with the clock at its own due time and the
// events it causes handled (as run_until_idle) before the next: a repeat
// timer that fires again 50 ms later within the same advance runs again;
// work due exactly at the end runs. BadArgument for a negative `ms` (time
// does not go back), or when work keeps putting itself off to the same
// moment (the clock cannot pass it); NoRuntime when the driver is not
// started.
BOUTON_API Status advance(int ms);

// ------------------------------------------------------------------ tooltips

// The text of the tooltip on show ("" when none): a button's tooltip shows
// once the pointer has rested on it for its delay, so hover() then
// advance() past the delay shows it.
BOUTON_API std::string tooltip();

// ------------------------------------------------------------------ events

// Handles every pending event and the deferred work that is due, then
// returns. The default handling is bouton::run()'s: a close request closes
// its window; every other event goes to bouton::dispatch()
// (TraiterEvenementBouton, then the clicked button's handler).
BOUTON_API void run_until_idle();
// A program whose loop does more than dispatch (one that reads
// TraiterEvenementBouton's result itself, say) sets its loop's body here;
// an empty function restores the default.
BOUTON_API void on_event(std::function<void(const Event&)> handler);

// ------------------------------------------------------------------ looks

// Compares what window `window` shows with the PNG file `png`: equal when
// no colour channel of any pixel differs by more than `tolerance` (0 to
// 255). Error::LookMismatch on a difference (of size or of pixels),
// FileError when the expected picture is missing or is not a PNG file,
// NoWindow for a window that is not open; in those three cases the actual
// picture is written beside `png` and named in the message (see above for
// BOUTON_UPDATE_LOOKS).
BOUTON_API Status expect_look(platform::Number window, std::string_view png, int tolerance = 0);
BOUTON_API Status expect_look(const Window& window, std::string_view png, int tolerance = 0);
// The part of its window a button covers.
BOUTON_API Status expect_look(const Button& button, std::string_view png, int tolerance = 0);

}  // namespace bouton::testing
