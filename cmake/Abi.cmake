# `abi-check` and `abi-update` (BUILD_SHARED_LIBS builds): the shared
# library against its committed baseline, abi/<soname>.abi.gz (tools/abi.sh).
if(TARGET bouton-shared)
  add_custom_target(abi-check
    COMMAND ${PROJECT_SOURCE_DIR}/tools/abi.sh check ${PROJECT_BINARY_DIR}
    USES_TERMINAL VERBATIM)
  add_custom_target(abi-update
    COMMAND ${PROJECT_SOURCE_DIR}/tools/abi.sh update ${PROJECT_BINARY_DIR}
    USES_TERMINAL VERBATIM)
  add_dependencies(abi-check bouton-shared)
  add_dependencies(abi-update bouton-shared)
endif()
