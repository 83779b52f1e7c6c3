/*
 * Gives the version fixed at build time by MB_PROJECT_VERSION, and the one-line --version text
 * built from it, which ends in a newline.
 */
#include "shell/program_version.h"

using namespace Qt::StringLiterals;

QString ProjectVersion()
{
    return QStringLiteral(MB_PROJECT_VERSION);
}

QString VersionLine(QStringView program)
{
    return u"%1 (mini Brevik) %2\n"_s.arg(program, ProjectVersion());
}
