# Filling-solver benchmark: one fibre-orientation step and one residual-stress step on square
# plates of 5e3 to 1.8e5 triangles gated at a corner.
add_executable(fibre_bench ${CMAKE_CURRENT_LIST_DIR}/fibre_bench.cpp)
target_link_libraries(fibre_bench PRIVATE fillsolver)
add_dependencies(benchmarks fibre_bench)
