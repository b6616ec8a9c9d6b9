
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/button/accesseurs.cpp" "CMakeFiles/bouton.dir/button/accesseurs.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/accesseurs.cpp.o.d"
  "/work/main/button/bordure.cpp" "CMakeFiles/bouton.dir/button/bordure.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/bordure.cpp.o.d"
  "/work/main/button/button.cpp" "CMakeFiles/bouton.dir/button/button.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/button.cpp.o.d"
  "/work/main/button/centrage.cpp" "CMakeFiles/bouton.dir/button/centrage.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/centrage.cpp.o.d"
  "/work/main/button/creation.cpp" "CMakeFiles/bouton.dir/button/creation.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/creation.cpp.o.d"
  "/work/main/button/diagnostics.cpp" "CMakeFiles/bouton.dir/button/diagnostics.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/diagnostics.cpp.o.d"
  "/work/main/button/evenements.cpp" "CMakeFiles/bouton.dir/button/evenements.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/evenements.cpp.o.d"
  "/work/main/button/image.cpp" "CMakeFiles/bouton.dir/button/image.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/image.cpp.o.d"
  "/work/main/button/interieur.cpp" "CMakeFiles/bouton.dir/button/interieur.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/interieur.cpp.o.d"
  "/work/main/button/provisoire.cpp" "CMakeFiles/bouton.dir/button/provisoire.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/provisoire.cpp.o.d"
  "/work/main/button/registre.cpp" "CMakeFiles/bouton.dir/button/registre.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/registre.cpp.o.d"
  "/work/main/button/rendu.cpp" "CMakeFiles/bouton.dir/button/rendu.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/rendu.cpp.o.d"
  "/work/main/button/texte.cpp" "CMakeFiles/bouton.dir/button/texte.cpp.o" "gcc" "CMakeFiles/bouton.dir/button/texte.cpp.o.d"
  "/work/main/platform/backend_headless.cpp" "CMakeFiles/bouton.dir/platform/backend_headless.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/backend_headless.cpp.o.d"
  "/work/main/platform/backend_sdl.cpp" "CMakeFiles/bouton.dir/platform/backend_sdl.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/backend_sdl.cpp.o.d"
  "/work/main/platform/draw.cpp" "CMakeFiles/bouton.dir/platform/draw.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/draw.cpp.o.d"
  "/work/main/platform/font.cpp" "CMakeFiles/bouton.dir/platform/font.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/font.cpp.o.d"
  "/work/main/platform/font_info.cpp" "CMakeFiles/bouton.dir/platform/font_info.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/font_info.cpp.o.d"
  "/work/main/platform/objects.cpp" "CMakeFiles/bouton.dir/platform/objects.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/objects.cpp.o.d"
  "/work/main/platform/png.cpp" "CMakeFiles/bouton.dir/platform/png.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/png.cpp.o.d"
  "/work/main/platform/png_file.cpp" "CMakeFiles/bouton.dir/platform/png_file.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/png_file.cpp.o.d"
  "/work/main/platform/pointer.cpp" "CMakeFiles/bouton.dir/platform/pointer.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/pointer.cpp.o.d"
  "/work/main/platform/text.cpp" "CMakeFiles/bouton.dir/platform/text.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/text.cpp.o.d"
  "/work/main/platform/window.cpp" "CMakeFiles/bouton.dir/platform/window.cpp.o" "gcc" "CMakeFiles/bouton.dir/platform/window.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
