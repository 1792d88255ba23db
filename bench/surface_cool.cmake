# Surface cooling benchmark: cool's input and data-check stages and one full-thickness part side
# on mid-plane plates of 1e3 to 1.6e4 triangles with four channels, on 1 and 8 threads.
add_executable(surface_cool_bench ${CMAKE_CURRENT_LIST_DIR}/surface_cool_bench.cpp)
target_link_libraries(surface_cool_bench PRIVATE cool_stages examplejob testsupport)
add_dependencies(benchmarks surface_cool_bench)
