// The event wait's side of watched descriptors (watch_poll.cpp,
// watch_portable.cpp): watch_fd() and unwatch_fd() are in
// inside.h, with what a watch does. Private to platform/.
#pragma once

namespace bouton::platform::detail {

// Runs the callbacks of the descriptors found ready (the runtime's wait
// calls it); true when one ran.
bool run_ready_watches();
// Drops every watch and ends the watcher thread (at shutdown).
void stop_watches();
// Whether a watch became ready since the last run_ready_watches(), for a
// wait that sleeps on its own (the host backend's).
bool watches_pending();
// Makes the event thread's wait look at the ready watches and go on; from
// any thread (wake.cpp; the watcher thread calls it).
void nudge_event_thread();

}  // namespace bouton::platform::detail
