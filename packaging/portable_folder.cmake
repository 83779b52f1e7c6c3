# Run by cpack for the .tar.gz after the install into its staging folder and before the
# archive is made of that folder: the application folder (prefix/lib/minibrevik) becomes
# the whole staging folder, so that the archive holds minibrevik-VERSION/ with the
# programs and the help book at its top.
set(staging "${CPACK_TEMPORARY_DIRECTORY}")
set(folder "${staging}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_MB_APP_FOLDER}")
if(NOT IS_DIRECTORY "${folder}")
  message(FATAL_ERROR "no application folder at ${folder}")
endif()
file(RENAME "${folder}" "${staging}.folder")
file(REMOVE_RECURSE "${staging}")
file(RENAME "${staging}.folder" "${staging}")
