
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/b/bouton-demo_embedded.cpp" "CMakeFiles/bouton-demo.dir/bouton-demo_embedded.cpp.o" "gcc" "CMakeFiles/bouton-demo.dir/bouton-demo_embedded.cpp.o.d"
  "/work/main/demo/fenetre.cpp" "CMakeFiles/bouton-demo.dir/demo/fenetre.cpp.o" "gcc" "CMakeFiles/bouton-demo.dir/demo/fenetre.cpp.o.d"
  "/work/main/demo/main.cpp" "CMakeFiles/bouton-demo.dir/demo/main.cpp.o" "gcc" "CMakeFiles/bouton-demo.dir/demo/main.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/b/CMakeFiles/bouton.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
