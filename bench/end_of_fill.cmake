# Filling-solver benchmark: the end-of-fill node work on flat plates of 1e4 to 5e5 triangles
# (nodal completion and smoothing, the cooling march of every element, node-history samples).
add_executable(end_of_fill_bench ${CMAKE_CURRENT_LIST_DIR}/end_of_fill_bench.cpp)
target_link_libraries(end_of_fill_bench PRIVATE fillsolver testsupport)
target_include_directories(end_of_fill_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/fillsolver)
add_dependencies(benchmarks end_of_fill_bench)
