# Compile settings that every target of the project links.
add_library(mb_settings INTERFACE)
target_compile_features(mb_settings INTERFACE cxx_std_20)
target_compile_options(mb_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast
  # Designated initializers that leave members to their defaults are intended.
  -Wno-missing-field-initializers
  $<$<BOOL:${MB_WARNINGS_AS_ERRORS}>:-Werror>)
target_compile_definitions(mb_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)
set(CMAKE_CXX_EXTENSIONS OFF)
# gold (binutils) links the many test programs about twice as fast as the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold MB_HAVE_GOLD_LINKER)
if(MB_HAVE_GOLD_LINKER)
  target_link_options(mb_settings INTERFACE -fuse-ld=gold)
endif()

# Adds a GoogleTest program that CTest runs; widget tests get the offscreen platform.
# WIDGETS: the program's main makes a QApplication first (tests/common/widget_test_main.cpp).
function(mb_add_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_WIDGETS)
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/widget_test_main.cpp)
    target_link_libraries(${name} PRIVATE mb_settings GTest::gtest GTest::gmock Qt6::Widgets ${ARG_LIBS})
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE mb_settings GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MB_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 300)
endfunction()
