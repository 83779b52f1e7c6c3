# The packages: a .deb of the whole install (for a system prefix, /usr) and a .tar.gz of
# the application folder alone, which works as a portable folder wherever it is unpacked.
set(CPACK_PACKAGE_NAME minibrevik)
set(CPACK_PACKAGE_VENDOR Orvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MB_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program do uproszczonej ewidencji materiałowej na budowach")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.orvan.pl/minibrevik/")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_IGNORE_FILES /build/ /\\.git/)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MB_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: Qt's X11 platform plugin, which the programs
# load at run time, and Qt's Polish texts for the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The synopsis is the summary above; cpack puts it first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Powłoka trzech programów dokumentów (PZ, RW, ZW): dokuje je pod swoim
oknem, zbiera ich eksporty do bazy materiałów i pokazuje ją z listą budów,
filtrami, sortowaniem, sumami, eksportem do arkusza i wydrukiem; archiwizuje
dokumenty do plików .rga. Z narzędziami minibrevik-baza i minibrevik-archiwum.
.
In English: simplified material records on construction sites (a Polish
program), with its stand-in document programs and command-line tools.")

# What differs for each generator is set when cpack runs it; only CPACK_ variables reach
# it there.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cpack_generator.cmake)
set(CPACK_MB_PORTABLE_FOLDER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/portable_folder.cmake)
set(CPACK_MB_APP_FOLDER ${app_folder})

include(CPack)
