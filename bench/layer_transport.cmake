# Upwind layer transport benchmark: the second-material transport of one step (up to 500
# sweeps) and the cure iteration of a thermoset pass on flat plates of about 1e5 and 1e6
# triangles with prescribed fill fields.
add_executable(layer_transport_bench ${CMAKE_CURRENT_LIST_DIR}/layer_transport_bench.cpp)
target_link_libraries(layer_transport_bench PRIVATE fillsolver)
add_dependencies(benchmarks layer_transport_bench)
