# Cooling-solver benchmark: the input and data-check stages of chillsolver on thin boxes of 1e4
# to 2e5 triangles with channels, per phase, beside a quadratic reference of the pair checks.
add_executable(cool_input_bench ${CMAKE_CURRENT_LIST_DIR}/cool_input_bench.cpp)
target_link_libraries(cool_input_bench PRIVATE cooling_core examplejob)
target_compile_definitions(cool_input_bench PRIVATE MOULDSIM_TOOLS_DIR="$<TARGET_FILE_DIR:modelprep>")
add_dependencies(cool_input_bench modelprep)
add_dependencies(benchmarks cool_input_bench)
