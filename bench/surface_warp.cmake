# Whole bendsolver-surface runs on mid-plane plates of 2e4 to 3.2e5 triangles, stage by stage.
add_executable(surface_warp_bench ${CMAKE_CURRENT_LIST_DIR}/surface_warp_bench.cpp)
target_link_libraries(surface_warp_bench PRIVATE bendsolver examplejob)
add_dependencies(benchmarks surface_warp_bench)
