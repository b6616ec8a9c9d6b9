# The bouton package: find_package(bouton) then link bouton::bouton.

####### Expanded from @PACKAGE_INIT@ by configure_package_config_file() #######
####### Any changes to this file will be overwritten by the next CMake run ####
####### The input file was boutonConfig.cmake.in                            ########

get_filename_component(PACKAGE_PREFIX_DIR "${CMAKE_CURRENT_LIST_DIR}/../../../" ABSOLUTE)

macro(set_and_check _var _file)
  set(${_var} "${_file}")
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "File or directory ${_file} referenced by variable ${_var} does not exist !")
  endif()
endmacro()

macro(check_required_components _NAME)
  foreach(comp ${${_NAME}_FIND_COMPONENTS})
    if(NOT ${_NAME}_${comp}_FOUND)
      if(${_NAME}_FIND_REQUIRED_${comp})
        set(${_NAME}_FOUND FALSE)
      endif()
    endif()
  endforeach()
endmacro()

####################################################################################

include(CMakeFindDependencyMacro)

# The library's own dependencies, under the imported target names it was
# linked with.
find_dependency(PkgConfig)
foreach(bouton_module IN ITEMS "SDL2;sdl2" "SDL2_TTF;SDL2_ttf" "FONTCONFIG;fontconfig")
  list(GET bouton_module 0 bouton_prefix)
  list(GET bouton_module 1 bouton_name)
  if(NOT TARGET PkgConfig::${bouton_prefix})
    pkg_check_modules(${bouton_prefix} QUIET IMPORTED_TARGET ${bouton_name})
    if(NOT TARGET PkgConfig::${bouton_prefix})
      set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "bouton needs the pkg-config module ${bouton_name}, which was not found")
      set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
      unset(bouton_module)
      unset(bouton_prefix)
      unset(bouton_name)
      return()
    endif()
  endif()
endforeach()
unset(bouton_module)
unset(bouton_prefix)
unset(bouton_name)
find_dependency(PNG)
find_dependency(ZLIB)
find_dependency(X11)

include(${CMAKE_CURRENT_LIST_DIR}/boutonTargets.cmake)
check_required_components(bouton)
