# Channel network benchmark: Newton manifold solution of chains and ladders, flow and
# pressure control, beside a reference copy of the fixed-point pressure sweeps on short chains.
add_executable(pipe_bench ${CMAKE_CURRENT_LIST_DIR}/pipe_bench.cpp)
target_link_libraries(pipe_bench PRIVATE pipe_core)
add_dependencies(benchmarks pipe_bench)
