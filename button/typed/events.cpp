// Events: waiting for the next one, handing it to the buttons, and the loop.
#include "typed.h"

#include <bouton/bouton.h>

namespace bouton {

using detail::Handlers;

Event next_event(std::int64_t timeout_ms) {
    Event e;
    e.code = platform::wait_event(timeout_ms);
    e.window = platform::event_window();
    e.gadget = platform::event_gadget();
    e.type = platform::event_type();
    return e;
}

std::int64_t dispatch(const Event& event) {
    const std::int64_t clicked = TraiterEvenementBouton(event.code, event.gadget, event.type);
    detail::Themes::AfterEvent();
    if (event.code == platform::kEventGadget && (event.type == kTypeLongPress || event.type == kTypeSecondaryClick)) {
        auto& handlers = event.type == kTypeLongPress ? detail::LongPressHandlers() : detail::SecondaryHandlers();
        auto it = handlers.find(event.gadget);
        if (it != handlers.end()) {
            const std::function<void()> handler = it->second;  // the handler may remove its button
            handler();
        }
        return clicked;
    }
    if (clicked < 0) return clicked;
    auto it = Handlers().find(clicked);
    if (it == Handlers().end()) return clicked;
    const std::function<void()> handler = it->second;  // the handler may remove its button
    handler();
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

