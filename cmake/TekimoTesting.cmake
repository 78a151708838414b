# SPDX-License-Identifier: MIT

include(GoogleTest)

# tekimo_add_test(NAME SOURCES ... LIBS ...): one GoogleTest binary, its cases
# discovered by CTest when the tests run (so that building never starts Qt).
function(tekimo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TEKIMO_TEST_DATA=${CMAKE_CURRENT_BINARY_DIR}"
               TIMEOUT 120)
endfunction()
