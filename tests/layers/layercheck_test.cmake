# SPDX-License-Identifier: MIT
# The layer check over small source trees of its own: run as
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P layercheck_test.cmake
# Each case is one file added to a tree that passes, and whether the check must then
# refuse the tree.

cmake_minimum_required(VERSION 3.25)

# A tree that keeps every rule: includes down the layers, Qt where it is allowed.
set(base_files
  "src/gxt/gxt.h|#include <cstdint>"
  "src/framework/view.cpp|#include \"framework/view.h\"\n#include <QWidget>\n#include \"gxt/bytefile.h\""
  "src/resources/strings.h|#include \"framework/texts.h\""
  "src/doc/mydoc.cpp|#include \"resources/strings.h\"\n#include \"framework/document.h\""
  "src/view/myview.cpp|#include \"doc/mydoc.h\"\n#include \"jp/subtitle.h\""
  "src/frame/tablebar.cpp|#include \"doc/mydoc.h\""
  "src/app/myapp.cpp|#include \"frame/mainframe.h\"\n#include \"view/myview.h\""
  "tests/framework/x_test.cpp|#include \"framework/recordingboxes.h\""
)

# name | file added | its text | refused
set(cases
  "a tree that keeps the rules|src/gxt/extra.h|#include \"gxt/gxt.h\"|no"
  "the framework uses the program's resources|src/framework/framewnd.cpp|#include \"resources/menus.h\"|yes"
  "the framework uses the document|src/framework/document.cpp|  #  include \"doc/mydoc.h\"|yes"
  "the view uses the frame|src/view/myview.cpp|#include \"frame/mainframe.h\"|yes"
  "the frame uses the view|src/frame/tablebar.cpp|#include \"view/myview.h\"|yes"
  "the document uses the view|src/doc/mydoc.cpp|#include \"view/myview.h\"|yes"
  "the program's resources use the document|src/resources/menus.cpp|#include \"doc/mydoc.h\"|yes"
  "gxt uses Qt|src/gxt/gxt.cpp|#include <QString>|yes"
  "jp uses Qt through a module path|src/jp/subtitle.cpp|#include <QtCore/QByteArray>|yes"
  "text uses Qt|src/text/entrytext.h|#include <QStringView>|yes"
  "gxt uses jp|src/gxt/gxt.cpp|#include \"jp/subtitle.h\"|yes"
  "a folder without a rule|src/extras/extra.cpp|#include <vector>|yes"
  "the framework's tests use the program|tests/framework/y_test.cpp|#include \"app/apptest.h\"|yes"
)

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 added)
  list(GET fields 2 text)
  list(GET fields 3 refused)

  set(root "${WORK}/case${index}")
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS base_files)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 content)
    file(WRITE "${root}/${path}" "${content}\n")
  endforeach()
  file(APPEND "${root}/${added}" "${text}\n")

  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(refused STREQUAL "yes")
    if(result EQUAL 0)
      string(APPEND failures "\n  ${name}: passed the check")
    elseif(NOT err MATCHES "${added}")
      string(APPEND failures "\n  ${name}: refused without naming ${added}:\n${err}")
    endif()
  elseif(NOT result EQUAL 0)
    string(APPEND failures "\n  ${name}: refused:\n${err}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The layer check got these wrong:${failures}")
endif()
