#pragma once

#include <QString>
#include <QStringList>

// One option of a command-line tool, as its parser takes it: what the shell's completion
// (written by the build from these tables) offers after it.
struct CommandLineOption
{
    enum class Value
    {
        None, // a switch
        Text, // free text (also dates, characters)
        File,
        Folder,
        Choice, // one of `choices`
    };
    QString name;
    Value value = Value::None;
    QStringList choices;
};
