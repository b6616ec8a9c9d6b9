// What the typed layer's files share: click handlers, style checks and the
// registry's start. Not part of the public API.
#pragma once

#include <bouton/button.hpp>

#include "css.h"
#include "draw/pixel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace bouton::detail {

// What a typed button calls: when it is activated, and on its gestures.
struct ButtonHandlers {
    std::function<void()> click;        // on_click
    std::function<void(bool)> toggled;  // on_toggled, with the new checked state
    std::function<void()> long_press;   // on_long_press
    std::function<void()> secondary;    // on_secondary_click
};
// The handlers, by button number. A handler is copied before it runs, so
// it may remove its own button, or create others.
std::map<std::int64_t, ButtonHandlers>& handlers();
// Calls the handlers of a button an activation clicked: on_toggled with
// its new checked state when it is checkable, then on_click. The one place
// an activation reaches the program's code.
void call_handlers(std::int64_t clicked);

// The procedures' default interior colour (light grey).
constexpr std::int64_t kDefaultFill = platform::detail::kDefaultWindowBackground;

// Makes the button registry exist before the first button or window.
void ensure_registry();

// Checks every field of a style before anything changes.
Status validate(const Style& s);

// Whether the procedures called since its making met a failure their
// results do not show (an image past the largest size or with memory
// short, a font file that cannot be opened): the latest as a Status, its
// message after `what`.
class FailureWatch {
public:
    FailureWatch();
    Status check(const std::string& what) const;

private:
    std::uint64_t mark_;
};

// The part of its window that button `button` covers, as the window shows
// it (device pixels), as a new 24-bit image; 0 when the button is in no open
// window, lies wholly outside it, or memory is short.
platform::Number grab_button(std::int64_t button);
// Writes an image to a PNG file, replacing it: FileError with the system's
// reason when the file cannot be written, OutOfMemory when the picture
// cannot be encoded.
Status write_png(platform::Number image, std::string_view path);

// The face a font name stands for, when it is not installed.
Status check_font_name(const std::optional<std::string>& font);
// Why: "font \"X\" is not installed; \"Y\" is used" (the face loaded for X).
std::string font_not_installed(const std::string& font, const std::string& used);

// Every field of a Style but `border` (which stands for the four sides).
#define BOUTON_STYLE_FIELDS(X)                                                                                  \
    X(fill) X(fill_to) X(gradient) X(direction) X(border_top) X(border_bottom) X(border_left) X(border_right)   \
    X(border_width) X(text) X(font) X(font_size) X(bold) X(italic) X(underline) X(strike_out) X(text_colour)   \
    X(text_background) X(text_opaque) X(text_position) X(picture) X(picture_position) X(corner_radius) X(shadow)    \
    X(skin)

// Folds `top` into `into`: what `top` gives replaces what `into` had, so that
// applying the result once gives what applying both in turn gives.
void accumulate(Style& into, const Style& top);

// The style sheets of the windows and the typed buttons they style.
struct Themes {
    // The sheet applied to a window (nullptr: none).
    static const css::Sheet* SheetOf(platform::Number window);
    static void Set(platform::Number window, std::shared_ptr<css::Sheet> sheet);
    // The typed buttons alive, by number (kept across moves).
    static void Track(Button* button);
    static void Untrack(Button* button);
    // Restyles every typed button of a window from its sheet.
    static Status Restyle(platform::Number window);
    // After an event: buttons whose focus changed, when a sheet has :focus rules.
    static void AfterEvent();
    static css::Values cascade(const css::Sheet& sheet, const std::vector<std::string>& classes,
                               const std::string& id, unsigned pseudo, unsigned required = 0);
    // Renders every look of a typed button again, for what its looks do not
    // say (being its window's default button); nothing for a number that
    // names no typed button.
    static Status Repaint(std::int64_t number);
    static const std::shared_ptr<css::Sheet>& Of(const Theme& theme) { return theme.sheet_; }
    static Theme Make(std::shared_ptr<css::Sheet> sheet);
};

}  // namespace bouton::detail
