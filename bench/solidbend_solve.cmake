# The solve of the solid warpage solver on boxes of hexahedra, their tetrahedral split and a
# thin box: connectivity on 1 to 8 threads, element matrices, assembly, multigrid set-up and
# solve, stored entries against the capacity, peak memory per cell.
add_executable(solidbend_solve_bench ${CMAKE_CURRENT_LIST_DIR}/solidbend_solve_bench.cpp)
target_link_libraries(solidbend_solve_bench PRIVATE solidbend_core examplejob)
add_dependencies(benchmarks solidbend_solve_bench)
