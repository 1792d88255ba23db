# Boundary-element kernels of the cooling solvers: cost per pair by kind and rule, ring
# evaluations and series terms, and the all-pairs kernel loop on 1 to 8 threads, on a thin-box
# part with four straight channels in a box (the model builder of the kernel tests).
add_executable(cooling_kernels_bench ${CMAKE_CURRENT_LIST_DIR}/cooling_kernels_bench.cpp)
target_include_directories(cooling_kernels_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/chillsolver)
target_link_libraries(cooling_kernels_bench PRIVATE cooling_kernels examplejob)
add_dependencies(benchmarks cooling_kernels_bench)
