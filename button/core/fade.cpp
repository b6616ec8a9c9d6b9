// Smooth state changes (fade.h): the two pictures of a fade are kept in the
// button's side entry as copies of its canvas's pixels, and the runtime
// shows their blend on the canvas (show_canvas_blend); they are never drawn
// again.
#include "core/fade.h"

#include "core/registry.h"
#include "runtime_internal.h"

#include <algorithm>

namespace bouton {
namespace {

// Fades that may be running: the present hook looks at the buttons only
// while this is above 0, and counts them again as it goes.
int& fades_maybe_running() {
    static int n = 0;
    return n;
}

void forget(Fade& f) {
    platform::stop_timer(f.timer);
    f = Fade{};
}

// Brings a button's fade up to the clock: the blend for the time passed,
// or, once the time is up, the new view itself and the end of the fade.
void step(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e || e->fade.timer == 0) return;
    Fade& f = e->fade;
    const std::int64_t elapsed = std::max<std::int64_t>(platform::now_ms() - f.start_ms, 0);
    const auto weight = static_cast<unsigned>(
        elapsed >= f.duration_ms ? 128 : (256 * elapsed + f.duration_ms) / (2 * f.duration_ms));
    // The canvas went away or took another size: nothing left to blend
    // into. Otherwise the blend for the time passed, when it is a new one.
    if (weight == f.weight) {
        std::int64_t width = 0, height = 0;
        if (!platform::detail::canvas_pixel_size(button, width, height) || width != f.width || height != f.height)
            forget(f);
        return;
    }
    if (!platform::detail::show_canvas_blend(button, f.from.data(), f.to.data(), f.width, f.height, weight))
        return forget(f);
    f.weight = weight;
    if (weight >= 128) forget(f);
}

void step_all() {
    if (fades_maybe_running() == 0) return;
    int running = 0;
    // By index: a step looks its button up again and never adds one.
    for (std::size_t i = 0; i < EnumerationBouton.size(); ++i) {
        const std::int64_t id = EnumerationBouton[i];
        step(id);
        if (const SideEntry* e = side_entry(id); e && e->fade.timer) ++running;
    }
    fades_maybe_running() = running;
}

bool time_passes() {
    return platform::backend_capabilities().keeps_time || platform::detail::virtual_clock();
}

}  // namespace

FadeStart prepare_fade(std::int64_t button, SideEntry& e, std::int64_t image, bool indicator) {
    Fade& f = e.fade;
    if (f.timer && f.to_image == image && f.to_indicator == indicator) return FadeStart::Keep;
    const bool was_fading = f.timer != 0;
    forget(f);
    // Nothing on the canvas yet, or the same picture again: a copy does.
    if (e.transition_ms <= 0 || e.shown_image == 0 || (!was_fading && image == e.shown_image) || !time_passes())
        return FadeStart::Instant;
    // What is on screen now, a blend when another fade was running.
    if (!platform::detail::read_canvas_pixels(button, f.from, f.width, f.height)) return FadeStart::Instant;
    return FadeStart::Begin;
}

void begin_fade(std::int64_t button, SideEntry& e, std::int64_t image, bool indicator) {
    if (e.fade.from.empty()) return;
    Fade& f = e.fade;
    // The new view as just drawn is where the fade ends; the canvas goes
    // back to where it starts.
    std::int64_t width = 0, height = 0;
    if (!platform::detail::read_canvas_pixels(button, f.to, width, height) || width != f.width ||
        height != f.height || !platform::detail::show_canvas_pixels(button, f.from.data(), width, height))
        return forget(f);
    f.start_ms = platform::now_ms();
    f.duration_ms = std::min(e.transition_ms, kLongestTransitionMs);
    f.weight = 0;
    f.to_image = image;
    f.to_indicator = indicator;
    static const bool hooked = (platform::detail::add_present_hook(step_all), true);
    (void)hooked;
    f.timer = platform::start_timer(kFadeFrameMs, [button] { step(button); }, kFadeFrameMs);
    ++fades_maybe_running();
}

void stop_fade(SideEntry& e) {
    if (e.fade.timer) forget(e.fade);
}

void stop_fade(std::int64_t button) {
    if (SideEntry* e = side_entry(button)) stop_fade(*e);
}

bool fading(std::int64_t button) {
    const SideEntry* e = side_entry(button);
    return e && e->fade.timer != 0;
}

}  // namespace bouton
