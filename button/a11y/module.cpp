// When accessibility is on: BOUTON_ACCESSIBILITY=0 turns it off, any other
// non-empty value on; unset, the bridge follows the desktop's setting. The
// headless backend (tests, tools) joins no bus unless asked. Decided on the
// first window; until then, and while off, nothing is loaded or connected.
#include "bridge.h"
#include "internal.h"
#include "modele.h"

#include <cstdlib>
#include <cstring>

namespace bouton::platform::detail {

namespace {

enum class Wish { Undecided, Off, Forced, FollowDesktop };
Wish wish = Wish::Undecided;
bool started = false;

Wish decide() {
    const char* v = std::getenv("BOUTON_ACCESSIBILITY");
    if (v && *v) return std::strcmp(v, "0") == 0 ? Wish::Off : Wish::Forced;
    if (backend_name() == "headless") return Wish::Off;
    return Wish::FollowDesktop;
}

}  // namespace

void accessibility_window_opened(Number window) {
    if (wish == Wish::Undecided) wish = decide();
    if (wish != Wish::Off && !started) {
        started = true;
        a11y::start_bridge(wish == Wish::Forced);
    }
    if (modele::observateur) modele::observateur->FenetreOuverte(window);
}

void accessibility_window_closed(Number window) {
    if (modele::observateur) modele::observateur->FenetreFermee(window);
}

void accessibility_runtime_stopped() {
    if (!started) return;
    started = false;
    a11y::stop_bridge();
}

}  // namespace bouton::platform::detail
