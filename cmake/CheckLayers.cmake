# SPDX-License-Identifier: MIT
# Checks that every include points down the layers: run as
#   cmake -DROOT=<source tree> -P CheckLayers.cmake
# A folder may include its own headers and those of the folders its rule names;
# a folder marked qt-free may include no Qt header. An include that breaks its rule,
# or a folder under src/ without a rule, fails the run.

# folder | folders it may include | qt or no-qt
set(rules
  "gxt|gxt|no-qt"
  "jp|jp|no-qt"
  "text|text gxt jp|no-qt"
  "dynlib|dynlib|no-qt"
  "exchange|exchange dynlib text gxt jp|no-qt"
  "memory|memory dynlib text gxt jp|no-qt"
  "cli|cli exchange memory text gxt jp|no-qt"
  "framework|framework gxt|qt"
  "resources|resources framework|qt"
  "doc|doc resources framework exchange text gxt jp|qt"
  "view|view doc resources framework exchange memory text gxt jp|qt"
  "frame|frame doc resources framework text gxt jp|qt"
  "app|app resources frame view doc framework memory text gxt jp|qt"
  "tests/framework|framework gxt|qt"
  "tests/gxt|gxt|no-qt"
  "tests/jp|jp|no-qt"
)

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<source tree>")
endif()

# The folder an include path or a source path names: its first component.
function(layer_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
foreach(source IN LISTS sources)
  string(REGEX REPLACE "^src/" "" inside "${source}")
  layer_of("${inside}" folder)
  set(has_rule FALSE)
  foreach(rule IN LISTS rules)
    if(rule MATCHES "^${folder}\\|")
      set(has_rule TRUE)
    endif()
  endforeach()
  if(NOT has_rule)
    string(APPEND problems "\n  ${source}: src/${folder} has no layer rule")
  endif()
endforeach()

foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" fields "${rule}")
  list(GET fields 0 folder)
  list(GET fields 1 allowed)
  list(GET fields 2 qt)
  string(REPLACE " " ";" allowed "${allowed}")
  if(folder MATCHES "^tests/")
    set(dir "${ROOT}/${folder}")
  else()
    set(dir "${ROOT}/src/${folder}")
  endif()
  file(GLOB files RELATIVE "${ROOT}" "${dir}/*.h" "${dir}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<(Q[^>]*)>" AND qt STREQUAL "no-qt")
        string(APPEND problems "\n  ${file}: <${CMAKE_MATCH_1}>: ${folder} uses no Qt")
      elseif(line MATCHES "\"([^\"]+)\"")
        set(included "${CMAKE_MATCH_1}")
        layer_of("${included}" target)
        if(NOT target STREQUAL "" AND NOT target IN_LIST allowed)
          string(APPEND problems "\n  ${file}: \"${included}\": ${folder} may not use ${target}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that point up the layers:${problems}")
endif()
