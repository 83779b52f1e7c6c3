# Read by cpack for each generator. The .tar.gz holds the application folder alone,
# without the mark of an installed copy: only the install component "program", then
# moved to the top of the archive. Unpacked, it is a portable folder that keeps its
# documents beside the programs.
if(CPACK_GENERATOR STREQUAL "TGZ")
  list(TRANSFORM CPACK_INSTALL_CMAKE_PROJECTS REPLACE "^ALL$" "program")
  set(CPACK_PACKAGE_FILE_NAME "minibrevik-${CPACK_PACKAGE_VERSION}")
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_MB_PORTABLE_FOLDER_SCRIPT}")
endif()
