# The mould system of the cooling solvers: first assembly on 1 and 8 threads, right-hand-side
# update, BiCGSTAB and Gauss-Seidel, matrix-vector thread scaling, peak memory, growth between
# sizes, on thin-box parts with four channels beneath and the 12-triangle box (the models of
# the mould-system tests).
add_executable(mould_system_bench ${CMAKE_CURRENT_LIST_DIR}/mould_system_bench.cpp)
target_include_directories(mould_system_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/chillsolver)
target_link_libraries(mould_system_bench PRIVATE cooling_kernels examplejob)
add_dependencies(benchmarks mould_system_bench)
