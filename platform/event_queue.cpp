// The event queue and the wait for it: what was put off runs, the ready
// watches run, what was drawn is presented, and then the program's loop
// waits for input, a wake-up or the next piece of work due; the event
// taken off the queue and what it names.
#include "backend.h"
#include "clock.h"
#include "frames.h"
#include "runtime_state.h"
#include "watch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace bouton::platform {
namespace detail {

void queue_event(const Event& event) { rt().queue.push_back(event); }

}  // namespace detail

using detail::rt;

std::int64_t wait_event(std::int64_t timeout_ms) {
    auto& r = rt();
    if (!r.backend) return 0;
    // Work put off to this moment (the end of a Return's pressed flash) runs
    // first, so that what it draws goes out with the rest.
    detail::run_due_deferred();
    detail::run_ready_watches();
    // What the program drew since it last came here reaches the screen now,
    // in one present a window.
    detail::flush_presents();
    const bool can_block = r.backend->capabilities().keeps_time;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(timeout_ms, 0));
    while (r.queue.empty()) {
        if (!can_block || detail::take_wake()) break;
        std::int64_t wait = -1;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            wait = std::max<std::int64_t>(left, 0);
        }
        // Work waiting for the clock wakes the wait when due (the virtual
        // clock of the test driver moves only when told: no wait for it).
        const std::int64_t due = detail::virtual_clock() ? -1 : detail::ms_to_next_deferred();
        const bool deferred_first = due >= 0 && (wait < 0 || due < wait);
        if (deferred_first) wait = due;
        r.backend->pump(wait);
        if (detail::take_wake()) break;
        // A watched descriptor woke the wait: its work runs, the wait goes on.
        if (detail::run_ready_watches()) detail::flush_presents();
        if (deferred_first && r.queue.empty()) {
            detail::run_due_deferred();
            detail::flush_presents();
        }
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline) break;
    }
    if (r.queue.empty()) {
        r.current = Event{};
        return 0;
    }
    r.current = r.queue.front();
    r.queue.pop_front();
    if (r.current.code == kEventGadget)
        r.current_gadget = r.current.gadget;
    else if (r.current.code != kEventLeftButtonUp && r.current.code != kEventNonClientMove &&
             r.current.code != kEventKeyDown && r.current.code != kEventKeyUp &&
             r.current.code != kEventGamepadDown && r.current.code != kEventGamepadUp)
        r.current_gadget = 0;
    return r.current.code;
}

Number event_gadget() { return rt().current_gadget; }
std::int64_t event_type() {
    const std::int64_t code = rt().current.code;
    return code == kEventGadget || code == kEventKeyDown || code == kEventKeyUp || code == kEventGamepadDown ||
                   code == kEventGamepadUp
               ? rt().current.type
               : 0;
}
Number event_window() { return rt().current.window; }

void pause(std::int64_t ms) {
    auto& r = rt();
    if (!r.backend || !r.backend->capabilities().keeps_time || ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(ms, 10000)));
}

std::int64_t poll_event() { return wait_event(0); }

}  // namespace bouton::platform
