// Giving the heap's free pages back to the system where the C library can
// (memory_glibc.cpp, memory_portable.cpp). Private to platform/.
#pragma once

namespace bouton::platform::detail {

void release_free_heap();

}  // namespace bouton::platform::detail
