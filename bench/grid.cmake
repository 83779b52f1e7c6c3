add_executable(grid_bench grid_bench.cpp)
target_link_libraries(grid_bench PRIVATE mb_settings mb_grid benchmark::benchmark)
set_target_properties(grid_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
