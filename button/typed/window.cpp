// Windows of the runtime, opened and closed by their handle, and their
// default and cancel buttons.
#include "typed.h"

#include "core/model.h"
#include "core/registry.h"

#include <utility>

namespace bouton {

using detail::ensure_registry;

// Starts the runtime if it is not running yet. On any failure the constructor returns early with
// status_ holding the reason, and number_ is never set.
Window::Window(std::string_view title, int width, int height, const WindowOptions& options) {
    std::string why;
    if (!platform::running() && !platform::init("", &why)) {
        status_ = Status::failure(Error::NoRuntime, "the window system could not start: " + why);
        return;
    }
    ensure_registry();
    platform::Number n = 0;
    // An explicit number is used as given. Otherwise the lowest free number counting up from 0 is
    // taken: with windows 0 and 1 open, n becomes 2.
    if (options.number) {
        n = *options.number;
    } else {
        while (platform::is_window(n)) ++n;
    }
    std::int64_t flags = 0;
    // Centred only when no position is given; the position then falls back to Point{}.
    if (!options.position) flags |= platform::kWindowCentered;
    if (options.title_bar) flags |= platform::kWindowTitleBar;
    if (options.close_box) flags |= platform::kWindowSystemMenu;
    if (options.minimise_box) flags |= platform::kWindowMinimize;
    const Point at = options.position.value_or(Point{});
    if (!platform::open_window(n, at.x, at.y, width, height, title, flags, &why)) {
        status_ = Status::failure(Error::NoWindow, "the window could not be opened: " + why);
        return;
    }
    number_ = n;
    // A window number can be reused after an earlier window closed, so any theme, default button
    // and cancel button left under it are cleared.
    detail::Themes::set_sheet(n, nullptr);  // a number used before keeps no theme
    WindowKeys& keys = window_keys(n);  // nor default or cancel button
    keys.mnemonics = options.mnemonics;
    keys.default_button = keys.cancel_button = -1;
}

Window::~Window() { close(); }

// Setting the source to -1 makes its close, and so its destructor, do nothing.
Window::Window(Window&& other) noexcept : number_(other.number_), status_(std::move(other.status_)) {
    other.number_ = -1;
}

Window& Window::operator=(Window&& other) noexcept {
    if (this != &other) {
        // The window this object held is closed before it takes over the other's number.
        close();
        number_ = std::exchange(other.number_, -1);
        status_ = std::move(other.status_);
    }
    return *this;
}

// The platform can report the window gone even while number_ is still set.
bool Window::is_open() const { return number_ >= 0 && platform::is_window(number_); }

void Window::close() {
    if (number_ >= 0) {
        // The theme watch and sheet are dropped whenever a number is held, even if the platform
        // window has already gone.
        unwatch_theme(*this);
        detail::Themes::set_sheet(number_, nullptr);
    }
    if (number_ >= 0 && platform::is_window(number_)) platform::close_window(number_);
}

// ------------------------------------------------------------------ default and cancel buttons

namespace {

// Which of the window's keyboard entries names the default, or the cancel, button.
using Role = std::int64_t WindowKeys::*;

Status set_role(platform::Number window, bool open, const Button& button, Role role, const char* what) {
    // Checks run in order: the button handle first, then the window, then whether the button
    // belongs to this window.
    if (!button) return detail::no_button_explained();
    if (!open) return detail::window_not_open();
    const platform::Number its = platform::gadget_window(button.number());
    if (its != window)
        return Status::failure(Error::BadArgument,
                               "button " + std::to_string(button.number()) + " is in window " + std::to_string(its) +
                                   ", not in window " + std::to_string(window) + ": it cannot be its " + what +
                                   " button");
    // The new button is stored and the previous one returned. Setting the same button again
    // changes nothing and triggers no repaint or notification.
    const std::int64_t before = std::exchange(window_keys(window).*role, button.number());
    if (before == button.number()) return {};
    Status out;
    // The default button's frame is drawn into its pictures.
    if (role == &WindowKeys::default_button) {
        if (before >= 0) out = detail::Themes::repaint_button(before);
        if (Status s = detail::Themes::repaint_button(button.number()); !s && out) out = s;
    }
    // -1 means no button held the role, so there is nothing to notify.
    if (before >= 0) model::notify_changed(before);
    model::notify_changed(button.number());
    return out;
}

// A window without a number, or a role nobody held, is a no-op.
void clear_role(platform::Number window, Role role) {
    if (window < 0) return;
    const std::int64_t before = std::exchange(window_keys(window).*role, -1);
    if (before < 0) return;
    // Any failure from the repaint is dropped, since clear returns nothing.
    if (role == &WindowKeys::default_button) detail::Themes::repaint_button(before);
    model::notify_changed(before);
}

}  // namespace

Status Window::set_default_button(const Button& button) {
    return set_role(number_, is_open(), button, &WindowKeys::default_button, "default");
}
void Window::clear_default_button() { clear_role(number_, &WindowKeys::default_button); }
Status Window::set_cancel_button(const Button& button) {
    return set_role(number_, is_open(), button, &WindowKeys::cancel_button, "cancel");
}
void Window::clear_cancel_button() { clear_role(number_, &WindowKeys::cancel_button); }

// -1 when this handle holds no window number.
std::int64_t Window::default_button() const { return number_ >= 0 ? window_keys(number_).default_button : -1; }
std::int64_t Window::cancel_button() const { return number_ >= 0 ? window_keys(number_).cancel_button : -1; }

}  // namespace bouton
