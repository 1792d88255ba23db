# Warpage kernels: wall wedges, cell matrices, block layout and addition on flat plates of 2e4
# to 3.2e5 wedges.
add_executable(warpfem_bench ${CMAKE_CURRENT_LIST_DIR}/warpfem_bench.cpp)
target_link_libraries(warpfem_bench PRIVATE warpfem)
add_dependencies(benchmarks warpfem_bench)
