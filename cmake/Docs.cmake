# `docs`: the HTML reference of the public headers (Doxygen), in
# <build>/docs/html. Fails on any warning, an undocumented public name
# included. Public headers are every bouton/*.h and *.hpp of the include
# directories; the typed layer (button.hpp) comes first.
find_package(Doxygen QUIET OPTIONAL_COMPONENTS dot)
if(NOT DOXYGEN_FOUND)
  if(PROJECT_IS_TOP_LEVEL)
    message(STATUS "Doxygen not found: the docs target is not made (Debian packages doxygen, graphviz)")
  endif()
  return()
endif()
file(GLOB bouton_docs_headers CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/button/include/bouton/*.h
  ${PROJECT_SOURCE_DIR}/button/include/bouton/*.hpp
  ${PROJECT_SOURCE_DIR}/platform/include/bouton/*.h)
# The typed layer, then the procedures, then the runtime and the rest.
set(bouton_docs_first
  ${PROJECT_SOURCE_DIR}/button/include/bouton/button.hpp
  ${PROJECT_SOURCE_DIR}/button/include/bouton/bouton.h
  ${PROJECT_SOURCE_DIR}/platform/include/bouton/runtime.h)
list(REMOVE_ITEM bouton_docs_headers ${bouton_docs_first})
list(PREPEND bouton_docs_headers ${bouton_docs_first})
list(JOIN bouton_docs_headers " \\\n                         " BOUTON_DOCS_HEADERS)
set(BOUTON_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
file(GLOB bouton_docs_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/reference/*)
# The stamp is written only when Doxygen succeeds (it writes its pages even
# when it then fails on a warning).
add_custom_command(OUTPUT ${BOUTON_DOCS_OUTPUT}/docs.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BOUTON_DOCS_OUTPUT}
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
  COMMAND ${CMAKE_COMMAND} -E touch ${BOUTON_DOCS_OUTPUT}/docs.stamp
  DEPENDS ${bouton_docs_headers} ${bouton_docs_pages} ${PROJECT_BINARY_DIR}/Doxyfile
  COMMENT "Doxygen: the reference in ${BOUTON_DOCS_OUTPUT}/html"
  VERBATIM)
add_custom_target(docs DEPENDS ${BOUTON_DOCS_OUTPUT}/docs.stamp)
