// BOUTON_API marks the library's public functions and classes: exported from
// the shared library (the rest stays hidden), nothing for the static archive.
#pragma once

#if defined(BOUTON_STATIC)
#define BOUTON_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(BOUTON_BUILDING)
#define BOUTON_API __declspec(dllexport)
#else
#define BOUTON_API __declspec(dllimport)
#endif
#else
#define BOUTON_API __attribute__((visibility("default")))
#endif
