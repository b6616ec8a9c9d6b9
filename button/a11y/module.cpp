// When accessibility is on: BOUTON_ACCESSIBILITY=0 turns it off, any other
// non-empty value on; unset, the bridge follows the desktop's setting. A
// backend that shows no pictures (windows in memory: tests, tools) joins no
// bus unless asked. Decided on the first window; until then, and while off,
// nothing is loaded or connected. The module follows the runtime's windows
// as one of its window observers.
#include "bridge.h"
#include "runtime_internal.h"
#include "core/model.h"

#include <cstdlib>
#include <cstring>

namespace bouton::a11y {

namespace {

using platform::Number;

enum class Wish { Undecided, Off, Forced, FollowDesktop };
Wish wish = Wish::Undecided;
bool started = false;

Wish decide() {
    const char* v = std::getenv("BOUTON_ACCESSIBILITY");
    if (v && *v) return std::strcmp(v, "0") == 0 ? Wish::Off : Wish::Forced;
    if (!platform::backend_capabilities().shows_pictures) return Wish::Off;
    return Wish::FollowDesktop;
}

void window_opened(Number window) {
    if (wish == Wish::Undecided) wish = decide();
    if (wish != Wish::Off && !started) {
        started = true;
        start_bridge(wish == Wish::Forced);
    }
    if (model::observer) model::observer->window_opened(window);
}

void window_closed(Number window) {
    if (model::observer) model::observer->window_closed(window);
}

void window_activated(Number window, bool active) {
    if (model::observer) model::observer->window_activated(window, active);
}

void runtime_stopped() {
    if (!started) return;
    started = false;
    stop_bridge();
}

}  // namespace

void follow_windows() {
    static bool following = false;
    if (following) return;
    following = true;
    platform::detail::WindowObserver observer;
    observer.opened = window_opened;
    observer.closed = window_closed;
    observer.stopped = runtime_stopped;
    observer.activated = window_activated;
    platform::detail::add_window_observer(observer);
}

}  // namespace bouton::a11y
