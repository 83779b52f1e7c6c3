# Reads the rendered PDFs back with pdftotext and pdfinfo (poppler-utils).
mb_add_test(test_grid_report WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_grid_report.cpp
  LIBS mb_report)
