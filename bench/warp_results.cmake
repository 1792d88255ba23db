# Warpage results stage: sink values, weights and the results file text on flat plates of 2e4
# to 3.2e5 wedges.
add_executable(warp_results_bench ${CMAKE_CURRENT_LIST_DIR}/warp_results_bench.cpp)
target_link_libraries(warp_results_bench PRIVATE bendsolver_results)
add_dependencies(benchmarks warp_results_bench)
