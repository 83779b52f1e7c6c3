mb_add_test(test_baza SOURCES test_baza.cpp LIBS mb_baza)
target_include_directories(test_baza PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_baza PRIVATE
  BAZA_EXE="$<TARGET_FILE:minibrevik-baza>"
  DEMO_EXPORTS="${CMAKE_SOURCE_DIR}/tools/demo_exports")
add_dependencies(test_baza minibrevik-baza)
