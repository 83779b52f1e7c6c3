# Answers message boxes in tests of any area: link mb_dialogs_testing.
add_library(mb_dialogs_testing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/message_box_answerer.h
  ${CMAKE_CURRENT_LIST_DIR}/message_box_answerer.cpp)
target_include_directories(mb_dialogs_testing PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_dialogs_testing PUBLIC mb_settings mb_dialogs GTest::gtest)

mb_add_test(test_pol_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pol_dialogs.cpp
  LIBS mb_dialogs mb_dialogs_testing)
