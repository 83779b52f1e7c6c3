#pragma once

#include "tools/docprog/doc_kind.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

enum class DocMode
{
    Embedded, // a window listing the documents, placed and closed by the shell
    Export, // writes the export file while a window with the title is open, then ends
};

// The mode word the shell passes, plus switches that let tests stage slow or stubborn
// programs. Each switch comes as an argument or from the environment; the environment
// is what reaches programs the shell starts.
struct DocProgOptions
{
    DocumentKind kind = DocumentKind::PZ;
    DocMode mode = DocMode::Embedded;
    int exportMs = 0; // the export takes at least this long
    int openDelayMs = 0; // the window appears this late
    bool ignoreClose = false; // WM_DOC_CLOSE is ignored
    bool noWindow = false; // no window at all
    int lifetimeMs = -1; // ends by itself after this long; -1: never
};

struct ParsedOptions
{
    std::optional<DocProgOptions> options;
    QString error; // when there are no options
};

// `arguments` without the program itself. The kind is `--kind=..` when given, else the
// program's name; environment values read "VALUE" for every kind or "KIND=VALUE" (a bare
// kind name turns a switch on for that kind alone), comma-separated, the kind's own
// value taking precedence.
ParsedOptions parseDocProgOptions(
    const QStringList &arguments, const QString &programPath, const QProcessEnvironment &environment);

// For help and error output.
QString docProgUsage();
// --help: the modes, --app-dir, the switches and the exit codes.
QString docProgHelp();
