mb_add_test(test_material_base_model
  SOURCES test_material_base_model.cpp ${CMAKE_SOURCE_DIR}/tests/data/element_fixture.h
  LIBS mb_base_model)
target_include_directories(test_material_base_model PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_include_directories(test_material_base_model PRIVATE ${CMAKE_SOURCE_DIR}/tests/data)
