# The shared library, libbouton.so.<major>, made from the archive's objects
# when BUILD_SHARED_LIBS is on, and bouton::bouton, the name a program links
# whichever kind it gets (here, from the installed package, or from a copy
# built inside its own project).
#
# What it exports: the functions and classes marked BOUTON_API in the public
# headers (everything else is compiled with hidden visibility), and of those
# only the names in namespace bouton (cmake/bouton.map.in: the instances of
# standard templates that the compiler would make visible stay inside).
if(BUILD_SHARED_LIBS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/bouton.map.in ${PROJECT_BINARY_DIR}/bouton.map @ONLY)
  set_target_properties(bouton PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(bouton-shared SHARED $<TARGET_OBJECTS:bouton>)
  set_target_properties(bouton-shared PROPERTIES
    OUTPUT_NAME bouton
    EXPORT_NAME bouton
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS ${PROJECT_BINARY_DIR}/bouton.map)
  # Whatever the archive links (its dependencies, as added anywhere in the
  # build), the shared library links too.
  target_link_libraries(bouton-shared PRIVATE $<TARGET_PROPERTY:bouton,LINK_LIBRARIES>)
  target_link_options(bouton-shared PRIVATE
    -Wl,--version-script=${PROJECT_BINARY_DIR}/bouton.map
    $<$<NOT:$<BOOL:${BOUTON_SANITIZE}>>:-Wl,--no-undefined>)
  target_include_directories(bouton-shared INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/button/include>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/include>
    $<INSTALL_INTERFACE:include>)
  target_compile_features(bouton-shared INTERFACE cxx_std_17)
  add_library(bouton::bouton ALIAS bouton-shared)
else()
  add_library(bouton::bouton ALIAS bouton)
endif()
