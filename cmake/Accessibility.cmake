# Accessibility: the notification interface of the buttons' model, the
# accessible names, the accessible tree that observes the model, and the
# platform's bridge to assistive technologies.
target_sources(bouton PRIVATE
  button/core/model.cpp
  button/procedures/accessible.cpp
  button/a11y/module.cpp
  button/a11y/tree.cpp)

# Linux: AT-SPI 2 through sd-bus. Only libsystemd's headers are needed to
# build; the library itself is loaded when accessibility is first wanted.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  pkg_check_modules(SYSTEMD libsystemd)
endif()
if(SYSTEMD_FOUND)
  target_sources(bouton PRIVATE
    button/a11y/sdbus.cpp
    button/a11y/atspi_server.cpp
    button/a11y/atspi.cpp)
  target_include_directories(bouton PRIVATE ${SYSTEMD_INCLUDE_DIRS})
  target_link_libraries(bouton PRIVATE ${CMAKE_DL_LIBS})
  set(BOUTON_ATSPI ON CACHE INTERNAL "Built with the AT-SPI bridge")
else()
  message(STATUS "bouton: no libsystemd headers (libsystemd-dev): built without the AT-SPI bridge")
  target_sources(bouton PRIVATE button/a11y/bridge_portable.cpp)
  set(BOUTON_ATSPI OFF CACHE INTERNAL "Built with the AT-SPI bridge")
endif()
