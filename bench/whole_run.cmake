# Whole-run benchmark: fillsolver-shell and fillsolver-surface on generated plates (filling and
# packing), timed as programs with the run's own phase figures, for 1, 2, 4 and 8 threads.
add_executable(whole_run_bench ${CMAKE_CURRENT_LIST_DIR}/whole_run_bench.cpp)
target_link_libraries(whole_run_bench PRIVATE fillsolver examplejob testsupport)
add_dependencies(whole_run_bench fillsolver-shell fillsolver-surface modelprep knitline)
add_dependencies(benchmarks whole_run_bench)
