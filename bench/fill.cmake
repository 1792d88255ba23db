# Filling-solver benchmark: pressure iterations on square plates of 1e4, 1e5 and 1e6
# triangles, split by phase, with the thread scaling of the parallel loops. It builds its runs
# with the flow tests' fixture.
add_library(fill_bench_fixture STATIC
  ${CMAKE_SOURCE_DIR}/tests/fillsolver/mesh_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/fillsolver/flow_fixture.cpp)
target_include_directories(fill_bench_fixture PUBLIC ${CMAKE_SOURCE_DIR}/tests/fillsolver)
target_link_libraries(fill_bench_fixture PUBLIC fillsolver examplejob testsupport)
add_executable(fill_bench ${CMAKE_CURRENT_LIST_DIR}/fill_bench.cpp)
target_link_libraries(fill_bench PRIVATE fill_bench_fixture)
add_dependencies(benchmarks fill_bench)
