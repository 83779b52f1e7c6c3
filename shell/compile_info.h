#pragma once

#include <QDate>
#include <QString>

// What the build stamped into the program: its file version (the project's version)
// and the day it was built. The definitions are written by the build.

struct FileVersion
{
    int majorPart = 0;
    int minorPart = 0;
    int release = 0;
    int build = 0;
};

FileVersion ProgramFileVersion();
QDate CompileDate();

// "1.2.0.1".
QString FileVersionText(const FileVersion &version);
// The version users are told, "1.2": the major and minor parts.
QString ProgramVersion();
// The build day as the about box shows it: a long Polish date, "wtorek, 4 lutego 2003".
QString FormatCompileDate(const QDate &day);
