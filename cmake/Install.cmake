# Installation: the library, its public headers, a CMake package
# (find_package(bouton) gives bouton::bouton) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BOUTON_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/bouton)
set(BOUTON_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The archive, and with BUILD_SHARED_LIBS the shared library beside it:
# each has its own export file defining bouton::bouton, and
# boutonConfig.cmake loads one of them.
install(TARGETS bouton EXPORT boutonStaticTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET bouton-shared)
  install(TARGETS bouton-shared EXPORT boutonSharedTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# Only the public headers, all under include/bouton/: a user's include path
# gets nothing with a generic name.
# bouton/gtest.hpp (GoogleTest assertions for bouton/testing.hpp) only where
# GoogleTest is.
find_package(GTest QUIET)
set(BOUTON_GTEST_HEADER)
if(NOT GTest_FOUND)
  set(BOUTON_GTEST_HEADER PATTERN gtest.hpp EXCLUDE)
endif()
install(DIRECTORY
  ${PROJECT_SOURCE_DIR}/button/include/bouton
  ${PROJECT_SOURCE_DIR}/platform/include/bouton
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  ${BOUTON_GTEST_HEADER})
# The faces bouton/testing.hpp pins, with their licence.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tests/data/fonts/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bouton/fonts)

# The library links its dependencies privately; a static library still
# passes them on to whoever links it, under the names of the imported
# targets (PkgConfig::SDL2, PNG::PNG, ...), which boutonConfig.cmake
# creates again on the consumer's side.
install(EXPORT boutonStaticTargets
  NAMESPACE bouton::
  FILE bouton-static-targets.cmake
  DESTINATION ${BOUTON_INSTALL_CMAKEDIR})
if(TARGET bouton-shared)
  install(EXPORT boutonSharedTargets
    NAMESPACE bouton::
    FILE bouton-shared-targets.cmake
    DESTINATION ${BOUTON_INSTALL_CMAKEDIR})
endif()

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/boutonConfig.cmake.in
  ${PROJECT_BINARY_DIR}/boutonConfig.cmake
  INSTALL_DESTINATION ${BOUTON_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/boutonConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/boutonConfig.cmake
  ${PROJECT_BINARY_DIR}/boutonConfigVersion.cmake
  DESTINATION ${BOUTON_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the .pc file's own place, so the
# files stay right when installed with `cmake --install --prefix`.
file(RELATIVE_PATH BOUTON_PC_TO_PREFIX
  /prefix/${BOUTON_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" BOUTON_PC_TO_PREFIX "${BOUTON_PC_TO_PREFIX}")
set(BOUTON_PC_DEPENDENCY_LIBS)
foreach(flags IN LISTS SDL2_LDFLAGS FONTCONFIG_LDFLAGS FREETYPE_LDFLAGS HARFBUZZ_LDFLAGS FRIBIDI_LDFLAGS)
  list(APPEND BOUTON_PC_DEPENDENCY_LIBS ${flags})
endforeach()
list(APPEND BOUTON_PC_DEPENDENCY_LIBS -lpng -lz)
if(BOUTON_X11)
  list(APPEND BOUTON_PC_DEPENDENCY_LIBS -lX11 -lXext)
endif()
# The system library directory goes without saying.
list(FILTER BOUTON_PC_DEPENDENCY_LIBS EXCLUDE REGEX "^-L/usr/lib(/|$)")
list(REMOVE_DUPLICATES BOUTON_PC_DEPENDENCY_LIBS)
list(JOIN BOUTON_PC_DEPENDENCY_LIBS " " BOUTON_PC_DEPENDENCY_LIBS)
if(TARGET bouton-shared)
  # Both kinds: -lbouton takes the shared library; `pkg-config --static`
  # adds what the archive needs. bouton-static.pc names the archive itself,
  # for a program that wants it while the shared library is installed too.
  set(BOUTON_PC_LIBS "-L\${libdir} -lbouton")
  set(BOUTON_PC_LIBS_PRIVATE "${BOUTON_PC_DEPENDENCY_LIBS}")
  set(BOUTON_PC_CFLAGS "")
  set(BOUTON_PC_NAME bouton)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/bouton.pc.in ${PROJECT_BINARY_DIR}/bouton.pc @ONLY)
  set(BOUTON_PC_LIBS "\${libdir}/${CMAKE_STATIC_LIBRARY_PREFIX}bouton${CMAKE_STATIC_LIBRARY_SUFFIX} ${BOUTON_PC_DEPENDENCY_LIBS}")
  set(BOUTON_PC_LIBS_PRIVATE "")
  set(BOUTON_PC_CFLAGS " -DBOUTON_STATIC")
  set(BOUTON_PC_NAME bouton-static)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/bouton.pc.in ${PROJECT_BINARY_DIR}/bouton-static.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/bouton-static.pc DESTINATION ${BOUTON_INSTALL_PKGCONFIGDIR})
else()
  # The archive alone: whoever links it links its dependencies too, with or
  # without --static.
  set(BOUTON_PC_LIBS "-L\${libdir} -lbouton ${BOUTON_PC_DEPENDENCY_LIBS}")
  set(BOUTON_PC_LIBS_PRIVATE "")
  set(BOUTON_PC_CFLAGS " -DBOUTON_STATIC")
  set(BOUTON_PC_NAME bouton)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/bouton.pc.in ${PROJECT_BINARY_DIR}/bouton.pc @ONLY)
endif()
install(FILES ${PROJECT_BINARY_DIR}/bouton.pc DESTINATION ${BOUTON_INSTALL_PKGCONFIGDIR})

# The demonstration and its manual page, for a distribution's package.
option(BOUTON_INSTALL_DEMO "Install bouton-demo and its manual page" OFF)
if(BOUTON_INSTALL_DEMO AND TARGET bouton-demo)
  install(TARGETS bouton-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/bouton-demo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
