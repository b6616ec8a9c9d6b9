// The work waiting for the runtime's clock, for the event wait (clock.cpp):
// defer()'s work and the timers. The clock itself is public (now_ms(),
// runtime.h), its virtual mode the test driver's (inside.h).
// Private to platform/.
#pragma once

#include <cstdint>

namespace bouton::platform::detail {

// What is due runs, each piece once a turn.
void run_due_deferred();
// The milliseconds until the next piece is due; -1 when none, or when time
// stands still for it.
std::int64_t ms_to_next_deferred();
// All of it dropped (at shutdown).
void clear_deferred();

}  // namespace bouton::platform::detail
