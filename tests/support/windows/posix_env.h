// setenv() and unsetenv() for the tests on Windows, whose C library has
// _putenv_s() instead; tests/CMakeLists.txt includes this header first in
// every test file of the Windows build.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
#ifdef __cplusplus
}
#endif
