# Solver-layer benchmark: the plate Laplacian at 1e4, 1e5 and 1e6 unknowns.
add_executable(linsolve_bench ${CMAKE_CURRENT_LIST_DIR}/linsolve_bench.cpp)
target_link_libraries(linsolve_bench PRIVATE linsolve_fixture)
add_dependencies(benchmarks linsolve_bench)
