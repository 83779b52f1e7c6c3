# The material base window and its column dialog: thin widgets over the model.
add_library(mb_base_window STATIC
  column_dialog.h column_dialog.cpp
  form_wybor_budowy.h form_wybor_budowy.cpp
  material_base_window.h material_base_window.cpp)
target_include_directories(mb_base_window PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_base_window PUBLIC mb_settings mb_base_model mb_grid mb_report mb_dialogs Qt6::Widgets)
