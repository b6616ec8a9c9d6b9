// setenv() and unsetenv() over _putenv_s() (posix_env.h).
#include "posix_env.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int setenv(const char* name, const char* value, int overwrite) {
    if (!name || !*name || std::strchr(name, '=') || !value) {
        errno = EINVAL;
        return -1;
    }
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

extern "C" int unsetenv(const char* name) {
    if (!name || !*name || std::strchr(name, '=')) {
        errno = EINVAL;
        return -1;
    }
    // An empty value removes the variable.
    return _putenv_s(name, "") == 0 ? 0 : -1;
}
