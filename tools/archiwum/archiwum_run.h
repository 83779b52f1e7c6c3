#pragma once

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

// `arguments` without the program name; `defaultAppDir` ends with a separator.
int run(const QStringList &arguments, const QString &defaultAppDir,
    const CloseProgramsFunction &closePrograms, QTextStream &out, QTextStream &err);

} // namespace archiwum
