// theme.hpp — style sheets for the typed layer (included by button.hpp).
//
//     auto theme = bouton::Theme::load("dark.css");
//     if (!theme) return std::fprintf(stderr, "%s\n", theme.status().message.c_str()), 1;
//     for (const auto& skip : theme->skipped()) std::fprintf(stderr, "%s\n", skip.to_string().c_str());
//     window.set_theme(*theme);          // every button of the window, now and later
//     ok.set_class("primary");
//     ok.set_id("ok");
//
// The language is a subset of CSS:
//
//     /* a comment */
//     button              { background: #2B2B2B; color: white; border: 1px solid #444; }
//     button:hover        { background: linear-gradient(to bottom, #3A3A3A, #2B2B2B); }
//     button:active       { box-shadow: inset 0 2px 4px rgba(0, 0, 0, 0.5); }
//     .primary            { background: royalblue; border-radius: 6px; font-weight: bold; }
//     #ok:focus           { border-color: gold; }
//     button:disabled     { color: gray; }
//     button:checked      { background: #5E81AC; color: white; }
//     button:default      { border-color: #88C0D0; }
//     .skinned            { border-image: url(skin.png) 8 8 8 8 repeat; }
//
// - Selectors: `button` (or `*`), `.class`, `#id` and the pseudo-classes
//   `:hover`, `:active` (pressed; a pressed button is hovered too),
//   `:disabled`, `:focus` and `:focus-visible` (the focus while its
//   indicator shows: a click gives the focus without it, until the keyboard
//   is used in the window), `:checked` (a checkable button's checked looks,
//   Button::set_checkable: each is the pressed look with the rules that ask
//   for :checked over it, so `button:checked:hover` is the checked look
//   under the pointer) and `:default` (the window's default button,
//   Window::set_default_button), compounded (`button.primary:hover`) and
//   listed with commas. The rules apply in CSS order: specificity (ids, then classes
//   and pseudo-classes, then `button`), then source order; `!important`
//   declarations after all others.
// - Properties: background (a colour, or linear-gradient(to right|to
//   bottom|to left|to top, c1, c2)), border, border-width, border-style,
//   border-color, border-top/right/bottom/left(-color), border-radius,
//   box-shadow, border-image: url(file) top right bottom left
//   [stretch|repeat] (the file next to the sheet), color, font-family (the
//   first installed family; when none is, the first applies with the face
//   that stands in, and skipped() says which), font-size (pt or px),
//   font-weight, font-style, text-decoration, cursor. Lengths are in px.
// - Colours: #rgb, #rrggbb (and #rgba, #rrggbbaa), rgb(), rgba(), the CSS
//   named colours. Translucent colours are drawn by box-shadow only.
// - `border: none` (or a width of 0) paints the borders in the interior's
//   colour: a button's borders are at least one pixel wide.
//
// What a sheet leaves out keeps the button's own default; what the program
// sets on a button (Button::style and the base style) goes on top of the
// sheet, as inline styles do in CSS. Nothing of the sheet runs at event
// time: applying it renders the three state images as a restyle does.
#pragma once

#include <bouton/export.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bouton {

namespace css {
struct Sheet;
}

// A declaration, rule or at-rule a sheet skipped, and why; or a font-family
// that applies with a substitute face, and which.
struct BOUTON_API SheetSkip {
    std::string file;  // the sheet's path, or the origin given to parse()
    std::size_t line = 0, column = 0;  // where, from 1
    std::string message;               // why it was skipped
    // "file:line:column: message".
    std::string to_string() const;
};

// A style sheet, parsed once into rules: what it gives each button comes
// from the button's classes, id and state.
class BOUTON_API Theme {
public:
    // An empty theme: it styles nothing (set_theme with it removes a theme).
    Theme();

    // Reads and parses a style sheet. Fails with Error::FileError when the
    // file cannot be read (or is a folder) and Error::BadStyleSheet on a syntax error (an
    // unterminated comment or string, a block never closed, a stray '}',
    // nesting deeper than 64 levels, a file over 16 MiB), the message naming
    // the file, line and column. Declarations with an unknown property or a
    // bad value, and rules whose selector is not supported, are skipped as
    // CSS does: skipped() lists each of them (and BOUTON_DIAGNOSTICS=1 writes
    // them on standard error). A font-family none of whose faces is
    // installed is listed too, once the runtime runs (at once, or when the
    // theme is first applied).
    static Result<Theme> load(std::string_view path);
    // Parses sheet text; `origin` names it in messages, and url() files are
    // read relative to `folder` (by default the current directory).
    static Result<Theme> parse(std::string_view text, std::string_view origin = "<text>",
                               std::string_view folder = "");

    // What the sheet skipped, and why, in the order met.
    const std::vector<SheetSkip>& skipped() const;
    // The number of rules kept (one per selector of a rule).
    std::size_t rule_count() const;
    bool empty() const { return rule_count() == 0; }

    // What the sheet gives a button with these classes (space-separated)
    // and id in a state, hovered and pressed included; only the fields the
    // sheet sets are filled in. `focused` stands for a focus whose indicator
    // shows: :focus and :focus-visible rules both hold.
    Style style_for(State state, std::string_view classes = "", std::string_view id = "", bool focused = false,
                    bool disabled = false) const;

private:
    friend struct detail::Themes;
    std::shared_ptr<css::Sheet> sheet_;
};

// Applies the sheet at `path` to `window` and applies it again each time the
// file, or a picture its url()s name, changes (saved in place or replaced),
// for live editing. The watch
// waits inside the runtime's own wait (inotify on Linux), so it costs no
// CPU while nothing changes. A sheet with errors keeps the last good look;
// `on_reload` (when given) hears how each reload went, and otherwise errors
// go to the diagnostic channel (BOUTON_DIAGNOSTICS=1). The watch ends when
// the window closes, on unwatch_theme, or on another watch_theme for the
// window. The status is a failure when the file cannot be watched, or when
// its first contents have errors (the watch is then in place, waiting for
// a good sheet).
BOUTON_API Status watch_theme(Window& window, std::string_view path,
                              std::function<void(const Status&)> on_reload = {});
BOUTON_API void unwatch_theme(const Window& window);

}  // namespace bouton
