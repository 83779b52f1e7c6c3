# The shell: its helpers, the document programs link, and the main window with the
# base-creation run, all on the simulated desktop.
mb_add_test(test_app_dir SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_app_dir.cpp LIBS mb_shell)
mb_add_test(test_display_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_display_settings.cpp LIBS mb_shell)
mb_add_test(test_document_link WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_document_link.cpp ${CMAKE_CURRENT_LIST_DIR}/simulated_shell.h
  LIBS mb_shell)
mb_add_test(test_form_main WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form_main.cpp ${CMAKE_CURRENT_LIST_DIR}/form_fixture.h
  LIBS mb_shell mb_dialogs_testing)
mb_add_test(test_base_creation WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_base_creation.cpp ${CMAKE_CURRENT_LIST_DIR}/form_fixture.h
  LIBS mb_shell mb_dialogs_testing)

# The built programs on a private X server, clicked through XTEST.
pkg_check_modules(XCB_XTEST IMPORTED_TARGET xcb-xtest)
if(XCB_XTEST_FOUND AND TARGET minibrevik AND TARGET docprog AND TARGET mb_test_xserver)
  mb_add_test(test_shell_x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_shell_x11.cpp
      ${CMAKE_CURRENT_LIST_DIR}/x_client.h ${CMAKE_CURRENT_LIST_DIR}/x_client.cpp
    LIBS mb_data mb_platform mb_test_xserver PkgConfig::XCB PkgConfig::XCB_XTEST)
  target_compile_definitions(test_shell_x11 PRIVATE
    MB_BIN_DIR="$<TARGET_FILE_DIR:minibrevik>"
    MB_DEMO_DIR="${CMAKE_SOURCE_DIR}/tools/demo")
  add_dependencies(test_shell_x11 minibrevik docprog)
else()
  message(STATUS "test_shell_x11 is not built: needs xcb-xtest, minibrevik, docprog and the X test server")
endif()
