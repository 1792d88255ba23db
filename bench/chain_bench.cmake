# Whole job chain benchmark: every program of the chain in the front end's order on generated
# jobs of 2e3 to 3.2e4 part triangles, each a child process on 1 and 8 threads; per program and
# phase wall time, growth per doubling, peak memory, iterations and the thread-count comparison
# of the files it wrote.
add_executable(chain_bench ${CMAKE_CURRENT_LIST_DIR}/chain_bench.cpp)
target_link_libraries(chain_bench PRIVATE examplejob testsupport)
add_dependencies(chain_bench pipe chillsolver fillsolver-shell fillsolver-surface bendsolver-shell bendsolver-surface
                 solidbend cool modelprep knitline)
add_dependencies(benchmarks chain_bench)
