add_library(mb_bench_data STATIC export_generator.h export_generator.cpp)
target_include_directories(mb_bench_data PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_bench_data PUBLIC mb_settings mb_data)

add_executable(data_bench data_bench.cpp)
target_link_libraries(data_bench PRIVATE mb_settings mb_bench_data mb_base_model benchmark::benchmark)
set_target_properties(data_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
