# The material base view model: what the window computes, without widgets.
add_library(mb_base_model STATIC
  columns.h columns.cpp
  sort_order.h sort_order.cpp
  filter_panel.h filter_panel.cpp
  material_base_model.h material_base_model.cpp
  material_base_table.h material_base_table.cpp)
target_include_directories(mb_base_model PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_base_model PUBLIC mb_settings mb_data mb_output Qt6::Core)
