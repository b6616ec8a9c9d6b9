// Watched descriptors on platforms without poll(): none can be watched.
#include "watch.h"

#include "inside.h"

namespace bouton::platform::detail {

WatchId watch_fd(int, std::function<void(int)>) { return 0; }
void unwatch_fd(WatchId) {}
bool run_ready_watches() { return false; }
void stop_watches() {}
bool watches_pending() { return false; }

}  // namespace bouton::platform::detail
