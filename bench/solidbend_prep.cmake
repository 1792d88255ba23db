# Pre-processing of the solid warpage solver on structured boxes of hexahedra and of
# tetrahedra: face matching and its sweeps, the area pass on 1 to 8 threads, the coupling.
add_executable(solidbend_prep_bench ${CMAKE_CURRENT_LIST_DIR}/solidbend_prep_bench.cpp)
target_link_libraries(solidbend_prep_bench PRIVATE solidbend_core examplejob)
add_dependencies(benchmarks solidbend_prep_bench)
