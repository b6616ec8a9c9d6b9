// The typed layer's shared pieces: error names, state names, style checks
// and the click handlers.
#include "typed.h"

#include "core/diagnostics.h"
#include "core/registry.h"
#include "internal.h"

#include <bouton/bouton.h>

#include <cmath>
#include <string>

namespace bouton {

namespace detail {

std::map<std::int64_t, ButtonHandlers>& handlers() {
    static std::map<std::int64_t, ButtonHandlers> handlers;
    return handlers;
}

void ensure_registry() {
    if (Bouton.empty()) AllouerRegistreBouton();
}

namespace {
Status BadColour(const Colour& c, const char* field) {
    return Status::failure(Error::BadColour, std::string(field) + ": \"" + c.bad_text() +
                                                 "\" is not a colour (use \"#RRGGBB\", \"#RGB\", 0xRRGGBB or rgb(r, g, b))");
}
}  // namespace

// Checks every field of a style before anything changes.
Status validate(const Style& s) {
    const std::pair<const std::optional<Colour>*, const char*> colours[] = {
        {&s.fill, "fill"},
        {&s.fill_to, "fill_to"},
        {&s.border, "border"},
        {&s.border_top, "border_top"},
        {&s.border_bottom, "border_bottom"},
        {&s.border_left, "border_left"},
        {&s.border_right, "border_right"},
        {&s.text_colour, "text_colour"},
        {&s.text_background, "text_background"},
    };
    for (const auto& [c, name] : colours)
        if (*c && !(*c)->valid()) return BadColour(**c, name);
    if (s.border_width && *s.border_width < 1)
        return Status::failure(Error::BadArgument,
                               "border_width " + std::to_string(*s.border_width) + " is below 1 pixel");
    if (s.font_size && *s.font_size < 1)
        return Status::failure(Error::BadArgument, "font_size " + std::to_string(*s.font_size) + " is below 1 point");
    if (s.picture && !s.picture->valid())
        return Status::failure(Error::NoSuchPicture,
                               "picture " + std::to_string(s.picture->number()) + " names no image");
    if (s.corner_radius && *s.corner_radius < 0)
        return Status::failure(Error::BadArgument,
                               "corner_radius " + std::to_string(*s.corner_radius) + " is below 0 pixels");
    if (s.shadow) {
        const Shadow& sh = *s.shadow;
        if (!sh.colour.valid()) return BadColour(sh.colour, "shadow.colour");
        if (sh.blur < 0)
            return Status::failure(Error::BadArgument, "shadow.blur " + std::to_string(sh.blur) +
                                                           " is below 0 (0 gives a hard edge)");
        if (!(sh.opacity >= 0 && sh.opacity <= 1))
            return Status::failure(Error::BadArgument,
                                   "shadow.opacity " + std::to_string(sh.opacity) + " is not between 0 and 1");
        if (sh.blur > 1000 || sh.dx < -1000 || sh.dx > 1000 || sh.dy < -1000 || sh.dy > 1000)
            return Status::failure(Error::BadArgument, "a shadow's blur and offsets lie within 1000 pixels");
    }
    if (s.skin) {
        const Skin& k = *s.skin;
        if (k.picture.number() != 0 && !k.picture.valid())
            return Status::failure(Error::NoSuchPicture,
                                   "skin.picture " + std::to_string(k.picture.number()) + " names no image");
        if (k.left < 0 || k.top < 0 || k.right < 0 || k.bottom < 0)
            return Status::failure(Error::BadArgument, "a skin's insets are 0 or more pixels");
        if (k.picture.valid()) {
            // The corners leave at least a column and a row of the picture
            // to stretch over the body's middle. Insets are the picture's
            // logical pixels, as it is drawn.
            const double scale = platform::image_scale(k.picture.number());
            const double sp = scale > 0 ? scale : 1.0;
            auto device = [&](int v) { return std::llround(static_cast<double>(v) * sp); };
            const std::int64_t w = k.picture.width(), h = k.picture.height();
            const auto size = [&] {
                std::string out = std::to_string(std::llround(static_cast<double>(w) / sp)) + " x " +
                                  std::to_string(std::llround(static_cast<double>(h) / sp));
                if (sp != 1.0) out += " logical";
                return out;
            };
            if (device(k.left) + device(k.right) >= w)
                return Status::failure(Error::BadArgument,
                                       "skin insets left " + std::to_string(k.left) + " + right " +
                                           std::to_string(k.right) + " leave nothing of the " + size() +
                                           " pixel picture to stretch: together they must stay below its width");
            if (device(k.top) + device(k.bottom) >= h)
                return Status::failure(Error::BadArgument,
                                       "skin insets top " + std::to_string(k.top) + " + bottom " +
                                           std::to_string(k.bottom) + " leave nothing of the " + size() +
                                           " pixel picture to stretch: together they must stay below its height");
        }
    }
    return {};
}

std::string font_not_installed(const std::string& font, const std::string& used) {
    return "font \"" + font + "\" is not installed; " +
           (used.empty() ? std::string("no font could be loaded") : "\"" + used + "\" is used");
}

// The face a font name stands for, when it is not installed.
Status check_font_name(const std::optional<std::string>& font) {
    if (!font || font->empty()) return {};
    std::string used;
    if (font_installed(*font, &used)) return {};
    return Status::failure(Error::FontNotFound, font_not_installed(*font, used));
}

FailureWatch::FailureWatch() : mark_(platform::detail::failure_count()) {}

Status FailureWatch::check(const std::string& what) const {
    using namespace platform::detail;
    if (failure_count() == mark_) return {};
    const Error error = last_failure_kind() == Failure::TooLarge      ? Error::ImageTooLarge
                        : last_failure_kind() == Failure::OutOfMemory ? Error::OutOfMemory
                                                                      : Error::FontUnreadable;
    return Status::failure(error, what + ": " + last_failure_message());
}

}  // namespace detail

// ------------------------------------------------------------------ errors

const char* error_name(Error error) {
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
    return "?";
}

// ------------------------------------------------------------------ states

Result<State> state_from_name(std::string_view name) {
    const std::string n = platform::lower_case(name);
    if (n == "normal") return State::Normal;
    if (n == "hovered" || n == "survolé") return State::Hovered;
    if (n == "pressed" || n == "appuyé") return State::Pressed;
    return Status::failure(Error::UnknownState, "unknown state name \"" + std::string(name) +
                                                    "\"; the states are \"normal\", \"hovered\" and \"pressed\"");
}

const char* state_name(State state) {
    switch (state) {
    case State::Normal: return "normal";
    case State::Hovered: return "survolé";
    case State::Pressed: return "appuyé";
    }
    return "";
}

}  // namespace bouton
