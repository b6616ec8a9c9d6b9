// Tooltips (tooltips.h): the rest of the pointer counted by a runtime timer
// per button, kept in the button's side entry; the tooltip itself is the
// runtime's (platform::show_tooltip).
#include "core/tooltips.h"

#include "core/model.h"
#include "core/registry.h"
#include "runtime_internal.h"

#include <algorithm>
#include <utility>

namespace bouton {
namespace {

void hide(SideEntry& e) {
    platform::stop_timer(std::exchange(e.tooltip_timer, 0));
    if (std::exchange(e.tooltip_shown, false)) platform::hide_tooltip();
}

void show(std::int64_t button) {
    SideEntry* e = side_entry(button);
    if (!e) return;
    e->tooltip_timer = 0;
    const auto* g = platform::detail::find_gadget(button);
    platform::Rect r;
    if (!e->hovered || e->tooltip.empty() || !g || !platform::gadget_screen_rect(button, r)) return;
    // The pointer in the window's logical pixels.
    const platform::Point p = platform::pointer_position();
    const std::int64_t x = p.x - (r.left - g->x), y = p.y - (r.top - g->y);
    e->tooltip_shown = platform::show_tooltip(g->window, x, y, e->tooltip);
}

// The rest is counted again from now.
void restart(std::int64_t button, SideEntry& e) {
    platform::stop_timer(e.tooltip_timer);
    e.tooltip_timer = platform::start_timer(e.tooltip_delay_ms, [button] { show(button); });
}

// Every button's tooltip goes, and comes back only after the pointer leaves.
void hide_all(bool quiet) {
    for (std::size_t i = 0; i < EnumerationBouton.size(); ++i)
        if (SideEntry* e = side_entry(EnumerationBouton[i]); e && (e->tooltip_timer || e->tooltip_shown)) {
            hide(*e);
            e->tooltip_quiet = quiet;
        }
}

}  // namespace

void set_tooltip_text(std::int64_t button, std::string text) {
    SideEntry* e = side_entry(button);
    if (!e) return;
    if (e->tooltip == text) return;
    hide(*e);
    e->tooltip = std::move(text);
    // The pointer already resting on it: the rest counts from now.
    if (!e->tooltip.empty() && e->hovered && !e->tooltip_quiet) restart(button, *e);
    model::notify_renamed(button);
}

void set_tooltip_delay(std::int64_t button, std::int64_t ms) {
    if (SideEntry* e = side_entry(button)) e->tooltip_delay_ms = std::clamp<std::int64_t>(ms, 0, kLongestTooltipDelayMs);
}

void tooltip_gadget_event(std::int64_t button, SideEntry& e, std::int64_t type) {
    switch (type) {
    case platform::kTypeMouseEnter:
        e.tooltip_quiet = false;
        if (!e.tooltip.empty()) restart(button, e);
        return;
    case platform::kTypeMouseMove:
        if (!e.tooltip.empty() && !e.tooltip_shown && !e.tooltip_quiet) restart(button, e);
        return;
    case platform::kTypeMouseLeave:
        hide(e);
        e.tooltip_quiet = false;
        return;
    case platform::kTypeLeftButtonDown:
    case platform::kTypeRightButtonDown:
    case platform::kTypeMiddleButtonDown:
    case platform::kTypeMouseWheel:
        hide(e);
        e.tooltip_quiet = true;
        return;
    default:
        return;
    }
}

void tooltip_event(std::int64_t event) {
    switch (event) {
    case platform::kEventKeyDown:
        hide_all(true);
        return;
    case platform::kEventNonClientMove:
    case platform::kEventCloseWindow:
        hide_all(false);
        return;
    default:
        return;
    }
}

void hide_tooltip_of(std::int64_t button) {
    if (SideEntry* e = side_entry(button)) {
        hide(*e);
        e->tooltip_quiet = false;
    }
}

}  // namespace bouton
