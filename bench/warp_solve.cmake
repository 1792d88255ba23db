# Warpage solve of the shell solver on flat plates of 2e4 to 3.2e5 wedges and a closed thin
# box of 1e5 triangles: phase times, iterations, residuals, memory, and the multigrid
# settings compared on the same matrices.
add_executable(warp_solve_bench ${CMAKE_CURRENT_LIST_DIR}/warp_solve_bench.cpp)
target_include_directories(warp_solve_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/bendsolver)
target_link_libraries(warp_solve_bench PRIVATE bendsolver_solve examplejob testsupport)
add_dependencies(benchmarks warp_solve_bench)
