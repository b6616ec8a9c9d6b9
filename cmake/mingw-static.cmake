# Linking every dependency statically, for programs that need no DLL beside
# them: included right after project() by scripts/windows.sh through
# CMAKE_PROJECT_INCLUDE. pkg-config gives the libraries' own dependencies
# too (--static), and -lNAME finds the archive rather than the DLL's import
# library (mingw's zlib package has both).
set(PKG_CONFIG_ARGN --static)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)
