// The runtime's one clock, and the work that waits for it: defer()'s work
// and the timers (start_timer). Everything that waits for time in the
// library reads this clock: the end of a Return's pressed flash, the
// buttons' long press and auto-repeat, the accessibility bridge's retries.
//
// Two clocks stand behind now_ms(): the system's steady clock, and a
// virtual one that the test driver switches on (use_virtual_clock) and
// moves itself (bouton::testing::advance), so that a test of a one-second
// hold takes no second and never depends on the machine's speed.
//
// Pending work is kept in microseconds of the clock, and waits for it are
// rounded up to whole milliseconds, so that nothing runs early.
#include "clock.h"
#include "inside.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

namespace bouton::platform {
namespace detail {
namespace {

// The longest wait a timer or deferred work takes: a day (longer ones are
// cut to it), which keeps every sum below far from overflowing.
constexpr std::int64_t kLongestMs = 24LL * 60 * 60 * 1000;
// defer() has always cut its waits to ten seconds.
constexpr std::int64_t kLongestDeferMs = 10000;

struct Clock {
    bool virtual_on = false;
    std::int64_t virtual_us = 0;  // the virtual clock, when on
};

Clock& clock_state() {
    static Clock c;
    return c;
}

std::int64_t steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t now_us() { return clock_state().virtual_on ? clock_state().virtual_us : steady_us(); }

// One piece of work waiting for the clock.
struct Pending {
    TimerId id = 0;            // defer()'s work has one too, never given out
    std::int64_t due_us = 0;   // on the clock
    std::int64_t interval_us = 0;  // 0: runs once
    std::function<void()> fn;
};

struct Queue {
    std::vector<Pending> list;  // in the order the work was added
    TimerId next_id = 1;
};

Queue& queue() {
    static Queue q;
    return q;
}

// Whether time passes for pending work: under the virtual clock, or on a
// backend that keeps time. On the headless backend without the virtual
// clock it stands still, and timers never come due.
bool time_passes() { return clock_state().virtual_on || backend_capabilities().keeps_time; }

TimerId add(std::int64_t delay_ms, std::int64_t interval_ms, std::function<void()> fn) {
    Queue& q = queue();
    const TimerId id = q.next_id++;
    const std::int64_t delay = std::clamp<std::int64_t>(delay_ms, 0, kLongestMs);
    const std::int64_t interval = std::clamp<std::int64_t>(interval_ms, 0, kLongestMs);
    q.list.push_back({id, now_us() + delay * 1000, interval * 1000, std::move(fn)});
    return id;
}

// The index of the earliest work due at or before `until_us` (ties: the
// earliest added), among the work numbered below `below`; -1 when none.
std::ptrdiff_t earliest_due(std::int64_t until_us, TimerId below) {
    const auto& list = queue().list;
    std::ptrdiff_t best = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Pending& p = list[i];
        if (p.due_us > until_us || p.id >= below) continue;
        if (best < 0 || p.due_us < list[static_cast<std::size_t>(best)].due_us) best = static_cast<std::ptrdiff_t>(i);
    }
    return best;
}

// Takes the work at `index` out of the list (a repeating timer stays, due
// an interval later) and runs it. The list is only ever indexed, so the
// work may start and stop timers and defer more.
void run_at(std::ptrdiff_t index) {
    auto& list = queue().list;
    Pending& p = list[static_cast<std::size_t>(index)];
    std::function<void()> fn;
    if (p.interval_us > 0) {
        fn = p.fn;
        // The ticks missed while nobody looked are skipped, not run in a burst.
        const std::int64_t now = now_us();
        p.due_us += p.interval_us;
        if (p.due_us <= now) p.due_us = now + p.interval_us;
    } else {
        fn = std::move(p.fn);
        list.erase(list.begin() + index);
    }
    fn();
}

}  // namespace

void run_due_deferred() {
    if (queue().list.empty() || !time_passes()) return;
    // What is due now, once each: work added while this runs (a timer that
    // starts itself again, work deferred by 0 ms) waits for the next turn.
    const TimerId below = queue().next_id;
    const std::int64_t now = now_us();
    for (std::ptrdiff_t i; (i = earliest_due(now, below)) >= 0;) {
        // A repeating timer run once in this turn is due again later: its
        // new due time lies past `now`, so it is not picked again.
        run_at(i);
    }
}

std::int64_t ms_to_next_deferred() {
    const auto& list = queue().list;
    if (list.empty() || !time_passes()) return -1;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const Pending& p : list) best = std::min(best, p.due_us);
    const std::int64_t left = best - now_us();
    return left <= 0 ? 0 : (left + 999) / 1000;
}

void clear_deferred() { queue().list.clear(); }

void use_virtual_clock(bool on) {
    Clock& c = clock_state();
    if (c.virtual_on == on) return;
    // Pending work keeps what it had left to wait.
    const std::int64_t before = now_us();
    c.virtual_on = on;
    if (on) c.virtual_us = 0;
    const std::int64_t shift = now_us() - before;
    for (Pending& p : queue().list) p.due_us += shift;
}

bool virtual_clock() { return clock_state().virtual_on; }

bool run_next_due(std::int64_t until_ms) {
    Clock& c = clock_state();
    if (!c.virtual_on) return false;
    const std::ptrdiff_t i = earliest_due(until_ms * 1000, std::numeric_limits<TimerId>::max());
    if (i < 0) return false;
    // Each piece of work runs with the clock at its own due time.
    c.virtual_us = std::max(c.virtual_us, queue().list[static_cast<std::size_t>(i)].due_us);
    run_at(i);
    return true;
}

void set_virtual_now(std::int64_t ms) {
    Clock& c = clock_state();
    if (c.virtual_on) c.virtual_us = std::max(c.virtual_us, ms * 1000);
}

}  // namespace detail

std::int64_t now_ms() { return detail::now_us() / 1000; }

TimerId start_timer(std::int64_t delay_ms, std::function<void()> fn, std::int64_t interval_ms) {
    if (!fn) return 0;
    return detail::add(delay_ms, interval_ms, std::move(fn));
}

void stop_timer(TimerId timer) {
    if (timer == 0) return;
    auto& list = detail::queue().list;
    std::erase_if(list, [timer](const detail::Pending& p) { return p.id == timer; });
}

void defer(std::int64_t ms, std::function<void()> fn) {
    if (!fn) return;
    // Without time (the headless backend, no runtime) and without the
    // virtual clock, and for no wait at all, the work runs at once, as it
    // always has; under the virtual clock it waits for its time like a timer.
    if (!detail::virtual_clock() && (ms <= 0 || !backend_capabilities().keeps_time)) {
        fn();
        return;
    }
    detail::add(std::min(ms, detail::kLongestDeferMs), 0, std::move(fn));
}

std::int64_t deferred_due_ms() { return detail::ms_to_next_deferred(); }

}  // namespace bouton::platform
