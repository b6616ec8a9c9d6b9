// The typed layer's shared pieces: the click handlers, the registry's
// start, the failures of handles that hold nothing, font checks, the
// failures the procedures leave unsaid, error names and state names.
#include "typed.h"

#include "core/diagnostics.h"
#include "core/registry.h"
#include "runtime_internal.h"

#include <bouton/bouton.h>

#include <string>

namespace bouton {

namespace detail {

// A function-local static, built on its first call, so the map exists whenever a handler is stored
// or looked up, whatever order other statics start in. Entries are keyed by button number.
std::map<std::int64_t, ButtonHandlers>& handlers() {
    static std::map<std::int64_t, ButtonHandlers> handlers;
    return handlers;
}

// Calls AllouerRegistreBouton only while Bouton is empty, so calling this before every button and
// window costs one check after the first time.
void ensure_registry() {
    if (Bouton.empty()) AllouerRegistreBouton();
}

Status no_button() { return Status::failure(Error::NoSuchButton, "this handle holds no button"); }

Status no_button_explained() {
    return Status::failure(Error::NoSuchButton, "this Button holds no button (removed, or moved from)");
}

Status window_not_open() { return Status::failure(Error::NoWindow, "this window is not open"); }

Status window_not_open_explained() {
    return Status::failure(Error::NoWindow, "this Window is not open (closed, moved from, or never opened)");
}

// With font "Foo" and used "Bar" this gives: font "Foo" is not installed; "Bar" is used. With used
// empty the tail becomes: no font could be loaded.
std::string font_not_installed(const std::string& font, const std::string& used) {
    return "font \"" + font + "\" is not installed; " +
           (used.empty() ? std::string("no font could be loaded") : "\"" + used + "\" is used");
}

// No font and an empty name both succeed without a lookup. Otherwise font_installed fills used
// with the face that stands in, and that name goes into the FontNotFound message.
Status check_font_name(const std::optional<std::string>& font) {
    if (!font || font->empty()) return {};
    std::string used;
    if (font_installed(*font, &used)) return {};
    return Status::failure(Error::FontNotFound, font_not_installed(*font, used));
}

// Records the failure count now, so check reports only failures that happen after this point.
FailureWatch::FailureWatch() : mark_(platform::detail::failure_count()) {}

Status FailureWatch::check(const std::string& what) const {
    using namespace platform::detail;
    // Only the latest failure is reported, even if several happened since the mark. Its kind picks
    // the error: TooLarge gives ImageTooLarge, OutOfMemory gives OutOfMemory, and any other kind
    // gives FontUnreadable.
    if (failure_count() == mark_) return {};
    const Error error = last_failure_kind() == Failure::TooLarge      ? Error::ImageTooLarge
                        : last_failure_kind() == Failure::OutOfMemory ? Error::OutOfMemory
                                                                      : Error::FontUnreadable;
    return Status::failure(error, what + ": " + last_failure_message());
}

}  // namespace detail

// ------------------------------------------------------------------ errors

const char* error_name(Error error) {
    // Each enumerator has its own case, so the names match the enumerators exactly.
    switch (error) {
    case Error::None: return "None";
    case Error::NoRuntime: return "NoRuntime";
    case Error::NoWindow: return "NoWindow";
    case Error::ButtonOutOfRange: return "ButtonOutOfRange";
    case Error::NoSuchButton: return "NoSuchButton";
    case Error::NoSuchPicture: return "NoSuchPicture";
    case Error::UnknownState: return "UnknownState";
    case Error::FontNotFound: return "FontNotFound";
    case Error::BadColour: return "BadColour";
    case Error::BadArgument: return "BadArgument";
    case Error::FileError: return "FileError";
    case Error::ImageTooLarge: return "ImageTooLarge";
    case Error::OutOfMemory: return "OutOfMemory";
    case Error::FontUnreadable: return "FontUnreadable";
    case Error::BadStyleSheet: return "BadStyleSheet";
    case Error::LookMismatch: return "LookMismatch";
    case Error::Disabled: return "Disabled";
    case Error::Hidden: return "Hidden";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "?";
}

// ------------------------------------------------------------------ states

Result<State> state_from_name(std::string_view name) {
    // Lower-cased first, so "Pressed" and "PRESSED" both match. Both the English and the French
    // names are accepted.
    const std::string n = platform::lower_case(name);
    if (n == "normal") return State::Normal;
    if (n == "hovered" || n == "survolé") return State::Hovered;
    if (n == "pressed" || n == "appuyé") return State::Pressed;
    return Status::failure(Error::UnknownState, "unknown state name \"" + std::string(name) +
                                                    "\"; the states are \"normal\", \"hovered\" and \"pressed\"");
}

const char* state_name(State state) {
    // Hovered and Pressed get their French names, which state_from_name also accepts, so each name
    // converts back to its state.
    switch (state) {
    case State::Normal: return "normal";
    case State::Hovered: return "survolé";
    case State::Pressed: return "appuyé";
    }
    // Only for a value outside the enumerators.
    return "";
}

}  // namespace bouton
