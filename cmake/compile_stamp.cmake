# Writes the compile stamp of the program: its file version and the day it was built.
# Run at every build (cmake -P) with OUTPUT and the four VERSION_* parts; the file is
# rewritten only when its text changes, so a build on the same day recompiles nothing.
# SOURCE_DATE_EPOCH, where set, gives the day instead of the clock.
string(TIMESTAMP day "%Y-%m-%d")
set(text "// Written by the build from the project version and the day of the build.
#include \"shell/compile_info.h\"

#include <QLatin1StringView>

FileVersion ProgramFileVersion()
{
    return { ${VERSION_MAJOR}, ${VERSION_MINOR}, ${VERSION_PATCH}, ${VERSION_TWEAK} };
}

QDate CompileDate()
{
    return QDate::fromString(QLatin1StringView(\"${day}\"), Qt::ISODate);
}
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
