#----------------------------------------------------------------
# Generated CMake target import file for configuration "RelWithDebInfo".
#----------------------------------------------------------------

# Commands may need to know the format version.
set(CMAKE_IMPORT_FILE_VERSION 1)

# Import target "bouton::bouton" for configuration "RelWithDebInfo"
set_property(TARGET bouton::bouton APPEND PROPERTY IMPORTED_CONFIGURATIONS RELWITHDEBINFO)
set_target_properties(bouton::bouton PROPERTIES
  IMPORTED_LINK_INTERFACE_LANGUAGES_RELWITHDEBINFO "CXX"
  IMPORTED_LOCATION_RELWITHDEBINFO "${_IMPORT_PREFIX}/lib/libbouton.a"
  )

list(APPEND _cmake_import_check_targets bouton::bouton )
list(APPEND _cmake_import_check_files_for_bouton::bouton "${_IMPORT_PREFIX}/lib/libbouton.a" )

# Commands beyond this point should not need to know the version.
set(CMAKE_IMPORT_FILE_VERSION)
