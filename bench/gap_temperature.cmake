# Gapwise temperature benchmark: one temperature solution per step on flat plates of about
# 1e5 and 1e6 triangles with prescribed fill fields.
add_executable(gap_temperature_bench ${CMAKE_CURRENT_LIST_DIR}/gap_temperature_bench.cpp)
target_link_libraries(gap_temperature_bench PRIVATE fillsolver)
add_dependencies(benchmarks gap_temperature_bench)
