// Descriptors the runtime's wait also watches: a file-change notifier, a
// D-Bus connection. Not part of the public API.
//
// watch_fd() calls `on_ready` on the event thread, from inside wait_event()
// or poll_event(), each time `fd` has something to read (or hung up). A
// blocking wait wakes up for it and then goes on waiting: the program's loop
// sees no event of its own for it. Nothing runs while nothing is ready: one
// watcher thread sleeps in poll() over every watched descriptor, started by
// the first watch and ended with the last one (or at shutdown).
//
// Platforms without poll() have no watches: watch_fd() returns 0 there.
#pragma once

#include <cstdint>
#include <functional>

namespace bouton::platform::detail {

using WatchId = std::int64_t;

// Ready flags given to on_ready.
constexpr int kWatchReadable = 1;
constexpr int kWatchHangUp = 2;  // closed, or in error: reading tells which

// A positive id, or 0 when the descriptor cannot be watched (negative, or
// no watches on this platform). Call from the event thread.
WatchId watch_fd(int fd, std::function<void(int ready)> on_ready);
// Stops watching; the callback does not run again once this returns. May be
// called from inside the callback. Unknown ids are ignored.
void unwatch_fd(WatchId id);
// Runs the callbacks of the descriptors found ready (the runtime's wait
// calls it); true when one ran.
bool run_ready_watches();
// Drops every watch and ends the watcher thread (at shutdown).
void stop_watches();
// Whether a watch became ready since the last run_ready_watches(), for a
// wait that sleeps on its own (the host backend's).
bool watches_pending();

}  // namespace bouton::platform::detail
