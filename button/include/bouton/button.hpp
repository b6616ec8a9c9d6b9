// button.hpp — the typed C++ layer over the button procedures.
//
//     #include <bouton/button.hpp>
//
//     int main() {
//         bouton::Window window("Hello", 260, 60);
//         if (!window) return std::fprintf(stderr, "%s\n", window.status().message.c_str()), 1;
//         bouton::Button hello(window, {10, 15, 110, 30}, "Hello");
//         hello.style(bouton::State::Hovered, {.fill = "#0050C8", .fill_to = "#00C6FF",
//                                              .gradient = true, .text_colour = 0xFFFFFF});
//         hello.on_click([] { std::puts("hello"); });
//         bouton::Button quit(window, {140, 15, 110, 30}, "Quit");
//         quit.on_click([&] { window.close(); });
//         return bouton::run(window);
//     }
//
// Everything here is built on the procedures of <bouton/bouton.h> (the same
// records, the same renders); that header stays the complete reference.
//
// Conventions
// - Colours are written the web's way: 0xRRGGBB, "#RRGGBB" (or "#RGB"), or
//   rgb(r, g, b). (The procedures take red + green * 256 + blue * 65536;
//   Colour::native() converts.)
// - A Style lists optional fields: only the fields given change, the others
//   keep what the state had. Use it with designated initialisers (C++20):
//   {.fill = 0xF0F0F0, .bold = true}. The header itself needs C++17.
// - Calls that can go wrong return a Status (or a Result<T>) that says what
//   went wrong: an Error code and a message. A status converts to true on
//   success. Nothing throws.
// - Buttons and windows are RAII handles: moving one moves the button or
//   window; destroying it removes the button or closes the window.
// - One thread: call everything from the thread that runs the events.
#pragma once

#include <bouton/export.h>

#include <bouton/bouton.h>
#include <bouton/runtime.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace bouton {

class Theme;
namespace detail {
struct Themes;
}

// ------------------------------------------------------------------ errors

// What went wrong, in a Status.
enum class Error {
    None = 0,
    NoRuntime,         // the window system could not start
    NoWindow,          // no such window (or it is closed)
    ButtonOutOfRange,  // a button number outside 0..NombreBoutonMax-1, or none free
    NoSuchButton,      // a handle that holds no button (moved from, or removed)
    NoSuchPicture,     // a picture that names no image
    UnknownState,      // a state name that is not normal / hovered / pressed
    FontNotFound,      // the face asked for is not installed (a substitute is used)
    BadColour,         // a colour text that is not "#RRGGBB" or "#RGB"
    BadArgument,       // a size or value out of its range
    FileError,         // a file that cannot be read or decoded
    BadStyleSheet,     // a style sheet with a syntax error (file:line:column in the message)
    ImageTooLarge,     // an image the call needed is past the largest image (32000 pixels a side)
    OutOfMemory,       // memory was short for an image the call needed
    FontUnreadable,    // the face asked for resolves to a file that cannot be opened (the default is used)
    LookMismatch,      // a window does not look like the expected picture (bouton/testing.hpp)
    Disabled,          // the button is disabled: it takes no click (Button::click)
    Hidden,            // the button is hidden: it takes no click, and the test driver cannot point at it
};

// The name of an error code ("FontNotFound").
BOUTON_API const char* error_name(Error error);

// How a call went: Error::None, or an error code and a message.
struct Status {
    Error error = Error::None;  // Error::None on success
    std::string message;  // what went wrong, for people; "" on success
    // True on success.
    bool ok() const { return error == Error::None; }
    explicit operator bool() const { return ok(); }
    // A status of success, and one of failure.
    static Status success() { return {}; }
    static Status failure(Error error, std::string message) { return {error, std::move(message)}; }
};

// A value, or the status that says why there is none.
template <class T>
class Result {
public:
    // A result holding a value, or the status of a failure.
    Result(T value) : value_(std::move(value)) {}
    Result(Status status) : status_(std::move(status)) {}
    // True when it holds a value.
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Why there is no value (a success status when there is one).
    const Status& status() const { return status_; }
    // The value; only when ok().
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }
    const T& operator*() const { return *value_; }

private:
    std::optional<T> value_;
    Status status_;
};

// ------------------------------------------------------------------ colours

// A 24-bit colour, written as on the web (0xRRGGBB), or a text that was
// not a colour.
class BOUTON_API Colour {
public:
    constexpr Colour() = default;
    // 0xRRGGBB: red in the high byte, as on the web.
    constexpr Colour(int rrggbb) : rgb_(static_cast<std::uint32_t>(rrggbb) & 0xFFFFFFu) {}
    // The same from other integer types.
    constexpr Colour(unsigned rrggbb) : rgb_(rrggbb & 0xFFFFFFu) {}
    constexpr Colour(long rrggbb) : rgb_(static_cast<std::uint32_t>(rrggbb) & 0xFFFFFFu) {}
    // "#RRGGBB" or "#RGB" (the '#' may be left out). Any other text makes a
    // colour that is not valid(); using it reports Error::BadColour.
    Colour(const char* text);
    Colour(std::string_view text);
    Colour(const std::string& text) : Colour(std::string_view(text)) {}

    // From three channels, 0 to 255 each.
    static constexpr Colour from_rgb(int r, int g, int b) {
        return Colour(static_cast<unsigned>(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF)));
    }
    // From and to the procedures' encoding, red + green * 256 + blue * 65536.
    static constexpr Colour from_native(std::int64_t native) {
        return from_rgb(static_cast<int>(native & 0xFF), static_cast<int>((native >> 8) & 0xFF),
                        static_cast<int>((native >> 16) & 0xFF));
    }
    // The procedures' encoding of this colour.
    constexpr std::int64_t native() const {
        return static_cast<std::int64_t>(red()) + green() * 256 + static_cast<std::int64_t>(blue()) * 65536;
    }
    // 0xRRGGBB.
    constexpr std::uint32_t hex() const { return rgb_; }
    // One channel, 0 to 255.
    constexpr int red() const { return static_cast<int>((rgb_ >> 16) & 0xFF); }
    constexpr int green() const { return static_cast<int>((rgb_ >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>(rgb_ & 0xFF); }
    // False for a colour made from a text that is not one.
    constexpr bool valid() const { return valid_; }
    // The text a colour that is not valid was parsed from (its first 31 bytes).
    std::string bad_text() const { return std::string(bad_); }
    // "#RRGGBB".
    std::string to_string() const;
    // The same colour, or the same text that is not one.
    friend constexpr bool operator==(const Colour& a, const Colour& b) {
        return a.rgb_ == b.rgb_ && a.valid_ == b.valid_;
    }
    // Not the same colour.
    friend constexpr bool operator!=(const Colour& a, const Colour& b) { return !(a == b); }

private:
    std::uint32_t rgb_ = 0;
    bool valid_ = true;
    char bad_[32] = {};
};

// A colour from three channels, 0 to 255 each.
constexpr Colour rgb(int r, int g, int b) { return Colour::from_rgb(r, g, b); }

// ------------------------------------------------------------------ pictures

// A picture (an image of the runtime) that buttons show. Copies share it;
// the image is freed when the last copy, and the last button style holding
// it, is gone.
class BOUTON_API Picture {
public:
    Picture() = default;
    // Takes over an image number of the runtime (freed with the last copy).
    static Picture adopt(platform::Number image);
    // Refers to an image the caller keeps and frees.
    static Picture borrow(platform::Number image);
    // Reads a PNG file, or PNG bytes in memory.
    static Result<Picture> load(std::string_view png_path);
    static Result<Picture> from_png(const void* data, std::size_t size);
    // The runtime's image number, 0 for none.
    platform::Number number() const { return holder_ ? holder_->number : 0; }
    bool valid() const;  // names an image that exists
    // Size in pixels, 0 for none.
    int width() const;
    int height() const;

private:
    struct Holder {
        platform::Number number = 0;
        bool owned = false;
        ~Holder();
    };
    std::shared_ptr<Holder> holder_;
};

// ------------------------------------------------------------------ styles

// The three states of a button, each with its own look.
enum class State { Normal = 0, Hovered = 1, Pressed = 2 };
// "normal", "hovered", "pressed" (or the procedures' "survolé", "appuyé"),
// in any case; anything else is Error::UnknownState.
BOUTON_API Result<State> state_from_name(std::string_view name);
// The procedures' name of a state: "normal", "survolé", "appuyé".
BOUTON_API const char* state_name(State state);

// Which way a gradient or the two halves of an interior go.
enum class Direction { Horizontal = 0, Vertical = 1 };

// A position in a window, in logical pixels.
struct Point {
    int x = 0;  // from the left
    int y = 0;  // from the top
};
// A place and size in a window, in logical pixels.
struct Rect {
    int x = 0;       // left edge
    int y = 0;       // top edge
    int width = 0;   // in logical pixels
    int height = 0;  // in logical pixels
};

// A soft drop shadow, drawn inside the button's rectangle: the body (the
// interior, the borders, the text and the picture) is inset by the
// shadow's reach, max(0, blur - dx) on the left, max(0, blur + dx) on the
// right, and the same with dy on the top and the bottom, so the rectangle,
// the canvas and hit-testing stay as given. The body stays put from state
// to state: every state's body is inset by the widest reach of the three
// states' shadows. A reach that leaves the body less than a third of a
// side of the button is refused (Error::BadArgument, with the largest blur
// that fits). With `inset`, the shadow falls inside the body instead (a
// pressed look) and reaches nothing.
struct Shadow {
    int dx = 0, dy = 2;      // offset, logical pixels, -1000 to 1000
    int blur = 4;            // blur radius, logical pixels, 0 to 1000: a
                             // Gaussian of standard deviation blur / 2, as CSS
                             // box-shadow; 0 gives a hard edge, below 0 is
                             // refused (Error::BadArgument)
    Colour colour = 0x000000;  // the shadow's colour
    double opacity = 0.35;     // 0 (none) to 1
    bool inset = false;        // inside the body (a pressed look)
    // No shadow: what `shadow = Shadow::none()` restores.
    static Shadow none() { return Shadow{0, 0, 0, Colour(0), 0.0, false}; }
};

// A nine-slice skin: the picture's four corners (left x top, ... in the
// picture's logical pixels) are copied as they are; its edges and middle are
// stretched (or repeated, with `tile`) to fill the body. It replaces the
// interior and the borders; the text and the picture are drawn on top, and
// the skin's transparent pixels show what is behind the button. A picture
// drawn at scale 2 (set_image_scale) is copied 1:1 on a scale-2 window.
// Insets that leave nothing of the picture to stretch (left + right not
// below its width, or top + bottom not below its height) are refused with
// Error::BadArgument. A Skin without a picture removes the skin.
struct Skin {
    Picture picture{};                             // the nine-slice picture
    int left = 0, top = 0, right = 0, bottom = 0;  // corner insets, the picture's logical pixels
    bool tile = false;                             // repeat the edges and middle, not stretch
};

// One state's look. Every field is optional: what is not given is kept.
struct Style {
    // Interior: `fill` alone paints it flat; with `fill_to`, `gradient` true
    // blends fill into fill_to, false paints two flat halves; `direction`
    // says which way (Horizontal: left to right).
    std::optional<Colour> fill{};
    std::optional<Colour> fill_to{};
    std::optional<bool> gradient{};
    std::optional<Direction> direction{};
    // Borders: `border` sets all four colours, the others one side each.
    std::optional<Colour> border{};
    std::optional<Colour> border_top{}, border_bottom{}, border_left{}, border_right{};
    std::optional<int> border_width{};  // pixels, at least 1; wider than half the
                                        // body's smaller side, the border fills it
    // Text.
    std::optional<std::string> text{};
    std::optional<std::string> font{};  // a family name; "" is the default face
    std::optional<int> font_size{};     // points, at least 1
    std::optional<bool> bold{}, italic{}, underline{}, strike_out{};  // text is always anti-aliased
    std::optional<Colour> text_colour{};
    std::optional<Colour> text_background{};  // the text's box when text_opaque
    std::optional<bool> text_opaque{};         // draw the box behind the text
    std::optional<Point> text_position{};      // a coordinate of 0 centres that axis
    // Picture, drawn under the text.
    std::optional<Picture> picture{};
    std::optional<Point> picture_position{};   // a coordinate of 0 centres that axis
    // Shape. The interior, the borders and the focus indicator follow the
    // rounded corners; outside them the button shows what is behind it.
    // Hit-testing stays the rectangle. 0 is square; a radius larger than
    // half the body's smaller side is reduced to it (a pill).
    std::optional<int> corner_radius{};  // logical pixels
    std::optional<Shadow> shadow{};
    std::optional<Skin> skin{};
};

// ------------------------------------------------------------------ windows

// How a Window opens.
struct WindowOptions {
    std::optional<Point> position{};  // none: centred on the screen
    bool title_bar = true;            // a title bar
    bool close_box = true;            // a close box in it
    bool minimise_box = false;        // a minimise box in it
    std::optional<int> number{};      // the runtime window number; none: the lowest free one
    // Labels of the window's buttons mark mnemonics with '&', as desktop
    // toolkits do: "&Save" shows "Save" with the S underlined (drawn into
    // the button's pictures, under that glyph), and Alt+S clicks the button
    // (Alt with the key, in either case; Shift may be held). "&&" shows one
    // '&'; a '&' at the end of the label or before a space or a tab shows
    // as it is. Only the first marked character is the mnemonic; a later
    // single '&' is dropped. When several enabled, shown buttons of the
    // window share a mnemonic, Alt and the key moves the focus to the next
    // of them (in creation order, wrapping around) and clicks none: press it
    // again to go on, then Return or Space. One button alone takes the focus
    // and clicks. Screen readers and the test driver's find_button see the
    // shown text ("Save"), and screen readers get the key ("<Alt>s").
    // Off by default: labels show as they are written.
    bool mnemonics = false;
};

class Button;

// A window of the runtime. Opening the first one starts the runtime.
class BOUTON_API Window {
public:
    // Opens a window with that title and inner size; status() says why
    // when it cannot. The destructor closes it; a move hands it over.
    Window(std::string_view title, int width, int height, const WindowOptions& options = {});
    ~Window();
    Window(Window&& other) noexcept;
    Window& operator=(Window&& other) noexcept;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // How opening went.
    const Status& status() const { return status_; }
    // Whether it is open.
    explicit operator bool() const { return is_open(); }
    bool is_open() const;
    // The runtime window number (platform::).
    platform::Number number() const { return number_; }
    // Closes the window (its buttons stay as records until removed); run()
    // on it returns.
    void close();
    // Styles every button of the window made with the typed layer, now and
    // later, by a style sheet (bouton/theme.hpp); an empty Theme removes it.
    Status set_theme(const Theme& theme);
    // Saves what the window shows as a PNG file (replaced if it exists), in
    // device pixels: a window at scale 2 gives a picture twice its size.
    // NoWindow when it is not open, FileError (with the system's reason)
    // when the file cannot be written, OutOfMemory when memory is short.
    Status save_png(std::string_view path) const;

    // The default button: Return (or keypad Enter) clicks it when no button
    // of the window has the focus; a focused button takes Return itself. It
    // shows that it is the default with a frame along its edge, drawn into
    // its pictures (black or white, as contrasts; a style sheet's :default
    // rules apply to it too), and screen readers hear of it. A disabled or
    // hidden default button is not clicked. NoSuchButton for a handle that
    // holds none, NoWindow when this window is not open, BadArgument for a
    // button of another window. Setting another one replaces it; a removed
    // button stops being the default.
    Status set_default_button(const Button& button);
    // No default button (nothing when there is none).
    void clear_default_button();
    // The cancel button: Escape clicks it, wherever the focus is, except
    // that while Space holds a button down Escape only gives that press up
    // (a second Escape clicks). Errors as for set_default_button.
    Status set_cancel_button(const Button& button);
    // No cancel button.
    void clear_cancel_button();
    // The numbers of the default and cancel buttons, -1 when none.
    std::int64_t default_button() const;
    std::int64_t cancel_button() const;

private:
    platform::Number number_ = -1;
    Status status_;
};

// ------------------------------------------------------------------ buttons

// A button: a movable handle that removes the button when destroyed.
class BOUTON_API Button {
public:
    // A button in `window` at `geometry`, labelled `label` in every state,
    // with `base` applied to all three states. `number` picks the button
    // number; by default the lowest one that no button or gadget uses.
    // The position counts from the window's top-left corner: a negative x
    // or y is BadArgument (the button would not be where it was asked for),
    // and so is a width or height below 1. A button may reach past the
    // window's right or bottom edge; that part is not shown.
    Button(const Window& window, Rect geometry, std::string label, const Style& base = {},
           std::optional<int> number = std::nullopt);
    Button(platform::Number window, Rect geometry, std::string label, const Style& base = {},
           std::optional<int> number = std::nullopt);
    ~Button();
    Button(Button&& other) noexcept;
    Button& operator=(Button&& other) noexcept;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // How creation went; a button that failed to be made holds none.
    const Status& status() const { return status_; }
    explicit operator bool() const { return number_ >= 0; }
    std::int64_t number() const { return number_; }

    // Changes the fields given for one state; the others stay.
    Status style(State state, const Style& style);
    Status style(std::string_view state_name, const Style& style);
    // Changes the fields given for all three states.
    Status style_all(const Style& style);
    // The state's look as the button keeps it (every field filled in).
    Style style_of(State state) const;

    // The label of all three states; the restyling stays.
    Status set_text(std::string text);
    // Saves the button's part of its window, as the window shows it (the
    // current state, and whatever lies over it), as a PNG file, in device
    // pixels like Window::save_png. NoSuchButton for a handle that holds
    // none, NoWindow when its window is closed, BadArgument when it lies
    // wholly outside its window, FileError and OutOfMemory as for a window.
    Status save_png(std::string_view path) const;

    // Moves or resizes the button; the restyling stays. A negative position
    // (BadArgument, as for creation) changes nothing.
    Status move_to(int x, int y);
    Status resize(int width, int height);
    Rect geometry() const;
    // The pointer shape over the button.
    Status set_cursor(platform::Cursor cursor);

    // The function a click calls (from dispatch() and run()).
    void on_click(std::function<void()> handler);

    // Press gestures. A press is the left mouse button's on the button
    // (while the pointer is on it), Space on the focused button, or a touch:
    // whatever began it, the rules are the same. The handlers are called
    // from dispatch() and run() (and so by the test driver), on the event
    // thread; an empty function removes one.
    //
    // Long press: a press held still (the pointer within 6 logical pixels
    // of where it went down) for the long-press time calls `handler` once;
    // that press then gives no click. Leaving the button or releasing it
    // before that time disarms it. Off until a handler is given.
    void on_long_press(std::function<void()> handler);
    // The long-press time, 500 ms by default: 1 to 60000 ms, else
    // BadArgument (nothing changes). Takes effect from the next press.
    Status set_long_press_time(int ms);
    // Secondary click (a context menu's gesture): the right mouse button
    // pressed and released on the button, or the Menu key or Shift+F10 while
    // it has the focus, calls `handler`; it is never a click. A disabled
    // button reports none.
    void on_secondary_click(std::function<void()> handler);
    // Auto-repeat, like a scroll bar's arrows (Qt's autoRepeat). The rule:
    //  - a press shorter than delay_ms is one ordinary click, on release;
    //  - a longer one clicks when delay_ms have passed, then every
    //    interval_ms while it lasts, and its release adds no click: a hold
    //    of 1000 ms with (300, 50) clicks at 300, 350, ..., 1000 ms: 15
    //    clicks (a tick due exactly when the button is released counts when
    //    its time is reached before the release is handled);
    //  - leaving the button stops the repeat; coming back onto it with the
    //    press pending starts it again after the delay.
    // (0, 0) switches it off (the default). Negative values, a delay
    // without an interval or an interval without a delay (one of them 0),
    // or a value above 60000 ms: BadArgument, and nothing changes.
    // Auto-repeat wins over a long press: a button that repeats makes no
    // long press. Takes effect from the next press.
    Status set_auto_repeat(int delay_ms, int interval_ms);
    // A click from code (like Qt's animateClick): the button shows its
    // pressed look for a tenth of a second, as for Return, the click handler
    // is called before this returns, and the look comes back when the flash
    // ends (at a later turn of the event loop; under the test driver, after
    // bouton::testing::advance(100)). Error::Disabled for a disabled button
    // (no click, nothing shown), Error::Hidden for a hidden one, NoSuchButton for a handle that holds none,
    // NoWindow when its window is closed.
    Status click();

    // Toggle buttons. A checkable button stays checked or unchecked from
    // click to click: every activation (the pointer, Space, Return, a
    // mnemonic, the default or cancel key, a screen reader's action, click()
    // from code, each auto-repeat's click) flips it, calls on_toggled with
    // the new state, then on_click. A checked
    // button shows its checked looks: three more ready pictures, made when
    // it becomes checkable, chosen as the others by the button's state
    // (normal, hovered, pressed), so that a change is still one copy. By
    // default each checked look is the pressed look; style_checked changes
    // them, and a style sheet's :checked rules apply. Screen readers see a
    // toggle button with its checked state.
    //
    // Making a button not checkable unchecks it and frees its checked
    // pictures (the checked styles are kept for the next time).
    Status set_checkable(bool checkable);
    bool checkable() const;
    // Checks or unchecks it from the program. BadArgument for a button that
    // is not checkable. It calls neither on_toggled nor on_click (they
    // report activations), so a handler may set other buttons without
    // calling itself back; screen readers still hear of the change.
    Status set_checked(bool checked);
    bool checked() const;
    // The function a flip of the checked state by an activation calls, with
    // the new state, before on_click.
    void on_toggled(std::function<void(bool)> handler);
    // Changes the fields given of the checked look of a state (the look
    // when the button is checked and in that state), over the pressed look;
    // the others follow the pressed look. Kept when the button is not
    // checkable (applied when it becomes so). Errors as for style().
    Status style_checked(State state, const Style& style);
    // The checked look of a state as the button keeps it (every field filled in).
    Style style_checked_of(State state) const;

    // Hides the button, or shows it again. A hidden button keeps its
    // record, looks, handlers and checked state, but shows the window under
    // it (the window's background, and the buttons under it), takes no
    // input (the pointer goes to what lies beneath; keys, mnemonics, the
    // default and cancel keys and screen readers' actions do nothing to
    // it), gives up a press in progress (and its gestures' timers), ends a
    // fade, takes its tooltip away, leaves the focus chain (losing the
    // focus) and leaves the screen readers' tree. Shown again, it comes back
    // as it was, at once (no fade), in its place among the buttons that
    // overlap it. click()
    // and the test driver refuse it (Error::Hidden). NoSuchButton for a
    // handle that holds none, NoWindow when its window is closed.
    Status set_visible(bool visible);
    bool visible() const;
    // Enables or disables the button (a disabled one is faded and takes no
    // input), and reads it.
    Status set_enabled(bool enabled);
    bool enabled() const;

    // Gives the button its window's focus, as Tab or a click would: Space,
    // Return, a game controller's A and the arrows then start from it. The
    // button that had the focus loses it (a press Space held on it is given
    // up). The dotted focus indicator shows once a key or a controller has
    // been used in the window, not before. NoSuchButton for a handle that
    // holds none, NoWindow when its window is closed, BadArgument for a
    // disabled button and Error::Hidden for a hidden one (neither can take
    // the focus, which stays where it was).
    Status focus();
    // Whether the button has its window's focus; false for a handle that
    // holds none.
    bool has_focus() const;

    // What screen readers say: by default the button's normal text; a name
    // of its own for a button whose text says little or that shows only a
    // picture ("" returns to the text), and a longer description.
    Status set_accessible_name(std::string name);
    Status set_description(std::string description);

    // Smooth state changes: a state change (hover, press, focus, enabling)
    // cross-fades from what the button shows to the new state's look over
    // `ms` milliseconds instead of showing it at once. Each frame (about 60
    // a second) is one blend of two ready pictures, never a render; the
    // button's state changes at once and events are never held back; a
    // change during a fade starts from what is on screen. When the fade
    // ends the button shows exactly the new look, and nothing more runs.
    // Halfway through, each colour channel is (from + to + 1) / 2. 0 (the
    // default) shows the new look at once; a restyle always does. A time
    // above 10 000 ms is cut to 10 s. BadArgument for a negative time,
    // NoSuchButton for a handle that holds none. Style sheets:
    // `transition-duration` (a theme's value wins over this call).
    Status set_transition(int ms);
    int transition() const;

    // A tooltip: once the pointer has rested on the button for the delay
    // (counted from its entering and again from each move until it shows),
    // the text shows in a small box below-right of the pointer, inside the
    // screen: a pop-up window of its own for the runtime's windows, drawn
    // over the buttons in a host's target. Leaving, a press, the wheel or a
    // key hides it (it comes back once the pointer leaves and returns).
    // "" removes it. It is also what screen readers read as the button's
    // description when set_description gave none. NoSuchButton for a
    // handle that holds none.
    Status set_tooltip(std::string text);
    std::string tooltip() const;
    // The delay before it shows, 700 ms by default; above 60 000 ms it is
    // cut to a minute. BadArgument for a negative delay.
    Status set_tooltip_delay(int ms);

    // The classes (space-separated) and the id a style sheet's `.class` and
    // `#id` selectors match; the look follows at once.
    Status set_class(std::string classes);
    Status set_id(std::string id);
    std::string class_name() const;
    std::string id() const;

    // Removes the button now (the destructor does it otherwise).
    void remove();

private:
    friend struct detail::Themes;
    struct Looks;
    Status create(platform::Number window, Rect geometry, std::string label, const Style& base,
                  std::optional<int> number);
    Status apply(int state, const Style& style);
    Status recreate();
    Status redraw_all();
    void show_current();
    Status restyle();
    void paint_checked(bool force);
    Status repaint();

    std::int64_t number_ = -1;
    platform::Number window_ = -1;
    Rect geometry_;
    platform::Cursor cursor_ = platform::kCursorDefault;
    std::unique_ptr<Looks> looks_;
    Status status_;
};

// ------------------------------------------------------------------ events

// One runtime event, as wait_event and the event accessors give it.
struct Event {
    std::int64_t code = 0;         // platform::EventCode, 0 when the time ran out
    platform::Number window = -1;  // the window it happened in
    platform::Number gadget = 0;   // the gadget, for gadget events
    std::int64_t type = 0;         // platform::EventType, or the key and its flags
};

// Waits for the next event (timeout_ms < 0: without limit; 0 only looks).
// An event with code 0 means the time ran out.
BOUTON_API Event next_event(std::int64_t timeout_ms = -1);
// Hands one event to the buttons (TraiterEvenementBouton) and calls the
// click handler of the button it clicked, or, for a long press or a
// secondary click the buttons reported (bouton.h: kTypeLongPress,
// kTypeSecondaryClick), that button's handler of the gesture. Returns the
// clicked button's number, or -1 when it clicked none.
BOUTON_API std::int64_t dispatch(const Event& event);
// Runs the events until `window` is closed (by the user or by close()):
// returns 0, or 1 when the window is not open.
BOUTON_API int run(Window& window);

}  // namespace bouton

#include <bouton/theme.hpp>
