# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix
# thread model, for std::thread and std::mutex):
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_PREFIX_PATH=<the prefix holding the Windows builds of SDL2,
#                          FreeType, HarfBuzz, FriBidi, libpng, GoogleTest>
#
# scripts/windows-deps.sh builds that prefix; scripts/windows.sh does all of it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BOUTON_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${BOUTON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BOUTON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BOUTON_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${BOUTON_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BOUTON_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the mingw sysroot and the given prefixes
# only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${BOUTON_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the Windows .pc files only.
set(_bouton_pc "")
foreach(_p IN LISTS CMAKE_PREFIX_PATH)
  string(APPEND _bouton_pc "${_p}/lib/pkgconfig:")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${_bouton_pc}/usr/${BOUTON_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(_bouton_pc)

# Programs run under Wine when a build step or a test needs to run one.
find_program(BOUTON_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(BOUTON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BOUTON_WINE})
endif()
