# Whole-run benchmark: fillsolver-shell and fillsolver-surface on generated plates of 1e4 and
# 1e5 triangles (filling and packing), timed as programs, for 1, 2, 4 and 8 threads.
add_executable(whole_run_bench ${CMAKE_CURRENT_LIST_DIR}/whole_run_bench.cpp)
target_link_libraries(whole_run_bench PRIVATE examplejob testsupport)
add_dependencies(whole_run_bench fillsolver-shell fillsolver-surface modelprep knitline)
add_dependencies(benchmarks whole_run_bench)
