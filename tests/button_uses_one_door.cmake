# One door between the two layers, checked over the sources themselves:
#
#   cmake -DSOURCE_DIR=<the source tree> -P button_uses_one_door.cmake
#
# A file under button/ may include, of platform/'s headers, the public ones
# (<bouton/...>, platform/include/bouton/) and the door,
# platform/runtime_internal.h, and no other. A file under platform/ includes
# no header of button/, public or not. Each #include is found as the
# compiler finds it for the library: a quoted name first beside the file,
# then (and an angled one only) in the library's include directories,
# button/include, platform/include, button and platform; the source tree's
# root last, for a path written from there. A name found nowhere in the tree
# (a system header) is not looked at. Every include that goes round the door
# is printed, and the script fails.
cmake_minimum_required(VERSION 3.21)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}/button" OR NOT IS_DIRECTORY "${SOURCE_DIR}/platform")
  message(FATAL_ERROR "button_uses_one_door: give the source tree as -DSOURCE_DIR=<dir>")
endif()
get_filename_component(root "${SOURCE_DIR}" REALPATH)

set(door "platform/runtime_internal.h")
set(search_dirs "${root}/button/include" "${root}/platform/include" "${root}/button" "${root}/platform" "${root}")
set(source_pattern "\\.(h|hh|hpp|hxx|inl|inc|ipp|c|cc|cpp|cxx|m|mm)$")

# The file an include names, relative to the root; "" when none in the tree.
function(resolve_include out file name angled)
  set(dirs ${search_dirs})
  if(NOT angled)
    get_filename_component(own "${file}" DIRECTORY)
    list(PREPEND dirs "${own}")
  endif()
  foreach(dir IN LISTS dirs)
    if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
      get_filename_component(found "${dir}/${name}" REALPATH)
      file(RELATIVE_PATH relative "${root}" "${found}")
      set(${out} "${relative}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(offences 0)
set(checked 0)
foreach(layer button platform)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/${layer}/*")
  list(FILTER files INCLUDE REGEX "${source_pattern}")
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH shown "${root}" "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(name "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 STREQUAL "<")
        set(angled TRUE)
      else()
        set(angled FALSE)
      endif()
      resolve_include(target "${file}" "${name}" ${angled})
      if(target STREQUAL "")
        continue()
      endif()
      set(why "")
      if(layer STREQUAL "button")
        if(target MATCHES "^platform/" AND NOT target MATCHES "^platform/include/bouton/" AND NOT target STREQUAL door)
          set(why "a header of platform/ behind the door: button/ includes ${door} and the public <bouton/...> headers only")
        endif()
      elseif(target MATCHES "^button/")
        set(why "a header of button/: platform/ includes nothing of the layer above it")
      endif()
      if(why)
        string(STRIP "${line}" line)
        message("${shown}: ${line} -> ${target}, ${why}")
        math(EXPR offences "${offences} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "button_uses_one_door: ${offences} include(s) go round the door (${checked} files read)")
endif()
message(STATUS "button_uses_one_door: ${checked} files read; button/ reaches platform/ through ${door} and <bouton/...> alone, platform/ includes nothing of button/")
