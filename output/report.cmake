# The printed table report: layout and painting need no widgets; the preview does.
add_library(mb_report STATIC
  ${CMAKE_CURRENT_LIST_DIR}/grid_report_layout.h
  ${CMAKE_CURRENT_LIST_DIR}/grid_report_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_report.h
  ${CMAKE_CURRENT_LIST_DIR}/grid_report.cpp)
target_include_directories(mb_report PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_report PUBLIC mb_settings mb_output Qt6::Gui Qt6::PrintSupport Qt6::Widgets)
