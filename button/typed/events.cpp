// Events: waiting for the next one, handing it to the buttons and their
// handlers, and the loop.
#include "typed.h"

#include <bouton/bouton.h>
#include "core/registry.h"

namespace bouton {

using detail::handlers;

Event next_event(std::int64_t timeout_ms) {
    Event e;
    e.code = platform::wait_event(timeout_ms);
    e.window = platform::event_window();
    e.gadget = platform::event_gadget();
    e.type = platform::event_type();
    return e;
}

namespace detail {

void call_handlers(std::int64_t clicked) {
    auto it = handlers().find(clicked);
    if (it == handlers().end()) return;
    // Copies: a handler may remove its button, or set the other one.
    const ButtonHandlers entry = it->second;
    const SideEntry* e = side_entry(clicked);
    if (entry.toggled && e && e->checkable()) entry.toggled(e->checked);
    if (!entry.click) return;
    // on_toggled may have removed the button.
    if (handlers().find(clicked) != handlers().end()) entry.click();
}

}  // namespace detail

std::int64_t dispatch(const Event& event) {
    const std::int64_t clicked = TraiterEvenementBouton(event.code, event.gadget, event.type);
    detail::Themes::after_event();
    if (event.code == platform::kEventGadget && (event.type == kTypeLongPress || event.type == kTypeSecondaryClick)) {
        auto it = handlers().find(event.gadget);
        if (it == handlers().end()) return clicked;
        // A copy: the handler may remove its button.
        const std::function<void()> handler = event.type == kTypeLongPress ? it->second.long_press : it->second.secondary;
        if (handler) handler();
        return clicked;
    }
    if (clicked >= 0) detail::call_handlers(clicked);
    return clicked;
}

int run(Window& window) {
    if (!window.is_open()) return 1;
    while (window.is_open()) {
        const Event e = next_event();
        if (e.code == platform::kEventCloseWindow) {
            if (e.window == window.number()) {
                window.close();
                break;
            }
            platform::close_window(e.window);
            continue;
        }
        dispatch(e);
    }
    return 0;
}

}  // namespace bouton

