# The shell: the main window, the link with the document programs and the base-creation
# run. The material base window comes in through a function the program hands over, so
# the shell and its tests do not need it.
add_library(mb_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_dir.h ${CMAKE_CURRENT_LIST_DIR}/app_dir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_kind.h ${CMAKE_CURRENT_LIST_DIR}/document_kind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_link.h ${CMAKE_CURRENT_LIST_DIR}/document_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_settings.h ${CMAKE_CURRENT_LIST_DIR}/display_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_button.h ${CMAKE_CURRENT_LIST_DIR}/glyph_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shadow_label.h ${CMAKE_CURRENT_LIST_DIR}/shadow_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_main.h ${CMAKE_CURRENT_LIST_DIR}/form_main.cpp)
target_include_directories(mb_shell PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_shell PUBLIC mb_settings mb_platform mb_dialogs mb_data Qt6::Widgets)
