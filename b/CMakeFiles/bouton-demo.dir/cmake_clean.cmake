file(REMOVE_RECURSE
  "CMakeFiles/bouton-demo.dir/bouton-demo_embedded.cpp.o"
  "CMakeFiles/bouton-demo.dir/bouton-demo_embedded.cpp.o.d"
  "CMakeFiles/bouton-demo.dir/demo/fenetre.cpp.o"
  "CMakeFiles/bouton-demo.dir/demo/fenetre.cpp.o.d"
  "CMakeFiles/bouton-demo.dir/demo/main.cpp.o"
  "CMakeFiles/bouton-demo.dir/demo/main.cpp.o.d"
  "bouton-demo"
  "bouton-demo.pdb"
  "bouton-demo_embedded.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bouton-demo.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
