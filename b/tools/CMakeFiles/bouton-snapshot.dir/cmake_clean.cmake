file(REMOVE_RECURSE
  "../bouton-snapshot"
  "../bouton-snapshot.pdb"
  "CMakeFiles/bouton-snapshot.dir/__/demo/fenetre.cpp.o"
  "CMakeFiles/bouton-snapshot.dir/__/demo/fenetre.cpp.o.d"
  "CMakeFiles/bouton-snapshot.dir/bouton-snapshot_embedded.cpp.o"
  "CMakeFiles/bouton-snapshot.dir/bouton-snapshot_embedded.cpp.o.d"
  "CMakeFiles/bouton-snapshot.dir/snapshot.cpp.o"
  "CMakeFiles/bouton-snapshot.dir/snapshot.cpp.o.d"
  "bouton-snapshot_embedded.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bouton-snapshot.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
