# Model-processing benchmark: skin pairing of thin boxes of 1e4 to 1e6 triangles.
add_executable(modelprep_bench ${CMAKE_CURRENT_LIST_DIR}/modelprep_bench.cpp)
target_link_libraries(modelprep_bench PRIVATE modelprep_core examplejob)
add_dependencies(benchmarks modelprep_bench)
