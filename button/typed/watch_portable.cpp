// Live style sheets where the system offers no file change notification:
// watch_theme says so. The sheet can still be loaded and applied.
#include "typed.h"

namespace bouton {

Status watch_theme(Window& window, std::string_view path, std::function<void(const Status&)>) {
    if (!window.is_open()) return detail::window_not_open();
    return Status::failure(Error::BadArgument, "cannot watch \"" + std::string(path) +
                                                   "\": this system has no file change notification; "
                                                   "load the sheet with Theme::load and Window::set_theme");
}

void unwatch_theme(const Window&) {}

}  // namespace bouton
