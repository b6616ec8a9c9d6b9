// Live style sheets on Linux: inotify on the sheet's folder, and on the
// folders of the skin pictures it names, so that both a save in place and
// an editor's save by rename are seen. The descriptor is watched by the
// runtime's own wait (platform/watch.h): nothing runs while the files do
// not change, and the reload runs on the event thread.
#include "typed.h"

#include "core/diagnostics.h"
#include "runtime_internal.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace bouton {

namespace {

// A file as inotify sees it: the folder watched, and the name within.
struct Place {
    std::string folder, name;
};
Place place_of(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return {".", file};
    return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

struct SheetWatch {
    int fd = -1;
    platform::detail::WatchId id = 0;
    std::string path;
    std::function<void(const Status&)> on_reload;
    // The folders watched, by watch descriptor, with the names in each that
    // count: the sheet's, and the pictures' its url()s name.
    std::map<int, std::set<std::string>> names;
};

std::map<platform::Number, SheetWatch>& watches() {
    // Never destroyed: a window kept in a static may close after it would be.
    static auto* all = new std::map<platform::Number, SheetWatch>;
    return *all;
}

// Watches the folders of the sheet and of `pictures`, and no others. Only
// the sheet's folder must be watched: a picture in a folder that does not
// exist is skipped by the sheet already.
Status watch_files(SheetWatch& w, const std::vector<std::string>& pictures) {
    std::map<int, std::set<std::string>> names;
    std::vector<std::string> files{w.path};
    files.insert(files.end(), pictures.begin(), pictures.end());
    for (const std::string& file : files) {
        const Place place = place_of(file);
        const int wd = ::inotify_add_watch(w.fd, place.folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
        if (wd < 0) {
            if (&file != &files.front()) continue;
            const int error = errno;
            return Status::failure(Error::FileError, "cannot watch \"" + place.folder + "\": " + std::strerror(error));
        }
        names[wd].insert(place.name);
    }
    for (const auto& [wd, unused] : w.names)
        if (!names.count(wd)) ::inotify_rm_watch(w.fd, wd);
    w.names = std::move(names);
    return {};
}

// Loads the sheet and applies it, and watches the pictures it names; a
// sheet with errors leaves the window's look, and the files watched, as
// they were.
Status reload(platform::Number window) {
    const auto it = watches().find(window);
    if (it == watches().end()) return {};
    Result<Theme> theme = Theme::load(it->second.path);
    if (!theme) return Status::failure(theme.status().error, theme.status().message + "; the last good look stays");
    watch_files(it->second, detail::Themes::theme_sheet(*theme)->pictures);
    detail::Themes::set_sheet(window, theme->rule_count() ? detail::Themes::theme_sheet(*theme) : nullptr);
    return detail::Themes::restyle_window(window);
}

void report_reload(platform::Number window, const Status& status) {
    const auto it = watches().find(window);
    if (it == watches().end()) return;
    const std::function<void(const Status&)> on_reload = it->second.on_reload;  // it may unwatch
    if (on_reload) on_reload(status);
    else if (!status && diagnostics_on()) diagnostic("watch_theme", status.message);
}

void on_ready(platform::Number window) {
    const auto it = watches().find(window);
    if (it == watches().end()) return;
    const SheetWatch& w = it->second;
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->mask & IN_Q_OVERFLOW) changed = true;
            if (e->len > 0) {
                const auto names = w.names.find(e->wd);
                if (names != w.names.end() && names->second.count(e->name)) changed = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    if (changed) report_reload(window, reload(window));
}

}  // namespace

Status watch_theme(Window& window, std::string_view path, std::function<void(const Status&)> on_reload) {
    if (!window.is_open()) return detail::window_not_open();
    unwatch_theme(window);
    const std::string file(path);
    if (place_of(file).name.empty())
        return Status::failure(Error::FileError, "\"" + file + "\" names a folder, not a style sheet");
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return Status::failure(Error::FileError, std::string("cannot watch files: ") + std::strerror(errno));
    SheetWatch w{fd, 0, file, std::move(on_reload), {}};
    if (Status s = watch_files(w, {}); !s) {
        ::close(fd);
        return s;
    }
    const platform::Number number = window.number();
    w.id = platform::detail::watch_fd(fd, [number](int) { on_ready(number); });
    if (w.id == 0) {
        ::close(fd);
        return Status::failure(Error::FileError, "cannot watch \"" + file + "\": the runtime's wait takes no descriptors here");
    }
    watches()[number] = std::move(w);
    return reload(number);
}

void unwatch_theme(const Window& window) {
    const auto it = watches().find(window.number());
    if (it == watches().end()) return;
    platform::detail::unwatch_fd(it->second.id);
    ::close(it->second.fd);
    watches().erase(it);
}

}  // namespace bouton
