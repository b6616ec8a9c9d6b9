# What a Windows build finds differently (MinGW-w64, MSYS2, Visual Studio
# with vcpkg, or scripts/windows.sh's cross-build).
#
# SDL2 comes through its own CMake package: its pkg-config file asks for
# SDL2main and a GUI-only program, and the runtime needs neither (it never
# renames main, and the demonstration writes on standard error). The target
# gets the name the other CMake files use, PkgConfig::SDL2.
find_package(SDL2 CONFIG REQUIRED)
if(NOT TARGET PkgConfig::SDL2)
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
  if(TARGET SDL2::SDL2)
    target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2)
  else()
    target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
  endif()
endif()
