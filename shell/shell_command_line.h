#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The shell's command line:
//
//     minibrevik [--app-dir FOLDER] [ARCHIWUM.rga]
//     minibrevik --help | --version
//
// An archive given to it (a double click on an .rga file) is offered for restoring with
// the question of "Odtwórz", never restored without it.
struct ShellCommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        BadInvocation,
    };
    Action action = Action::Run;
    QString archive; // absolute; empty: none
    QString error; // for BadInvocation, one Polish line
};

// `arguments` without the program name. `--app-dir` is applied (MB_APP_DIR is set).
ShellCommandLine ParseShellCommandLine(QStringList arguments);
QString ShellHelpText();

// Help, version or a usage error printed: the exit code; the program goes on with no
// value.
std::optional<int> AnswerWithoutWindow(const ShellCommandLine &commandLine);
