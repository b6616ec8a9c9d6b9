
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/demo/fenetre.cpp" "tools/CMakeFiles/bouton-snapshot.dir/__/demo/fenetre.cpp.o" "gcc" "tools/CMakeFiles/bouton-snapshot.dir/__/demo/fenetre.cpp.o.d"
  "/work/main/b/tools/bouton-snapshot_embedded.cpp" "tools/CMakeFiles/bouton-snapshot.dir/bouton-snapshot_embedded.cpp.o" "gcc" "tools/CMakeFiles/bouton-snapshot.dir/bouton-snapshot_embedded.cpp.o.d"
  "/work/main/tools/snapshot.cpp" "tools/CMakeFiles/bouton-snapshot.dir/snapshot.cpp.o" "gcc" "tools/CMakeFiles/bouton-snapshot.dir/snapshot.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/b/CMakeFiles/bouton.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
