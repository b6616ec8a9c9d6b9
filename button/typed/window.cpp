// Windows of the runtime, opened and closed by their handle.
#include "typed.h"

#include <utility>

namespace bouton {

using detail::ensure_registry;

Window::Window(std::string_view title, int width, int height, const WindowOptions& options) {
    std::string why;
    if (!platform::running() && !platform::init("", &why)) {
        status_ = Status::failure(Error::NoRuntime, "the window system could not start: " + why);
        return;
    }
    ensure_registry();
    platform::Number n = 0;
    if (options.number) {
        n = *options.number;
    } else {
        while (platform::is_window(n)) ++n;
    }
    std::int64_t flags = 0;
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
    detail::Themes::Set(n, nullptr);  // a number used before keeps no theme
}

Window::~Window() { close(); }

Window::Window(Window&& other) noexcept : number_(other.number_), status_(std::move(other.status_)) {
    other.number_ = -1;
}

Window& Window::operator=(Window&& other) noexcept {
    if (this != &other) {
        close();
        number_ = std::exchange(other.number_, -1);
        status_ = std::move(other.status_);
    }
    return *this;
}

bool Window::is_open() const { return number_ >= 0 && platform::is_window(number_); }

void Window::close() {
    if (number_ >= 0) {
        unwatch_theme(*this);
        detail::Themes::Set(number_, nullptr);
    }
    if (number_ >= 0 && platform::is_window(number_)) platform::close_window(number_);
}

}  // namespace bouton
