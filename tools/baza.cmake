# minibrevik-baza: the command-line front to the material base model.
add_library(mb_baza STATIC
  baza/baza_options.h baza/baza_options.cpp
  baza/baza_run.h baza/baza_run.cpp)
target_include_directories(mb_baza PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mb_baza PUBLIC mb_settings mb_base_model mb_output mb_report mb_base_window)

qt_add_executable(minibrevik-baza baza/main.cpp)
target_link_libraries(minibrevik-baza PRIVATE mb_settings mb_baza)
