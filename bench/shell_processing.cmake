# Filling-solver benchmark: input and shell-model processing of thin boxes of 1e4 to 1e6
# triangles (a bigger part, and one part meshed finer), fresh and cached runs of the program.
add_executable(shell_processing_bench ${CMAKE_CURRENT_LIST_DIR}/shell_processing_bench.cpp)
target_link_libraries(shell_processing_bench PRIVATE examplejob shellmodel)
target_compile_definitions(shell_processing_bench PRIVATE
  MOULDSIM_FILLSOLVER_SHELL="$<TARGET_FILE:fillsolver-shell>"
  MOULDSIM_TOOLS_DIR="$<TARGET_FILE_DIR:modelprep>")
add_dependencies(shell_processing_bench fillsolver-shell modelprep)
add_dependencies(benchmarks shell_processing_bench)
