# SPDX-License-Identifier: MIT
# The synthetic file generator: included by tests/cli (always built) and by bench/
# (only with TEKIMO_BENCH), so it is defined once by whichever comes first.
include_guard(GLOBAL)

add_library(tekimo_gxtgen STATIC ${CMAKE_CURRENT_LIST_DIR}/gxtgen.cpp ${CMAKE_CURRENT_LIST_DIR}/gxtgen.h)
target_include_directories(tekimo_gxtgen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tekimo_gxtgen PRIVATE tekimo_jp)

add_executable(tekimo-gen ${CMAKE_CURRENT_LIST_DIR}/tekimo_gen.cpp)
target_link_libraries(tekimo-gen PRIVATE tekimo_gxtgen)
set_target_properties(tekimo-gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)

# Rewrites the committed sample: cmake --build BUILD --target sample_gxt
add_custom_target(sample_gxt
  COMMAND tekimo-gen --sample ${PROJECT_SOURCE_DIR}/samples/sample.gxt
  COMMENT "Regenerating samples/sample.gxt"
  VERBATIM)
