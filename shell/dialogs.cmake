# Polish message boxes: every question and notice of the program's own code.
add_library(mb_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pol_dialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/pol_dialogs.cpp)
target_include_directories(mb_dialogs PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_dialogs PUBLIC mb_settings Qt6::Widgets)
