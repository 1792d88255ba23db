# The two-sided mould system of surface parts: first assembly on 1 and 8 threads, update,
# conjugate gradient squared against Gauss-Seidel, peak memory against 4 U², thread identity.
add_executable(two_sided_system_bench ${CMAKE_CURRENT_LIST_DIR}/two_sided_system_bench.cpp)
target_include_directories(two_sided_system_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/chillsolver)
target_link_libraries(two_sided_system_bench PRIVATE cooling_kernels examplejob)
add_dependencies(benchmarks two_sided_system_bench)
