# The stand-in document programs: their parts without windows, then the built programs
# run as the shell runs them, offscreen and on a private X server.
mb_add_test(test_docprog_core SOURCES docprog/test_docprog_core.cpp LIBS mb_docprog_core)
target_compile_definitions(test_docprog_core PRIVATE MB_DEMO_DIR="${CMAKE_SOURCE_DIR}/tools/demo")

mb_add_test(test_docprog_run SOURCES docprog/test_docprog_run.cpp
  LIBS mb_platform mb_test_xserver Qt6::Core)
target_compile_definitions(test_docprog_run PRIVATE
  MB_DOCPROG="$<TARGET_FILE:docprog>"
  MB_DEMO_DIR="${CMAKE_SOURCE_DIR}/tools/demo")
add_dependencies(test_docprog_run docprog)
