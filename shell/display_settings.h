#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's display settings tool, which "Zmiana rozdzielczości ekranu" starts.
struct DisplaySettingsCommand
{
    QString program; // absolute path
    QStringList arguments;

    friend bool operator==(const DisplaySettingsCommand &, const DisplaySettingsCommand &) = default;
};

// The environment variable that names the tool as a command line, for desktops the
// defaults do not know or for a user who prefers another tool.
inline constexpr char kDisplaySettingsVariable[] = "MB_DISPLAY_SETTINGS";

// Turns a program name into an absolute path, or an empty text when it is not installed.
using ExecutableFinder = std::function<QString(const QString &name)>;

// The tool to start: the command line in MB_DISPLAY_SETTINGS when it is set, otherwise
// the tool of the running desktop (XDG_CURRENT_DESKTOP) when it is installed, otherwise
// the first installed of the common ones. None when nothing is found.
std::optional<DisplaySettingsCommand> displaySettingsCommand(
    const QProcessEnvironment &environment, const ExecutableFinder &findExecutable);

// Looks the name up in PATH; absolute paths are checked as they are.
QString findExecutableInPath(const QString &name);
