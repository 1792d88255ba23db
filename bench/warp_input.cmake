# Warpage benchmark: input, geometry, extents, checks and process results of bendsolver-shell
# on closed thin boxes of 1e4 to 1e6 triangles, without and with the shell-model cache.
add_executable(warp_input_bench ${CMAKE_CURRENT_LIST_DIR}/warp_input_bench.cpp)
target_link_libraries(warp_input_bench PRIVATE bendsolver examplejob)
target_compile_definitions(warp_input_bench PRIVATE MOULDSIM_TOOLS_DIR="$<TARGET_FILE_DIR:modelprep>")
add_dependencies(warp_input_bench modelprep)
add_dependencies(benchmarks warp_input_bench)
