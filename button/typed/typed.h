// What the typed layer's files share: the click handlers, the registry's
// start, the failures of handles that hold nothing and those the
// procedures leave unsaid, pictures of buttons, font checks, and the style
// sheets of the windows. A look and what a Style does to it are in look.h.
// Not part of the public API.
#pragma once

#include <bouton/button.hpp>

#include "css.h"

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

// Makes the button registry exist before the first button or window.
void ensure_registry();

// The failure of a call on a Button that holds no button (moved from, or
// removed), and of one on a Window that is not open: in short, and with
// the reasons it may have.
Status no_button();
Status no_button_explained();
Status window_not_open();
Status window_not_open_explained();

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

// FontNotFound, naming the face that stands in, for a font name that is not
// installed; success for none, "" or an installed one.
Status check_font_name(const std::optional<std::string>& font);
// Why: "font \"X\" is not installed; \"Y\" is used" (the face loaded for X).
std::string font_not_installed(const std::string& font, const std::string& used);

// The style sheets of the windows and the typed buttons they style.
struct Themes {
    // The sheet applied to a window (nullptr: none), and applying one
    // (nullptr: none), without restyling.
    static const css::Sheet* sheet_of(platform::Number window);
    static void set_sheet(platform::Number window, std::shared_ptr<css::Sheet> sheet);
    // The typed buttons alive, by number (kept across moves).
    static void track(Button* button);
    static void untrack(Button* button);
    // Restyles every typed button of a window from its sheet.
    static Status restyle_window(platform::Number window);
    // After an event: buttons whose focus changed, when a sheet has :focus rules.
    static void after_event();
    // Renders every look of a typed button again, for what its looks do not
    // say (being its window's default button); nothing for a number that
    // names no typed button.
    static Status repaint_button(std::int64_t number);
    // A theme's sheet, and a theme of a sheet.
    static const std::shared_ptr<css::Sheet>& theme_sheet(const Theme& theme) { return theme.sheet_; }
    static Theme make_theme(std::shared_ptr<css::Sheet> sheet);
};

}  // namespace bouton::detail
