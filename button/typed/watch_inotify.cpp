// Live style sheets on Linux: inotify on the sheet's folder, so that both a
// save in place and an editor's save by rename are seen. The descriptor is
// watched by the runtime's own wait (platform/watch.h): nothing runs while
// the file does not change, and the reload runs on the event thread.
#include "typed.h"

#include "diagnostics.h"
#include "watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace bouton {

namespace {

struct SheetWatch {
    int fd = -1;
    platform::detail::WatchId id = 0;
    std::string path, name;
    std::function<void(const Status&)> on_reload;
};

std::map<platform::Number, SheetWatch>& Watches() {
    // Never destroyed: a window kept in a static may close after it would be.
    static auto* watches = new std::map<platform::Number, SheetWatch>;
    return *watches;
}

// Loads the sheet and applies it; a sheet with errors leaves the window's
// look as it was.
Status Reload(platform::Number window, const std::string& path) {
    Result<Theme> theme = Theme::load(path);
    if (!theme) return Status::failure(theme.status().error, theme.status().message + "; the last good look stays");
    detail::Themes::Set(window, theme->rule_count() ? detail::Themes::Of(*theme) : nullptr);
    return detail::Themes::Restyle(window);
}

void Tell(platform::Number window, const Status& status) {
    const auto it = Watches().find(window);
    if (it == Watches().end()) return;
    const std::function<void(const Status&)> tell = it->second.on_reload;  // it may unwatch
    if (tell) tell(status);
    else if (!status && DiagnosticsActifs()) Diagnostic("watch_theme", status.message);
}

void OnReady(platform::Number window) {
    const auto it = Watches().find(window);
    if (it == Watches().end()) return;
    const SheetWatch& w = it->second;
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((e->mask & IN_Q_OVERFLOW) || (e->len > 0 && w.name == e->name)) changed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    if (!changed) return;
    const std::string path = w.path;
    Tell(window, Reload(window, path));
}

}  // namespace

Status watch_theme(Window& window, std::string_view path, std::function<void(const Status&)> on_reload) {
    if (!window.is_open()) return Status::failure(Error::NoWindow, "this window is not open");
    unwatch_theme(window);
    const std::string file(path);
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.empty()) return Status::failure(Error::FileError, "\"" + file + "\" names a folder, not a style sheet");
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return Status::failure(Error::FileError, std::string("cannot watch files: ") + std::strerror(errno));
    if (::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        const int error = errno;
        ::close(fd);
        return Status::failure(Error::FileError, "cannot watch \"" + folder + "\": " + std::strerror(error));
    }
    const platform::Number number = window.number();
    const platform::detail::WatchId id = platform::detail::watch_fd(fd, [number](int) { OnReady(number); });
    if (id == 0) {
        ::close(fd);
        return Status::failure(Error::FileError, "cannot watch \"" + file + "\": the runtime's wait takes no descriptors here");
    }
    Watches()[number] = SheetWatch{fd, id, file, name, std::move(on_reload)};
    return Reload(number, file);
}

void unwatch_theme(const Window& window) {
    const auto it = Watches().find(window.number());
    if (it == Watches().end()) return;
    platform::detail::unwatch_fd(it->second.id);
    ::close(it->second.fd);
    Watches().erase(it);
}

}  // namespace bouton
