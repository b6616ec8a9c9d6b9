// Loading sd-bus (see sdbus.h).
#include "sdbus.h"

#include <dlfcn.h>

namespace bouton::a11y {

const SdBus* sd_bus_library() {
    static const SdBus* const library = []() -> const SdBus* {
        // Kept for the life of the process: connections may outlive any owner.
        // Lazy: only the functions called get bound (the library is often
        // already mapped for other libraries, its pages shared).
        void* handle = dlopen("libsystemd.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return nullptr;
        static SdBus functions;
        bool complete = true;
#define BOUTON_SD_BUS_LOOKUP(f)                                                  \
    functions.f = reinterpret_cast<decltype(functions.f)>(dlsym(handle, #f)); \
    complete = complete && functions.f;
        BOUTON_SD_BUS_FUNCTIONS(BOUTON_SD_BUS_LOOKUP)
#undef BOUTON_SD_BUS_LOOKUP
        if (!complete) return nullptr;
        return &functions;
    }();
    return library;
}

}  // namespace bouton::a11y
