# SPDX-License-Identifier: MIT
# Checks that every source, build and script file names its licence in one of its
# first lines: run as
#   cmake -DROOT=<source tree> -P CheckSpdx.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckSpdx.cmake needs -DROOT=<source tree>")
endif()

set(patterns)
foreach(folder src tests bench fuzz cmake scripts data)
  foreach(kind *.cpp *.h *.cmake *.sh *.1 *.desktop CMakeLists.txt)
    list(APPEND patterns "${ROOT}/${folder}/${kind}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false ${patterns})
list(APPEND files "${ROOT}/CMakeLists.txt" "${ROOT}/Makefile")

set(missing "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: MIT")
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    string(APPEND missing "\n  ${shown}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "files without an SPDX-License-Identifier line at the top:${missing}")
endif()
