#pragma once

#include "tools/command_line_option.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// minibrevik-archiwum: the document archive from the command line, on the code of the
// "Pliki" menu.
//
//     minibrevik-archiwum [--app-dir DIR] create ARCHIVE
//     minibrevik-archiwum [--app-dir DIR] restore ARCHIVE
//     minibrevik-archiwum [--app-dir DIR] new
//     minibrevik-archiwum [--app-dir DIR] list ARCHIVE      (the folder is not used)
//     minibrevik-archiwum --help | --version
//
// Exit codes: 0 done, 1 failed (one line on `err` naming the file and the reason;
// nothing deleted or overwritten), 2 bad invocation. `list` prints the comment, then one
// line per entry, "name<TAB>size", with backslashes and control characters escaped.
namespace archiwum {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadInvocation = 2;

// Closes the document programs of `appDir` and returns the titles of those still open.
using CloseProgramsFunction = std::function<QStringList(const QString &appDir)>;

QString usageText();
// --help: what the tool does, its commands and options, its exit codes.
QString helpText();
// The options before the command, and the commands with the argument each takes; the
// parser goes by them and the shell's completion is written from them.
const QList<CommandLineOption> &optionTable();
const QList<CommandLineOption> &commandTable();

// The application folder when none is given, with a trailing separator; asked for only
// by a command that works in it (a user's folder may be made for it).
using DefaultAppDirFunction = std::function<QString()>;

// `arguments` without the program name.
int run(const QStringList &arguments, const DefaultAppDirFunction &defaultAppDir,
    const CloseProgramsFunction &closePrograms, QTextStream &out, QTextStream &err);

} // namespace archiwum
