mb_add_test(test_material_base_window WIDGETS
  SOURCES test_material_base_window.cpp
  LIBS mb_base_window mb_dialogs_testing Qt6::Test)
target_include_directories(test_material_base_window PRIVATE ${CMAKE_SOURCE_DIR}/tests)
