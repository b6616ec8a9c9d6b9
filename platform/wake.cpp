// The wake-up, what other threads may call: wake() ends the program's wait
// (wait_event returns 0), a ready watch makes the wait run it and go on;
// either reaches the backend's pump, the host's wake hook and the
// program's wake handler. The running backend is published for it.
#include "backend.h"
#include "runtime_state.h"
#include "watch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bouton::platform {
namespace detail {
namespace {
std::atomic<Backend*> published_backend{nullptr};
std::atomic<void (*)()> host_wake_hook{nullptr};
std::mutex wake_handler_lock;
void (*wake_handler)(void*) = nullptr;
void* wake_handler_data = nullptr;
std::mutex wake_lock;
std::condition_variable wake_signal;
bool woken = false;  // guarded by wake_lock
bool nudged = false;  // guarded by wake_lock: a watch is ready
}  // namespace

void publish_backend(Backend* backend) { published_backend.store(backend); }

void set_host_wake_hook(void (*hook)()) { host_wake_hook.store(hook); }

bool take_wake() {
    std::lock_guard lock(wake_lock);
    const bool was = woken;
    woken = false;
    return was;
}

void sleep_until_wake(std::int64_t timeout_ms) {
    std::unique_lock lock(wake_lock);
    if (timeout_ms < 0)
        wake_signal.wait(lock, [] { return woken || nudged; });
    else
        wake_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms), [] { return woken || nudged; });
    nudged = false;
}

namespace {
// Ends the event thread's wait, its own or the program's: `as_wake` makes
// wait_event return 0 (wake()); otherwise the wait only runs the ready
// watches and goes on.
void end_wait(bool as_wake) {
    {
        std::lock_guard lock(wake_lock);
        (as_wake ? woken : nudged) = true;
    }
    wake_signal.notify_all();
    if (Backend* b = published_backend.load()) b->wake();
    if (auto hook = host_wake_hook.load()) hook();
    void (*handler)(void*) = nullptr;
    void* data = nullptr;
    {
        std::lock_guard lock(wake_handler_lock);
        handler = wake_handler;
        data = wake_handler_data;
    }
    if (handler) handler(data);
}
}  // namespace

void nudge_event_thread() { end_wait(false); }
}  // namespace detail

void wake() { detail::end_wait(true); }

void set_wake_handler(void (*handler)(void*), void* data) {
    std::lock_guard lock(detail::wake_handler_lock);
    detail::wake_handler = handler;
    detail::wake_handler_data = data;
}

}  // namespace bouton::platform
