// The bash completion the build writes, run in bash: it offers what the tools' parsers
// take, from their own tables.

#include "tools/archiwum/archiwum_run.h"
#include "tools/baza/baza_options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs each tool's installed completion function in a real bash inside a temporary folder. The
// folder holds four files and one subfolder, so file and folder completion have something to
// offer.
class BashCompletion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder to complete file names in.
        for (const QString &name :
            { u"baza_materialow.pz"_s, u"baza_materialow.rw"_s, u"kopia.rga"_s, u"notatki.txt"_s })
            QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
        QDir(folder.path()).mkdir(u"kopie"_s);
    }

    // COMPREPLY of the tool's completion for `words`, the last being the word completed,
    // sorted.
    QStringList complete(const QString &tool, const QStringList &words) const
    {
        // The script is read from MB_COMPLETIONS_DIR. Its function is named after the tool with
        // hyphens turned into underscores: minibrevik-baza gives _minibrevik_baza.
        const QString script = QStringLiteral(MB_COMPLETIONS_DIR "/") + tool;
        const QString function = u"_"_s + QString(tool).replace(u'-', u'_');
        QProcess bash;
        bash.setWorkingDirectory(folder.path());
        // The script arrives as $1 and is sourced, exiting with 3 if that fails. After shift, the
        // tool's name and the words become COMP_WORDS, with COMP_CWORD the last index, as bash
        // sets them before a completion function runs. printf puts each COMPREPLY entry on its own
        // line.
        const QString program
            = u"source \"$1\" || exit 3; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); %1;"
              " printf '%s\\n' \"${COMPREPLY[@]}\""_s.arg(function);
        bash.start(u"bash"_s, QStringList { u"-c"_s, program, u"bash"_s, script, tool } + words);
        // An exit code of 3 means the script failed to source; stderr says why.
        EXPECT_TRUE(bash.waitForFinished(10000));
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        // An empty COMPREPLY still prints one newline, which SkipEmptyParts drops. Sorting makes
        // the comparison independent of the order bash builds the reply in.
        QStringList reply = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        reply.sort();
        return reply;
    }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // Names from the parser's own table that begin with prefix, sorted the same way as complete's
    // reply.
    static QStringList startingWith(const QList<CommandLineOption> &table, const QString &prefix)
    {
        QStringList names;
        for (const CommandLineOption &option : table) {
            if (option.name.startsWith(prefix))
                names << option.name;
        }
        return sorted(names);
    }

    QTemporaryDir folder;
};

TEST_F(BashCompletion, shouldOfferTheBazaOptionsAndTheValuesItsParserTakes)
{
    // A bare -- offers every long option; --no offers only the options starting with it.
    EXPECT_EQ(complete(u"minibrevik-baza"_s, { u"--"_s }), startingWith(bazaOptionTable(), u"--"_s));
    EXPECT_EQ(complete(u"minibrevik-baza"_s, { u"--no"_s }), startingWith(bazaOptionTable(), u"--no"_s));
    int choiceOptions = 0;
    for (const CommandLineOption &option : bazaOptionTable()) {
        const std::string name = option.name.toStdString();
        // The empty last word asks what may follow each option.
        const QStringList offered = complete(u"minibrevik-baza"_s, { u"a.pz"_s, option.name, QString() });
        // Choice options offer their choices, free text offers nothing, and the rest fall back to
        // file names.
        switch (option.value) {
        case CommandLineOption::Value::Choice:
            ++choiceOptions;
            EXPECT_EQ(offered, sorted(option.choices)) << name;
            break;
        case CommandLineOption::Value::Text:
            EXPECT_EQ(offered, QStringList()) << name << ": free text";
            break;
        case CommandLineOption::Value::File:
        case CommandLineOption::Value::Folder:
        case CommandLineOption::Value::None:
            EXPECT_TRUE(offered.contains(u"baza_materialow.pz"_s)) << name << ": files";
            break;
        }
    }
    // Requires at least two choice options, so the Choice branch is exercised.
    EXPECT_GE(choiceOptions, 2) << "--format and --sort";
    // A partial word filters: x leaves only xlsx, data keeps both data and data-faktury, and
    // --group completes file names.
    EXPECT_EQ(complete(u"minibrevik-baza"_s, { u"--format"_s, u"x"_s }), QStringList { u"xlsx"_s });
    EXPECT_EQ(complete(u"minibrevik-baza"_s, { u"--sort"_s, u"data"_s }),
        (QStringList { u"data"_s, u"data-faktury"_s }));
    EXPECT_EQ(complete(u"minibrevik-baza"_s, { u"--group"_s, u"baza"_s }),
        (QStringList { u"baza_materialow.pz"_s, u"baza_materialow.rw"_s }));
}

TEST_F(BashCompletion, shouldOfferTheArchiwumCommandsThenArchives)
{
    QStringList commands;
    for (const CommandLineOption &command : archiwum::commandTable())
        commands << command.name;
    // An empty first word offers every command.
    EXPECT_EQ(complete(u"minibrevik-archiwum"_s, { QString() }), sorted(commands));
    EXPECT_EQ(complete(u"minibrevik-archiwum"_s, { u"-"_s }), startingWith(archiwum::optionTable(), u"-"_s));
    // --app-dir takes a folder, so only kopie is offered out of the four files and the folder.
    EXPECT_EQ(complete(u"minibrevik-archiwum"_s, { u"--app-dir"_s, QString() }), QStringList { u"kopie"_s })
        << "folders only";
    // After --app-dir and its value, the commands are offered again.
    EXPECT_EQ(
        complete(u"minibrevik-archiwum"_s, { u"--app-dir"_s, u"kopie"_s, QString() }), sorted(commands));
    for (const CommandLineOption &command : archiwum::commandTable()) {
        const QStringList offered = complete(u"minibrevik-archiwum"_s, { command.name, QString() });
        // A command taking a file offers kopia.rga and the folder kopie, but not the .pz, .rw or
        // .txt files.
        if (command.value == CommandLineOption::Value::File)
            EXPECT_EQ(offered, (QStringList { u"kopia.rga"_s, u"kopie"_s })) << command.name.toStdString();
        else
            EXPECT_EQ(offered, QStringList()) << command.name.toStdString();
    }
    // Once restore has its archive, nothing more is offered.
    EXPECT_EQ(complete(u"minibrevik-archiwum"_s, { u"restore"_s, u"kopia.rga"_s, QString() }), QStringList())
        << "one archive only";
}

} // namespace
