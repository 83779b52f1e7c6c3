// Writes the bash completion of minibrevik-baza and minibrevik-archiwum from the tools'
// own option tables, so that an option or a value added to a parser is completed too.
//
//     mb_bash_completion baza|archiwum FILE

#include "tools/archiwum/archiwum_run.h"
#include "tools/baza/baza_options.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Wraps the words, joined by spaces, in single quotes so that compgen -W gets them as one
// argument: {"a", "b"} becomes 'a b'.
QString words(const QStringList &list)
{
    return u"'"_s + list.join(u' ') + u"'"_s;
}

// Keeps the table's order. An empty table gives an empty list, which words() turns into ''.
QStringList names(const QList<CommandLineOption> &table)
{
    QStringList list;
    for (const CommandLineOption &option : table)
        list << option.name;
    return list;
}

// The "case $prev in" branches: what follows an option that takes a value.
QString valueCases(const QList<CommandLineOption> &table)
{
    QString text;
    for (const CommandLineOption &option : table) {
        // Each option that takes a value gets one case branch keyed on its exact name. A table of
        // options that take no value yields an empty case body, so the script's case statement
        // matches nothing.
        switch (option.value) {
        case CommandLineOption::Value::None:
            break;
        case CommandLineOption::Value::Text:
            // A free-text value: the branch returns with COMPREPLY already cleared by
            // _minibrevik_words, so nothing is offered after such an option.
            text += u"        %1) return ;;\n"_s.arg(option.name);
            break;
        case CommandLineOption::Value::File:
            text += u"        %1) _minibrevik_files; return ;;\n"_s.arg(option.name);
            break;
        case CommandLineOption::Value::Folder:
            text += u"        %1) _minibrevik_folders; return ;;\n"_s.arg(option.name);
            break;
        case CommandLineOption::Value::Choice:
            // For an option whose choices are {x, y}, the generated line ends in compgen -W 'x y'
            // -- "$cur", which offers only those two words.
            text += u"        %1) COMPREPLY=($(compgen -W %2 -- \"$cur\")); return ;;\n"_s.arg(
                option.name, words(option.choices));
            break;
        }
    }
    return text;
}

// The commands that take an archive: .rga files (and folders on the way to them).
QString archiveCases()
{
    QString text;
    for (const CommandLineOption &command : archiwum::commandTable()) {
        // Only commands whose table entry takes a File get a branch. They complete with
        // _minibrevik_archives, which offers folders and .rga files rather than any file.
        if (command.value == CommandLineOption::Value::File)
            text += u"            %1) _minibrevik_archives; return ;;\n"_s.arg(command.name);
    }
    return text;
}

// Helpers shared by both scripts; each script defines them, so either works alone.
const QString kHelpers = uR"(# The word being completed and the one before it, into the caller's cur and prev.
_minibrevik_words()
{
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
}

_minibrevik_files()
{
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
}

_minibrevik_archives()
{
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.rga' -- "$cur"))
}

_minibrevik_folders()
{
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$cur"))
}

)"_s;

QString bazaScript()
{
    // After an option that takes a value, its branch returns. Otherwise a word starting with -
    // completes to one of the option names, and any other word completes to a file name.
    return u"# bash completion for minibrevik-baza, written by the build from the tool's option table.\n\n"_s
        + kHelpers + uR"(_minibrevik_baza()
{
    local cur prev
    _minibrevik_words
    case $prev in
%1    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W %2 -- "$cur"))
        return
    fi
    _minibrevik_files
}
complete -F _minibrevik_baza minibrevik-baza
)"_s.arg(valueCases(bazaOptionTable()), words(names(bazaOptionTable())));
}

QString archiwumScript()
{
    // The multi-argument arg() fills %1 to %5 in one pass, so a % inside substituted text is never
    // taken as a placeholder. %2 joins the command names with | into one case pattern. The loop
    // finds the first command before the cursor. Archive completion applies only to the word right
    // after that command; later words get no suggestions.
    return u"# bash completion for minibrevik-archiwum, written by the build from the tool's option and\n"
           "# command tables.\n\n"_s
        + kHelpers
        + uR"(_minibrevik_archiwum()
{
    local cur prev
    _minibrevik_words
    case $prev in
%1    esac
    # The command, if one was given before the word being completed.
    local i command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            %2) command=${COMP_WORDS[i]}; break ;;
        esac
    done
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W %3 -- "$cur"))
        else
            COMPREPLY=($(compgen -W %4 -- "$cur"))
        fi
        return
    fi
    # An archive after the commands that take one, and nothing after it.
    if [[ $prev == "$command" ]]; then
        case $command in
%5        esac
    fi
}
complete -F _minibrevik_archiwum minibrevik-archiwum
)"_s.arg(valueCases(archiwum::optionTable()), names(archiwum::commandTable()).join(u'|'),
            words(names(archiwum::optionTable())), words(names(archiwum::commandTable())), archiveCases());
}

} // namespace

int main(int argc, char *argv[])
{
    // Exit code 2 means bad usage: a wrong number of arguments or an unknown tool name, where the
    // unknown name prints nothing. Exit code 1 means the write failed.
    if (argc != 3) {
        std::fputs("usage: mb_bash_completion baza|archiwum FILE\n", stderr);
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    QString script;
    if (tool == u"baza"_s)
        script = bazaScript();
    else if (tool == u"archiwum"_s)
        script = archiwumScript();
    else
        return 2;
    // QSaveFile writes to a temporary file and replaces FILE only on commit, so a failed run
    // leaves any earlier script in place.
    QSaveFile file(QFile::decodeName(argv[2]));
    // The || chain stops at the first step that fails, so errorString() reports that step.
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "mb_bash_completion: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
