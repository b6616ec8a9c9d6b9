// Smooth state changes (fade.h): the two pictures of a fade are kept in the
// button's side entry as copies of its canvas, and blended into the canvas
// by the runtime's row kernel, never drawn again.
#include "core/fade.h"

#include "core/registry.h"
#include "internal.h"

#include <algorithm>

namespace bouton {
namespace {

// Fades that may be running: the present hook looks at the buttons only
// while this is above 0, and counts them again as it goes.
int& fades_maybe_running() {
    static int n = 0;
    return n;
}

// The part of its window's frame a button's canvas covers, in device pixels.
struct CanvasPixels {
    platform::detail::WindowRecord* window = nullptr;
    platform::detail::GadgetRecord* gadget = nullptr;
    std::uint8_t* first = nullptr;
    std::int64_t pitch = 0, width = 0, height = 0;
};

bool canvas_pixels(std::int64_t button, CanvasPixels& c) {
    using namespace platform::detail;
    c.gadget = find_gadget(button);
    if (!c.gadget || c.gadget->kind != GadgetRecord::Canvas) return false;
    c.window = find_window(c.gadget->window);
    if (!c.window || !c.window->frame.pixels) return false;
    const Target t = canvas_target(*c.gadget, *c.window);
    if (t.empty()) return false;
    c.width = t.clip_x1 - t.clip_x0;
    c.height = t.clip_y1 - t.clip_y0;
    c.pitch = t.pitch;
    c.first = t.pixels + t.clip_y0 * t.pitch + t.clip_x0 * t.bpp;
    return true;
}

void grab(const CanvasPixels& c, std::vector<std::uint8_t>& out) {
    const auto row = static_cast<std::size_t>(c.width * 3);
    out.resize(row * static_cast<std::size_t>(c.height));
    platform::detail::copy_rows(out.data(), static_cast<std::int64_t>(row), c.first, c.pitch, c.height, row);
}

void mark(const CanvasPixels& c) {
    const auto& g = *c.gadget;
    platform::detail::mark_dirty(*c.window, g.inner_x(), g.inner_y(), g.inner_width(), g.inner_height());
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
    CanvasPixels c;
    // The canvas went away or took another size: nothing left to blend into.
    if (!canvas_pixels(button, c) || c.width != f.width || c.height != f.height) return forget(f);
    const std::int64_t elapsed = std::max<std::int64_t>(platform::now_ms() - f.start_ms, 0);
    const auto weight = static_cast<unsigned>(
        elapsed >= f.duration_ms ? 128 : (256 * elapsed + f.duration_ms) / (2 * f.duration_ms));
    if (weight == f.weight) return;
    const std::int64_t row = c.width * 3;
    platform::detail::mix_rows(c.first, c.pitch, f.from.data(), row, f.to.data(), row, c.height,
                               static_cast<std::size_t>(row), weight);
    mark(c);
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

FadeStart prepare_fade(std::int64_t button, std::int64_t image, bool indicator) {
    SideEntry* e = side_entry(button);
    if (!e) return FadeStart::Instant;
    Fade& f = e->fade;
    if (f.timer && f.to_image == image && f.to_indicator == indicator) return FadeStart::Keep;
    const bool was_fading = f.timer != 0;
    forget(f);
    CanvasPixels c;
    // Nothing on the canvas yet, or the same picture again: a copy does.
    if (e->transition_ms <= 0 || e->shown_image == 0 || (!was_fading && image == e->shown_image) || !time_passes() ||
        !canvas_pixels(button, c))
        return FadeStart::Instant;
    // What is on screen now, a blend when another fade was running.
    grab(c, f.from);
    f.width = c.width;
    f.height = c.height;
    return FadeStart::Begin;
}

void begin_fade(std::int64_t button, std::int64_t image, bool indicator) {
    SideEntry* e = side_entry(button);
    CanvasPixels c;
    if (!e || e->fade.from.empty()) return;
    Fade& f = e->fade;
    if (!canvas_pixels(button, c) || c.width != f.width || c.height != f.height) return forget(f);
    // The new view as just drawn is where the fade ends; the canvas goes
    // back to where it starts.
    grab(c, f.to);
    platform::detail::copy_rows(c.first, c.pitch, f.from.data(), c.width * 3, c.height,
                                static_cast<std::size_t>(c.width * 3));
    f.start_ms = platform::now_ms();
    f.duration_ms = std::min(e->transition_ms, kLongestTransitionMs);
    f.weight = 0;
    f.to_image = image;
    f.to_indicator = indicator;
    static const bool hooked = (platform::detail::add_present_hook(step_all), true);
    (void)hooked;
    f.timer = platform::start_timer(kFadeFrameMs, [button] { step(button); }, kFadeFrameMs);
    ++fades_maybe_running();
}

void stop_fade(std::int64_t button) {
    if (SideEntry* e = side_entry(button); e && e->fade.timer) forget(e->fade);
}

bool fading(std::int64_t button) {
    const SideEntry* e = side_entry(button);
    return e && e->fade.timer != 0;
}

}  // namespace bouton
