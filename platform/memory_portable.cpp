// Giving free heap memory back to the system: left to the C library where
// it has no malloc_trim (it returns large blocks on its own).
#include "heap.h"

namespace bouton::platform::detail {

void release_free_heap() {}

}  // namespace bouton::platform::detail
