# Whole cooling runs of the outer iteration (part cycle, mould system, solve, coolant march,
# results) on thin-box parts with four channels beneath, and the part cycle's cost per element
# at 11, 21 and 41 half-thickness points.
add_executable(cool_analysis_bench ${CMAKE_CURRENT_LIST_DIR}/cool_analysis_bench.cpp)
target_include_directories(cool_analysis_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/chillsolver)
target_link_libraries(cool_analysis_bench PRIVATE cooling_analysis examplejob testsupport)
add_dependencies(benchmarks cool_analysis_bench)
