# SPDX-License-Identifier: MIT
# Fails when the program needs at start a library that it loads only when first used:
#   cmake -DREADELF=<readelf> -DPROGRAM=<file> -DREFUSED=<name;...> -P needed_libraries.cmake
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} lists no needed library: not an ELF program of this build?")
endif()
foreach(line IN LISTS needed)
  foreach(name IN LISTS REFUSED)
    if(line MATCHES "\\[lib${name}[^]]*\\]")
      message(FATAL_ERROR "${PROGRAM} needs ${CMAKE_MATCH_0} at start: ${line}")
    endif()
  endforeach()
endforeach()
