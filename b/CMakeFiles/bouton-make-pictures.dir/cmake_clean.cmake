file(REMOVE_RECURSE
  "CMakeFiles/bouton-make-pictures.dir/tools/make_pictures.cpp.o"
  "CMakeFiles/bouton-make-pictures.dir/tools/make_pictures.cpp.o.d"
  "bouton-make-pictures"
  "bouton-make-pictures.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bouton-make-pictures.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
