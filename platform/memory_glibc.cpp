// Giving free heap memory back to the system, with glibc's malloc_trim.
#include "heap.h"

#include <malloc.h>

namespace bouton::platform::detail {

void release_free_heap() { malloc_trim(0); }

}  // namespace bouton::platform::detail
