#pragma once

#include <QString>

// `path` with the platform's directory separator appended, unless it is empty or
// already ends in one.
QString IncludeBackslash(const QString &path);

// The folder of the running executable with a trailing separator: where every file of
// the program (the document programs, their data and export files) is looked for.
// Needs the application object.
QString AppDir();
