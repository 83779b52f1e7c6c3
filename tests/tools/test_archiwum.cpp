// minibrevik-archiwum run as scripts run it: its contract (commands, exit codes, one-line
// messages), the default application folder, the document programs on a display, and a
// kill in the middle of a restore.

#include "platform/x11_desktop.h"
#include "shell/app_dir.h"
#include "tests/archive/archive_test_support.h"
#include "tests/common/qt_print.h"
#include "tests/platform/wait_until.h"
#include "tests/platform/x_server.h"
#include "tools/archiwum/archiwum_run.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace archive_test;

namespace {

// Drives the minibrevik-archiwum executable as a child process and checks what it prints, its exit
// code and the document files it leaves in a temporary application folder. ArchiwumTool gives each
// test its own folder and a way to run the tool; ArchiwumSafety adds readers for archives through
// unzip, fault injection through strace, and a check that no old document is lost;
// ArchiwumWithDisplay adds an Xvfb server and a running document program. kDocuments fixes both
// the set of 15 document names and the order in which documents() and tagged() report them.
const QStringList kDocuments { u"dane_pz.tbl"_s, u"dane_rw.tbl"_s, u"dane_zw.tbl"_s, u"dlakogo_pz.tbl"_s,
    u"dlakogo_rw.tbl"_s, u"dlakogo_zw.tbl"_s, u"materialy_pz.tbl"_s, u"materialy_rw.tbl"_s,
    u"materialy_zw.tbl"_s, u"pz.tbl"_s, u"rw.tbl"_s, u"zw.tbl"_s, u"skad_pz.tbl"_s, u"skad_rw.tbl"_s,
    u"skad_zw.tbl"_s };

class ArchiwumTool : public ::testing::Test
{
protected:
    // The folder path ends in a slash, so every helper can build a file path as app + name.
    ArchiwumTool()
        : app(dir.path() + u"/app/"_s)
    {
        QDir().mkpath(app);
    }

    // Blocks for up to a minute. A tool that hangs shows up as a failed expectation instead of a
    // stuck test run.
    ProcessResult tool(const QStringList &arguments, const QProcessEnvironment &env = noDisplay())
    {
        QProcess process;
        // The default environment is noDisplay(). The tool then can neither reach a real X display
        // nor pick its folder from the environment, so each test chooses both.
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ARCHIWUM_EXE), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    // Starts from the test runner's own environment so that PATH and locale still reach the tool.
    // Only the two variables that would change its behaviour are removed.
    static QProcessEnvironment noDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(QString::fromLatin1(kAppDirVariable));
        return env;
    }

    // Each file holds "name tag\n". For example, pz.tbl with tag "v1" is 10 bytes, and dane_pz.tbl
    // with "v1" is 15. The byte counts checked later come from this.
    void writeDocuments(const QByteArray &tag)
    {
        for (const QString &name : kDocuments)
            writeFile(app + name, name.toUtf8() + ' ' + tag + '\n');
    }

    // Skips missing files, so the list is shorter when the tool deleted documents, and empty after
    // "new". Trimming drops the newline, so each line compares equal to the matching tagged()
    // entry.
    QStringList documents() const
    {
        QStringList lines;
        for (const QString &name : kDocuments) {
            if (QFileInfo(app + name).isFile())
                lines << QString::fromUtf8(readFile(app + name)).trimmed();
        }
        return lines;
    }

    // Gives what documents() returns when all 15 files exist and each was written by
    // writeDocuments(tag).
    QStringList tagged(const QByteArray &tag) const
    {
        QStringList lines;
        for (const QString &name : kDocuments)
            lines << name + u' ' + QString::fromLatin1(tag);
        return lines;
    }

    // Path of the safety copy that restore and new write under Archiwum/.
    QString safety() const { return app + u"Archiwum/kopia_bezpieczeństwa.rga"_s; }

    QTemporaryDir dir;
    QString app;
};

TEST_F(ArchiwumTool, shouldCreateListRestoreAndStartAnew)
{
    // Runs create, then list, restore, and new against one archive. The safety copy is checked
    // after each step that writes it.
    writeDocuments("v1");
    const QString archive = dir.path() + u"/kopie/v1.rga"_s;
    QDir().mkpath(dir.path() + u"/kopie"_s);

    ProcessResult r = tool({ u"--app-dir"_s, app, u"create"_s, archive });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());

    r = tool({ u"list"_s, archive });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // One header line plus one line per document: 1 + 15 = 16.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_TRUE(lines.takeFirst().startsWith(u"Archiwum programu mini Brevik wersja 1.2 utworzone "_s));
    // The size column is the byte count: "dane_pz.tbl v1\n" is 11 + 1 + 2 + 1 = 15 bytes.
    EXPECT_EQ(lines.first(), u"dane_pz.tbl\t15"_s);
    EXPECT_EQ(lines.last(), u"skad_zw.tbl\t15"_s);

    // Changes the set before restoring, so the safety copy can be told apart from the archive: it
    // must hold v2 while the folder goes back to v1.
    writeDocuments("v2");
    r = tool({ u"--app-dir"_s, app, u"restore"_s, archive });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), tagged("v1"));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"zw.tbl"_s }).out, u"zw.tbl v2\n"_s);
    r = tool({ u"list"_s, safety() });
    EXPECT_TRUE(r.out.startsWith(u"Kopia bezpieczeństwa programu mini Brevik wersja 1.2 utworzona "_s));

    // "new" empties the folder. It first writes the v1 set, just restored, into the same safety
    // copy, which is why zw.tbl now reads v1.
    r = tool({ u"--app-dir"_s, app, u"new"_s });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"zw.tbl"_s }).out, u"zw.tbl v1\n"_s)
        << "the safety copy is written into again";
    // unzip -tq checks every entry's CRC, so the rewritten safety copy must read back whole.
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-tq"_s, safety() }).exitCode, 0);
}

TEST_F(ArchiwumTool, shouldKeepTheOtherEntriesOfAnArchiveItAddsTo)
{
    writeDocuments("v1");
    const QString archive = dir.path() + u"/mixed.rga"_s;
    // Starts from an archive that has an unrelated entry and an older pz.tbl.
    writeFile(archive, buildArchive({ { "notatki.txt", "keep me" }, { "pz.tbl", "old" } }));

    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);

    const ProcessResult listed = tool({ u"list"_s, archive });
    // The note survives with its 7 bytes ("keep me"). pz.tbl is replaced by the 10-byte v1 content
    // instead of being added a second time.
    EXPECT_TRUE(listed.out.contains(u"\nnotatki.txt\t7\n"_s)) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(u"\npz.tbl\t10\n"_s)) << listed.out.toStdString();
    // Header + 15 documents + notatki.txt = 17 lines. A duplicated pz.tbl would make 18.
    EXPECT_EQ(listed.out.count(u'\n'), 17);
}

// Failures: exit 1, one line naming the file and the reason, nothing changed.
struct Failure
{
    // Becomes the generated test's name through the name generator passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char *name;
    // Builds the command line from the temporary folder and the application folder, which are
    // known only once the fixture exists.
    std::function<QStringList(const QString &dir, const QString &app)> arguments;
    QString expected; // %1: the temporary folder
};

class ArchiwumFailures : public ArchiwumTool, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(ArchiwumFailures, shouldSayWhatAndWhereInOneLineAndChangeNothing)
{
    // A full set is written first, so "changed nothing" can be checked against tagged("current").
    writeDocuments("current");
    // A file that has the archive extension but is not a ZIP, for the restoreNotZip case.
    writeFile(dir.path() + u"/letter.rga"_s, "Drogi Panie, to nie archiwum.");

    const ProcessResult r = tool(GetParam().arguments(dir.path(), app));

    EXPECT_EQ(r.exitCode, 1);
    // The whole of standard error must be exactly one line: the program-name prefix, the message
    // and one newline.
    EXPECT_EQ(r.err, u"minibrevik-archiwum: "_s + GetParam().expected.arg(dir.path()) + u'\n');
    EXPECT_EQ(documents(), tagged("current"));
}

// Covers a missing archive for list and for restore, a non-ZIP file, a target folder that does not
// exist, and an --app-dir that does not exist.
INSTANTIATE_TEST_SUITE_P(All, ArchiwumFailures,
    ::testing::Values(Failure { "listMissing",
                          [](const QString &d, const QString &) {
                              return QStringList { u"list"_s, d + u"/none.rga"_s };
                          },
                          u"Nie można odczytać pliku „%1/none.rga”: plik nie istnieje."_s },
        Failure { "restoreMissing",
            [](const QString &d, const QString &a) {
                return QStringList { u"--app-dir"_s, a, u"restore"_s, d + u"/none.rga"_s };
            },
            u"Nie można odczytać pliku „%1/none.rga”: plik nie istnieje."_s },
        Failure { "restoreNotZip",
            [](const QString &d, const QString &a) {
                return QStringList { u"--app-dir"_s, a, u"restore"_s, d + u"/letter.rga"_s };
            },
            u"\"%1/letter.rga\" is not a valid Zip file."_s },
        Failure { "createInMissingFolder",
            [](const QString &d, const QString &a) {
                return QStringList { u"--app-dir"_s, a, u"create"_s, d + u"/no/such/a.rga"_s };
            },
            u"Folder „%1/no/such” nie istnieje. Archiwum nie zostało zapisane."_s },
        Failure { "missingAppDir",
            [](const QString &d, const QString &) {
                return QStringList { u"--app-dir"_s, d + u"/nothing"_s, u"new"_s };
            },
            u"Folder aplikacji „%1/nothing” nie istnieje."_s }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ArchiwumTool, shouldRefuseBadInvocationsWithCodeTwo)
{
    // In order: no arguments, an unknown command, create with no archive, create with two, new
    // with an extra argument, an unknown option, --app-dir with no value, and list with no
    // archive.
    const QList<QStringList> bad { {}, { u"archive"_s }, { u"create"_s }, { u"create"_s, u"a"_s, u"b"_s },
        { u"new"_s, u"x"_s }, { u"--verbose"_s, u"new"_s }, { u"--app-dir"_s }, { u"list"_s } };
    for (const QStringList &arguments : bad) {
        const ProcessResult r = tool(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"minibrevik-archiwum: "_s)) << r.err.toStdString();
        // Each refusal also carries the usage text, not only the prefix.
        EXPECT_TRUE(r.err.contains(u"użycie:"_s));
    }
}

TEST_F(ArchiwumTool, shouldWorkInItsOwnFolderByDefault)
{
    // Copies the executable into the application folder and runs it without --app-dir or the
    // variable. The tool must then fall back to the folder it is in.
    const QString copy = app + u"minibrevik-archiwum"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(ARCHIWUM_EXE), copy));
    writeDocuments("current");
    QProcess process;
    process.setProcessEnvironment(noDisplay());
    process.start(copy, { u"new"_s });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(documents(), QStringList());
    // "new" always leaves a safety copy, so its presence shows the tool worked in the folder the
    // copy was placed in.
    EXPECT_TRUE(QFileInfo::exists(safety()));
}

TEST_F(ArchiwumTool, shouldWorkInTheFolderTheVariableNamesUnlessTheOptionNamesAnother)
{
    writeDocuments("current");
    QProcessEnvironment env = noDisplay();
    // Only the variable names the folder here. noDisplay() removed it, so it is set again.
    env.insert(QString::fromLatin1(kAppDirVariable), app);
    const QString archive = dir.path() + u"/a.rga"_s;
    ProcessResult r = tool({ u"create"_s, archive }, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 16 lines means all 15 documents were found through the variable.
    EXPECT_EQ(tool({ u"list"_s, archive }).out.count(u'\n'), 16);

    // The option wins over the variable: an empty folder has nothing to archive.
    const QString other = dir.path() + u"/inny/"_s;
    // The second folder is empty, so "new" there succeeds with nothing to save. The documents in
    // the variable's folder must then be untouched.
    QDir().mkpath(other);
    r = tool({ u"--app-dir"_s, other, u"new"_s }, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), tagged("current")) << "the variable's folder is left alone";
}

TEST_F(ArchiwumTool, shouldAnswerHelpAndVersionWithCodeZero)
{
    ProcessResult r = tool({ u"--version"_s });
    EXPECT_EQ(r.exitCode, 0);
    // The version printed comes from the build definition, so the expected line follows the
    // project version.
    EXPECT_EQ(r.out, u"minibrevik-archiwum (mini Brevik) %1\n"_s.arg(QStringLiteral(MB_PROJECT_VERSION)));
    for (const QString &help : { u"--help"_s, u"-h"_s }) {
        // Both spellings of help must print to standard output, write nothing to standard error
        // and exit 0.
        r = tool({ help });
        EXPECT_EQ(r.exitCode, 0) << help.toStdString();
        EXPECT_EQ(r.err, QString());
        EXPECT_TRUE(r.out.contains(u"użycie:"_s)) << r.out.toStdString();
        // Every command and option the parser goes by is described.
        for (const CommandLineOption &entry : archiwum::commandTable() + archiwum::optionTable())
            EXPECT_TRUE(r.out.contains(entry.name)) << entry.name.toStdString();
    }
}

// A kill at any moment of a restore loses no document: each file of the set is whole,
// old or new, and the old documents are on the disk or in the safety copy.
TEST_F(ArchiwumTool, shouldLoseNoDocumentWhenKilledDuringARestore)
{
    // A fixed seed makes the random content, and so any failure, repeat from run to run.
    QRandomGenerator random(8);
    const auto content = [&random](const QString &name, char tag) {
        // About 1.5 MB per document, so the restore of 15 of them takes long enough for the kills
        // below to land partway. The size is a multiple of 4, as fillRange's 32-bit words need.
        QByteArray data(1500 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        QByteArray text = name.toUtf8();
        text.append(' ').append(tag).append('\n').append(data);
        return text;
    };
    std::map<QString, QByteArray> oldSet;
    std::map<QString, QByteArray> newSet;
    for (const QString &name : kDocuments) {
        oldSet[name] = content(name, 'o');
        newSet[name] = content(name, 'n');
        // The archive is made from the new set. Each round then puts the old set back and restores
        // the new one.
        writeFile(app + name, newSet[name]);
    }
    const QString archive = dir.path() + u"/new.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);

    // Kill delays spread from almost at start to past what a restore of this size may take.
    for (const int delayMs : { 20, 150, 400, 800, 1300, 2000, 3000 }) {
        SCOPED_TRACE(delayMs);
        // Removing Archiwum/ makes each round start with no safety copy, so every round must build
        // one from the old set.
        QDir(app + u"Archiwum"_s).removeRecursively();
        for (const QString &name : kDocuments)
            writeFile(app + name, oldSet[name]);

        QProcess process;
        process.setProcessEnvironment(noDisplay());
        process.start(QStringLiteral(ARCHIWUM_EXE), { u"--app-dir"_s, app, u"restore"_s, archive });
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delayMs);
        process.kill();
        // kill() sends SIGKILL, so the tool gets no chance to clean up. What is on disk is what a
        // crash would leave.
        process.waitForFinished();

        for (const QString &name : kDocuments) {
            const QByteArray onDisk = readFile(app + name);
            const bool old = onDisk == oldSet[name];
            // A document may be old, new, or read back as "<missing>". Any other content counts as
            // a partial write.
            EXPECT_TRUE(old || onDisk == newSet[name] || onDisk == "<missing>")
                << name.toStdString() << " is torn";
            // Once a document is no longer old, its old bytes must already be in a safety copy
            // that passes the CRC test.
            if (!old) {
                QProcess unzip;
                unzip.start(u"unzip"_s, { u"-p"_s, safety(), name });
                unzip.waitForFinished(60000);
                EXPECT_TRUE(unzip.readAllStandardOutput() == oldSet[name])
                    << name.toStdString()
                    << ": the old document is neither on the disk nor in the safety copy";
                EXPECT_EQ(runProgram(u"unzip"_s, { u"-tq"_s, safety() }).exitCode, 0);
            }
        }
    }
}

// What a set of documents is made of, and helpers for the archives and the programs
// around a command.
class ArchiwumSafety : public ArchiwumTool
{
protected:
    static QByteArray entry(const QString &archive, const QString &name)
    {
        QProcess unzip;
        unzip.start(u"unzip"_s, { u"-p"_s, archive, name });
        unzip.waitForFinished(60000);
        // A failed extraction gives a value that no document written by these tests holds, so a
        // missing entry never compares equal to content.
        return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray("<none>");
    }

    static QStringList entryNames(const QString &archive)
    {
        // unzip -Z1 prints the bare entry names, one per line, directory entries included.
        return runProgram(u"unzip"_s, { u"-Z1"_s, archive }).out.split(u'\n', Qt::SkipEmptyParts);
    }

    // Runs the tool and gives up after `timeoutMs`, killing it: exit code -1 then.
    ProcessResult toolWithin(const QStringList &arguments, int timeoutMs)
    {
        // Unlike tool(), this one kills the child on timeout and reports -1, so a tool that blocks
        // fails the test in bounded time.
        QProcess process;
        process.setProcessEnvironment(noDisplay());
        process.start(QStringLiteral(ARCHIWUM_EXE), arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return { -1, {}, u"<still running after %1 ms>"_s.arg(timeoutMs) };
        }
        // A child ended by a signal has no meaningful exit code, so it is reported as -1 too.
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    // The tool under strace with one fault injected: "rename:signal=SIGKILL:when=3", say.
    ProcessResult injected(const QString &injection, const QStringList &arguments)
    {
        // strace -f follows child processes. -qq and -o /dev/null keep the trace out of the tool's
        // output. The inject filter makes the chosen call, counted per its "when" argument, fail
        // or raise a signal instead of running.
        QProcess process;
        process.setProcessEnvironment(noDisplay());
        process.start(u"strace"_s,
            QStringList { u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"inject="_s + injection,
                QStringLiteral(ARCHIWUM_EXE) }
                + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        // A SIGKILL injection kills the traced tool. Depending on how strace reports that, this
        // gives -1 or a nonzero exit code; the callers do not depend on which.
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    std::map<QString, QByteArray> contents() const
    {
        // Only documents that exist appear in the map, so a deleted document shows as a missing
        // key, not as empty bytes.
        std::map<QString, QByteArray> set;
        for (const QString &name : kDocuments) {
            if (QFileInfo(app + name).isFile())
                set[name] = readFile(app + name);
        }
        return set;
    }

    void writeSet(const std::map<QString, QByteArray> &set)
    {
        // Every name is removed first, so documents absent from the given set stay absent. An
        // archived set of 10 leaves five names missing.
        for (const QString &name : kDocuments)
            QFile::remove(app + name);
        for (const auto &[name, data] : set)
            writeFile(app + name, data);
    }

    // The archives under Archiwum/ that read back whole (every CRC checked).
    QStringList verifiedArchives() const
    {
        // A partly written archive that fails unzip's test is left out, so it cannot serve as
        // proof that a document was kept.
        QStringList verified;
        const QStringList archives = QDir(app + u"Archiwum"_s).entryList({ u"*.rga"_s }, QDir::Files);
        for (const QString &archive : archives) {
            const QString path = app + u"Archiwum/"_s + archive;
            if (runProgram(u"unzip"_s, { u"-tqq"_s, path }).exitCode == 0)
                verified << path;
        }
        return verified;
    }

    // After a command stopped at any moment: each document is whole, old or new or gone,
    // and any old one that is not in its place is byte for byte in a verified archive
    // under Archiwum/.
    void expectNothingLost(
        const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
    {
        // before is the set in place when the command started; after is the set the command should
        // produce, empty for commands that produce none.
        const std::map<QString, QByteArray> now = contents();
        // Left empty until some old document is out of place, then filled once. Testing every
        // archive with unzip is slow, and most rounds never need it.
        std::optional<QStringList> verified;
        for (const QString &name : kDocuments) {
            const auto old = before.find(name);
            const auto found = now.find(name);
            const auto restored = after.find(name);
            // An absent document counts as neither old nor new. The check below accepts absence,
            // and the old bytes are then sought in the archives.
            const bool isOld = old != before.end() && found != now.end() && found->second == old->second;
            const bool isNew
                = restored != after.end() && found != now.end() && found->second == restored->second;
            EXPECT_TRUE(found == now.end() || isOld || isNew) << name.toStdString() << " is torn";
            if (old != before.end() && !isOld) {
                if (!verified)
                    verified = verifiedArchives();
                // Each old document out of place must be found byte for byte in at least one
                // verified archive. The safety copy and the dated generations all qualify.
                EXPECT_TRUE(std::any_of(verified->begin(), verified->end(),
                    [&](const QString &archive) { return entry(archive, name) == old->second; }))
                    << name.toStdString()
                    << ": the old document is neither in place nor in a verified archive";
            }
        }
    }

    // Takes the first count names of kDocuments, so makeSet("archived", 10) lacks rw.tbl, zw.tbl
    // and the three skad_ names.
    static std::map<QString, QByteArray> makeSet(const QByteArray &tag, int count = 15, int size = 0)
    {
        std::map<QString, QByteArray> set;
        // The seed comes from the tag, so "current" and "archived" get different noise.
        QRandomGenerator random(quint32(qHash(tag)));
        for (int i = 0; i < count; ++i) {
            QByteArray data = kDocuments[i].toUtf8() + ' ' + tag + '\n';
            if (size > 0) {
                QByteArray noise(size, Qt::Uninitialized);
                // Fills size / 4 words. The sizes used here, 400 * 1024, are multiples of 4.
                random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
                data += noise;
            }
            set[kDocuments[i]] = data;
        }
        return set;
    }
};

TEST_F(ArchiwumSafety, shouldLeaveNoEntryOfADocumentThatNoLongerExists)
{
    // Two archives with the full set, tagged X and Y, and a third state S0 in the folder before
    // any restore.
    const QString x = dir.path() + u"/x.rga"_s;
    const QString y = dir.path() + u"/y.rga"_s;
    writeDocuments("X");
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, x }).exitCode, 0);
    writeDocuments("Y");
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, y }).exitCode, 0);
    writeDocuments("S0");

    // Restore X, start anew, write only the PZ documents, restore Y, restore the safety copy.
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"restore"_s, x }).exitCode, 0);
    // "new" saves X in the safety copy and empties the folder. Only the five names containing "pz"
    // are then written with tag P.
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"new"_s }).exitCode, 0);
    QStringList pz;
    for (const QString &name : kDocuments) {
        if (name.contains(u"pz"_s)) {
            writeFile(app + name, name.toUtf8() + " P\n");
            pz << name + u" P"_s;
        }
    }
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"restore"_s, y }).exitCode, 0);
    // Restoring Y must have replaced the safety copy's contents with the five PZ documents alone,
    // not added them to X's 15 entries.
    EXPECT_EQ(entryNames(safety()).size(), 5) << entryNames(safety()).join(u' ').toStdString();
    // Restoring the safety copy must bring back exactly the five P documents and delete the ten Y
    // documents it does not hold.
    const ProcessResult r = tool({ u"--app-dir"_s, app, u"restore"_s, safety() });

    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), pz) << "the PZ documents alone, with nothing of X beside them";
}

TEST_F(ArchiwumSafety, shouldReplaceEveryEntryOfTheSetInANamedArchiveAndKeepTheOthers)
{
    // Made elsewhere: a note, the set under a folder and in capitals, and a document of a
    // kind the current set no longer has.
    const QString archive = dir.path() + u"/stare.rga"_s;
    // The note, and a folder holding an upper-case PZ.TBL, are zipped from their own folder, so
    // the archive has "dane/", "dane/PZ.TBL", "notatki.txt" and "zw.tbl".
    writeFile(dir.path() + u"/src/notatki.txt"_s, "keep me");
    writeFile(dir.path() + u"/src/dane/PZ.TBL"_s, "old PZ");
    writeFile(dir.path() + u"/src/zw.tbl"_s, "old ZW");
    ASSERT_EQ(runProgram(u"zip"_s, { u"-q"_s, u"-r"_s, archive, u"notatki.txt"_s, u"dane"_s, u"zw.tbl"_s },
                  dir.path() + u"/src"_s)
                  .exitCode,
        0);
    // The current set is only pz.tbl and rw.tbl. zw.tbl is absent, so its entry no longer belongs
    // in the archive.
    writeFile(app + u"pz.tbl"_s, "pz.tbl new\n");
    writeFile(app + u"rw.tbl"_s, "rw.tbl new\n");

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"create"_s, archive });

    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList names = entryNames(archive);
    names.sort();
    // dane/PZ.TBL goes as another spelling of pz.tbl, and zw.tbl goes as a document the set no
    // longer has. The bare folder entry stays, like the note.
    EXPECT_EQ(names, QStringList({ u"dane/"_s, u"notatki.txt"_s, u"pz.tbl"_s, u"rw.tbl"_s }));
    EXPECT_EQ(entry(archive, u"pz.tbl"_s), QByteArray("pz.tbl new\n"));
}

TEST_F(ArchiwumSafety, shouldKeepTheSetItReplacesWhenRestoringTheSafetyCopyInDatedGenerations)
{
    // "new" leaves the S set in the safety copy and an empty folder. Each round then writes G1, G2
    // and so on, and restores the safety copy over them.
    writeDocuments("S");
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"new"_s }).exitCode, 0);
    QStringList kept;
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const QByteArray tag = "G" + QByteArray::number(k);
        writeDocuments(tag);

        const ProcessResult r = tool({ u"--app-dir"_s, app, u"restore"_s, safety() });

        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Restoring the safety copy brings back S each time, and the safety copy itself is not
        // overwritten with the G set.
        EXPECT_EQ(documents(), tagged("S"));
        const QString prefix = u"dotychczasowe dokumenty zachowano w pliku: "_s;
        // The tool's standard output names the file where the replaced set went. The path runs
        // from after the prefix to the end of that line.
        const qsizetype at = r.out.indexOf(prefix);
        ASSERT_GE(at, 0) << r.out.toStdString();
        const QString generation = r.out.mid(at + prefix.size()).section(u'\n', 0, 0);
        EXPECT_TRUE(QFileInfo(generation).fileName().startsWith(u"przed_odtworzeniem_kopii_"_s))
            << generation.toStdString();
        EXPECT_EQ(QFileInfo(generation).absolutePath(), QDir(app + u"Archiwum"_s).absolutePath());
        // The generation must pass unzip's CRC test and hold this round's G set, entry by entry.
        EXPECT_EQ(runProgram(u"unzip"_s, { u"-tqq"_s, generation }).exitCode, 0);
        for (const QString &name : kDocuments)
            EXPECT_EQ(entry(generation, name), name.toUtf8() + ' ' + tag + '\n');
        kept << QFileInfo(generation).fileName();
    }
    QStringList generations
        = QDir(app + u"Archiwum"_s).entryList({ u"przed_odtworzeniem_kopii_*"_s }, QDir::Files);
    // Seven restores leave five generation files: the two from rounds 1 and 2 were removed.
    EXPECT_EQ(generations.size(), 5) << "the five newest are kept";
    for (const QString &name : kept.mid(0, 2))
        EXPECT_FALSE(generations.contains(name)) << name.toStdString() << " is one of the two oldest";
    EXPECT_EQ(entry(safety(), u"pz.tbl"_s), QByteArray("pz.tbl S\n")) << "the safety copy itself stays";
}

// Archives whose document entries cannot be extracted: none restorable changes nothing,
// some restorable restores those and names the others.
struct Unrestorable
{
    const char *name;
    // Makes the archive at the given path from a folder of its own.
    std::function<void(const QString &archive, const QString &work)> make;
    int exitCode;
    QString said; // in the error line or on standard output
    QStringList documentsAfter; // "name content" of each document present afterwards
};

class ArchiwumUnrestorable : public ArchiwumSafety, public ::testing::WithParamInterface<Unrestorable>
{
};

TEST_P(ArchiwumUnrestorable, shouldRestoreOnlyWhatCanBeExtractedAndSaySo)
{
    // Each case builds its archive in its own work folder and then restores it over a current set.
    const Unrestorable &param = GetParam();
    writeDocuments("current");
    const QString archive = dir.path() + u"/hostile.rga"_s;
    QDir().mkpath(dir.path() + u"/work"_s);
    param.make(archive, dir.path() + u"/work"_s);
    ASSERT_TRUE(QFileInfo::exists(archive));

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"restore"_s, archive });

    EXPECT_EQ(r.exitCode, param.exitCode) << r.err.toStdString();
    const QString said = r.err + r.out;
    EXPECT_TRUE(said.contains(param.said)) << said.toStdString();
    // An empty documentsAfter means the case expects the current set untouched. Otherwise the
    // given lines are the whole set afterwards.
    EXPECT_EQ(documents(), param.documentsAfter.isEmpty() ? tagged("current") : param.documentsAfter);
}

void zipLinks(const QString &archive, const QString &work)
{
    // Each entry is a symbolic link to a system file, and zip -y stores the link itself, not the
    // file it points to.
    for (const QString &name : { u"pz.tbl"_s, u"rw.tbl"_s, u"dane_zw.tbl"_s })
        ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(work + u'/' + name).constData()), 0);
    ASSERT_EQ(
        runProgram(u"zip"_s, { u"-q"_s, u"-y"_s, archive, u"pz.tbl"_s, u"rw.tbl"_s, u"dane_zw.tbl"_s }, work)
            .exitCode,
        0);
}

void zipEncrypted(const QString &archive, const QString &work, const QStringList &names)
{
    // zip -P encrypts every listed entry with the same password. The content never reaches the
    // folder, since the tool cannot read it.
    for (const QString &name : names)
        writeFile(work + u'/' + name, name.toUtf8() + " secret\n");
    ASSERT_EQ(
        runProgram(u"zip"_s, QStringList { u"-q"_s, u"-P"_s, u"tajne"_s, archive } + names, work).exitCode,
        0);
}

INSTANTIATE_TEST_SUITE_P(All, ArchiwumUnrestorable,
    ::testing::Values(Unrestorable { "onlyLinks", zipLinks, 1, u"nie można odtworzyć żadnego dokumentu"_s },
        Unrestorable { "onlyEncrypted",
            [](const QString &a, const QString &w) {
                // Every document entry is encrypted, so nothing can be restored. The error names
                // each entry with its reason.
                zipEncrypted(a, w, { u"pz.tbl"_s, u"zw.tbl"_s });
            },
            1, u"pz.tbl (plik zaszyfrowany)"_s },
        Unrestorable { "onlyFolders",
            [](const QString &a, const QString &) {
                // Entries whose names end in "/" are folder entries, even the ones that carry
                // document names, so no document can be restored.
                ASSERT_EQ(
                    zipWithPython(a, u"for n in ('pz.tbl/', 'dane_pz.tbl/', 'DANE/'): z.writestr(n, b'')"_s)
                        .exitCode,
                    0);
            },
            1, u"nie można odtworzyć żadnego dokumentu"_s },
        Unrestorable { "someEncrypted",
            [](const QString &a, const QString &w) {
                // pz.tbl is encrypted, and rw.tbl is added as a plain entry to the same archive.
                // The restore succeeds, reports pz.tbl as not restored, and leaves rw.tbl as the
                // only document.
                zipEncrypted(a, w, { u"pz.tbl"_s });
                writeFile(w + u"/rw.tbl"_s, "rw.tbl from archive\n");
                ASSERT_EQ(runProgram(u"zip"_s, { u"-q"_s, a, u"rw.tbl"_s }, w).exitCode, 0);
            },
            0, u"nie odtworzono (pliku nie można odczytać): pz.tbl (plik zaszyfrowany)"_s,
            { u"rw.tbl from archive"_s } }),
    [](const auto &p) { return std::string(p.param.name); });

// A document that cannot be replaced where it stands stops the command before anything
// changes, and the message names it.
TEST_F(ArchiwumSafety, shouldChangeNothingWhenADocumentCannotBeReplaced)
{
    // The archive holds the full set. Each case then makes one document impossible to replace and
    // tries both restore and new.
    writeDocuments("archived");
    const QString archive = dir.path() + u"/a.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);
    struct Case
    {
        // The document made impossible to replace, and, in reason, the text the error line must
        // contain.
        QString name;
        std::function<void(const QString &path)> protect;
        std::function<void(const QString &path)> release;
        QString reason;
    };
    const Case cases[] = {
        { u"zw.tbl"_s,
            [](const QString &p) {
                // The document becomes a folder that is not empty.
                QFile::remove(p);
                QDir().mkpath(p + u"/w_srodku"_s);
            },
            [](const QString &p) { QDir(p).removeRecursively(); }, u"to jest folder, nie plik"_s },
        { u"rw.tbl"_s,
            [](const QString &p) {
                // chattr +i marks the file immutable. It needs a privilege, so the assertion stops
                // the case when chattr cannot do it.
                ASSERT_EQ(runProgram(u"chattr"_s, { u"+i"_s, p }).exitCode, 0);
            },
            [](const QString &p) {
                runProgram(u"chattr"_s, { u"-i"_s, p });
            },
            u"chroniony przed zmianą"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QDir(app + u"Archiwum"_s).removeRecursively();
        writeDocuments("current");
        c.protect(app + c.name);
        // Undoes the protection when the iteration ends, even when an assertion returns early, so
        // the next case and the removal of the temporary folder can proceed.
        const auto release = qScopeGuard([&] { c.release(app + c.name); });
        // Taken after protect(), so the protected name's absence from the list (a folder is not a
        // file) is part of what must not change.
        const QStringList expected = documents();

        for (const QString &command : { u"restore"_s, u"new"_s }) {
            const ProcessResult r
                = tool(command == u"new"_s ? QStringList { u"--app-dir"_s, app, command }
                                           : QStringList { u"--app-dir"_s, app, command, archive });
            EXPECT_EQ(r.exitCode, 1) << command.toStdString();
            // The error must give the full path of the blocking document, not only its name.
            EXPECT_TRUE(r.err.contains(app + c.name) && r.err.contains(c.reason)) << r.err.toStdString();
            EXPECT_EQ(documents(), expected) << command.toStdString() << ": nothing deleted or replaced";
        }
    }
}

TEST_F(ArchiwumSafety, shouldSayWhereTheOldSetIsWhenAReplacementFailsPartWay)
{
    writeDocuments("archived");
    // The archived set is kept for the final check, which allows each document to be either this
    // set or the current one.
    const std::map<QString, QByteArray> archived = contents();
    const QString archive = dir.path() + u"/a.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);
    writeDocuments("current");
    const std::map<QString, QByteArray> before = contents();
    // The archive folder is new: renames 1 to 3 make the safety copy, 4 and on restore.
    const ProcessResult r
        = injected(u"rename:error=EIO:when=9"_s, { u"--app-dir"_s, app, u"restore"_s, archive });

    // The failed rename leaves a mixed set. The error lists the documents already restored and
    // where the old set can be found.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"Odtworzono już: dane_pz.tbl, dane_rw.tbl"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"Dotychczasowe dokumenty są zachowane w pliku „%1”."_s.arg(safety())))
        << r.err.toStdString();
    const QStringList now = documents();
    // All 15 documents still exist, each whole and from one of the two sets.
    ASSERT_EQ(now.size(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(now[i].endsWith(u" archived"_s) || now[i].endsWith(u" current"_s))
            << now[i].toStdString();
    expectNothingLost(before, archived);
}

// A kill (or a power loss) at each rename and each deletion of a restore: every document
// the archive holds exists, old or new, at every moment; those it does not hold are
// deleted only once all the others are restored; an old one not in place is in the
// safety copy.
TEST_F(ArchiwumSafety, shouldKeepEveryDocumentWhenKilledAtEachRenameAndDeletion)
{
    // An archive of 10 documents restored over a set of 15, so the restore must also delete five
    // documents.
    const std::map<QString, QByteArray> archived = makeSet("archived", 10);
    writeSet(archived);
    const QString archive = dir.path() + u"/a.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);
    const std::map<QString, QByteArray> current = makeSet("current");

    // Kills the tool at the n-th rename and then at the n-th unlink, counting n up from 1.
    for (const QString &call : { u"rename"_s, u"unlink"_s }) {
        bool finished = false;
        for (int n = 1; n <= 40 && !finished; ++n) {
            SCOPED_TRACE(QString(call + u" %1"_s.arg(n)).toStdString());
            QDir(app + u"Archiwum"_s).removeRecursively();
            writeSet(current);

            const ProcessResult r = injected(u"%1:signal=SIGKILL:when=%2"_s.arg(call).arg(n),
                { u"--app-dir"_s, app, u"restore"_s, archive });
            // A zero exit means the tool made fewer than n such calls and the kill never fired, so
            // the remaining n are not needed.
            finished = r.exitCode == 0;

            const std::map<QString, QByteArray> now = contents();
            bool allRestored = true;
            for (const auto &[name, data] : archived) {
                const auto found = now.find(name);
                EXPECT_TRUE(found != now.end()) << name.toStdString() << " is missing";
                // allRestored is true only when every archived document is in place with its
                // archived bytes.
                allRestored = allRestored && found != now.end() && found->second == data;
            }
            if (!allRestored) {
                // Until the restore has put every archived document in place, none of the five
                // documents outside the archive may be gone.
                EXPECT_EQ(now.size(), 15u)
                    << "a document the archive lacks was deleted before the others were restored";
            }
            expectNothingLost(current, archived);
        }
        // At least one n must reach past the last call. Otherwise every run was killed and the
        // restore path was never seen to complete.
        EXPECT_TRUE(finished) << call.toStdString() << ": the restore never ran to its end";
        // The last, uninterrupted run leaves exactly the archived set: 10 documents, the other
        // five deleted.
        EXPECT_EQ(contents(), archived);
    }
}

// A kill at random moments of each command: every document is in place, or byte for
// byte in a verified archive under Archiwum/.
TEST_F(ArchiwumSafety, shouldLoseNoDocumentWhenKilledAtRandomMoments)
{
    // 400 KB per document makes each command slow enough to be killed partway. The archive holds
    // 12 documents, so a restore also deletes three.
    const std::map<QString, QByteArray> current = makeSet("current", 15, 400 * 1024);
    const std::map<QString, QByteArray> archived = makeSet("archived", 12, 400 * 1024);
    writeSet(archived);
    const QString archive = dir.path() + u"/a.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);
    QRandomGenerator random(19);

    const QList<QStringList> commands { { u"--app-dir"_s, app, u"restore"_s, archive },
        { u"--app-dir"_s, app, u"new"_s },
        { u"--app-dir"_s, app, u"create"_s, app + u"Archiwum/moje.rga"_s } };
    // Restore, new, and create of an archive inside Archiwum/, each timed once and then killed
    // eight times.
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.at(2).toStdString());
        // How long the whole command takes here; the kills fall anywhere within it.
        QDir(app + u"Archiwum"_s).removeRecursively();
        writeSet(current);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(tool(command).exitCode, 0);
        // At least 50 ms, so the random range stays wide when a command finishes faster.
        const qint64 whole = std::max<qint64>(clock.elapsed(), 50);

        for (int round = 0; round < 8; ++round) {
            // The delay falls within 1.25 times the measured time, so some kills land after the
            // command has ended. For example, whole = 800 gives delays from 0 to 999 ms.
            const qint64 delay = random.bounded(whole + whole / 4);
            SCOPED_TRACE(delay);
            QDir(app + u"Archiwum"_s).removeRecursively();
            writeSet(current);
            QProcess process;
            process.setProcessEnvironment(noDisplay());
            process.start(QStringLiteral(ARCHIWUM_EXE), command);
            ASSERT_TRUE(process.waitForStarted());
            QThread::msleep(quint64(delay));
            process.kill();
            process.waitForFinished();

            // Only restore has a target set. For new and create the second argument is empty, so
            // each document must be the current one, absent, or found in a verified archive.
            expectNothingLost(
                current, command.at(2) == u"restore"_s ? archived : std::map<QString, QByteArray>());
        }
    }
}

TEST_F(ArchiwumSafety, shouldWriteThroughASymbolicLinkToTheArchive)
{
    // A scheduled copy into "ostatnia.rga", a link to a disk mounted elsewhere.
    const QString disk = dir.path() + u"/dysk"_s;
    QDir().mkpath(disk);
    QDir().mkpath(app + u"Archiwum"_s);
    writeDocuments("old");
    // The archive on the other disk is made first. The link to it in Archiwum/ is made afterwards,
    // and a second link points at a file that does not exist yet.
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, disk + u"/ostatnia.rga"_s }).exitCode, 0);
    const QString link = app + u"Archiwum/ostatnia.rga"_s;
    ASSERT_TRUE(QFile::link(disk + u"/ostatnia.rga"_s, link));
    const QString dangling = app + u"Archiwum/pierwsza.rga"_s;
    ASSERT_TRUE(QFile::link(disk + u"/pierwsza.rga"_s, dangling));
    writeDocuments("new");

    for (const QString &path : { link, dangling }) {
        const ProcessResult r = tool({ u"--app-dir"_s, app, u"create"_s, path });
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Writing through a link must replace the file it points to, not the link itself, and must
        // also follow a dangling link.
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << path.toStdString() << " stays a link";
    }
    EXPECT_EQ(entry(disk + u"/ostatnia.rga"_s, u"pz.tbl"_s), QByteArray("pz.tbl new\n"));
    EXPECT_EQ(entry(disk + u"/pierwsza.rga"_s, u"pz.tbl"_s), QByteArray("pz.tbl new\n"));
    // Only the two links remain in Archiwum/. No temporary or hidden file may be left beside them.
    EXPECT_EQ(QDir(app + u"Archiwum"_s).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList({ u"ostatnia.rga"_s, u"pierwsza.rga"_s }));
}

TEST_F(ArchiwumSafety, shouldRestoreDocumentNamesInAnyLetterCase)
{
    writeDocuments("current");
    const QString archive = dir.path() + u"/dos.rga"_s;
    // Entry names in upper and mixed case, one with a backslash as folder separator, each holding
    // a short marker line.
    ASSERT_EQ(zipWithPython(archive,
                  u"z.writestr('DANE_PZ.TBL', b'DANE_PZ\\n')\n"
                  "z.writestr('Pz.Tbl', b'PZ\\n')\n"
                  "z.writestr('DANE\\\\SKAD_RW.TBL', b'SKAD_RW\\n')"_s)
                  .exitCode,
        0);

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"restore"_s, archive });

    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The three matching documents are restored, in kDocuments order, and the other 12 are
    // deleted.
    EXPECT_EQ(documents(), QStringList({ u"DANE_PZ"_s, u"PZ"_s, u"SKAD_RW"_s }));
    // No file may keep the archive's spelling. Each must be written under its lower-case document
    // name.
    EXPECT_EQ(
        QDir(app).entryList({ u"*.TBL"_s, u"*.Tbl"_s }, QDir::Files | QDir::CaseSensitive), QStringList())
        << "written under the documents' own names";
}

TEST_F(ArchiwumSafety, shouldListEveryNameOnOneLineAndTakeTheAppDirToo)
{
    const QString archive = dir.path() + u"/names.rga"_s;
    // The comment holds an escape character, and the names hold a newline, a tab, a backslash, a
    // carriage return and a line separator.
    ASSERT_EQ(zipWithPython(archive,
                  u"z.comment = b'komentarz\\x1b[2J'\n"
                  "z.writestr('zw.tbl\\npz.tbl\\t999', b'x')\n"
                  "z.writestr('a\\\\b\\rc\\u2028d', b'yy')"_s)
                  .exitCode,
        0);

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"list"_s, archive });

    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each such character is printed escaped as in the archive, so a name stays on its one line
    // and cannot pass for a size column. The entries keep their sizes, 1 and 2 bytes.
    EXPECT_EQ(r.out, u"komentarz\\x1b[2J\nzw.tbl\\npz.tbl\\t999\t1\na\\\\b\\rc\\u2028d\t2\n"_s);
}

// A pipe where an archive or the safety copy should be: refused at once, never waited on.
TEST_F(ArchiwumSafety, shouldRefuseAPipeInsteadOfWaitingOnIt)
{
    // Archiwum/ must exist before a pipe can be made there under the safety copy's name.
    QDir().mkpath(app + u"Archiwum"_s);
    const QString pipe = dir.path() + u"/potok.rga"_s;
    // A named pipe in place of an archive. Opening it to read or write would block until another
    // process opened its other end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QList<QStringList> onTheArchive { { u"--app-dir"_s, app, u"create"_s, pipe },
        { u"--app-dir"_s, app, u"restore"_s, pipe }, { u"list"_s, pipe } };
    const QList<QStringList> onTheSafetyCopy { { u"--app-dir"_s, app, u"new"_s },
        { u"--app-dir"_s, app, u"restore"_s, dir.path() + u"/a.rga"_s } };
    writeDocuments("archived");
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, dir.path() + u"/a.rga"_s }).exitCode, 0);
    writeDocuments("current");
    // The pipe is made after the archive exists, so new and restore get as far as the safety copy
    // before meeting it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(safety()).constData(), 0600), 0);

    for (const QStringList &arguments : onTheArchive + onTheSafetyCopy) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // A tool waiting on a pipe is killed after 10 s and reports -1, which fails the exit-code
        // check.
        const ProcessResult r = toolWithin(arguments, 10000);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"to nie jest zwykły plik"_s)) << r.err.toStdString();
        EXPECT_EQ(documents(), tagged("current"));
    }
}

TEST_F(ArchiwumSafety, shouldNeverCallARestoreThatRestoredNothingASuccess)
{
    writeDocuments("current");
    // The end record says "disk 1 of a spanned archive".
    QByteArray bytes = buildArchive({ { "pz.tbl", "pz.tbl archived\n" }, { "rw.tbl", "rw.tbl archived\n" } });
    // Offsets 4 and 6 of the 22-byte end record are, in the ZIP format, the number of this disk
    // and the disk where the directory starts, assuming the record is the archive's last 22 bytes.
    // Setting both to 1 marks the file as one part of a spanned archive.
    bytes[bytes.size() - 22 + 4] = 1;
    bytes[bytes.size() - 22 + 6] = 1;
    const QString archive = dir.path() + u"/dysk1.rga"_s;
    writeFile(archive, bytes);

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"restore"_s, archive });

    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    // The tool may not report success after restoring nothing, and the folder must keep the
    // current set.
    EXPECT_TRUE(r.err.contains(u"Dokumenty nie zostały zmienione."_s)) << r.err.toStdString();
    EXPECT_EQ(documents(), tagged("current"));
}

TEST_F(ArchiwumSafety, shouldListAndRestoreFromOneDirectoryOrRefuse)
{
    writeDocuments("current");
    // Two end records, each leading to a whole directory: the first archive's comment
    // holds a second directory and end record. Readers that take the last end record see
    // rw.tbl; libzip weighs the two and takes the first, pz.tbl, whose data spans more.
    const std::map<QString, QByteArray> data { { u"pz.tbl"_s, "pz.tbl first\n" + QByteArray(200, '#') },
        { u"rw.tbl"_s, "rw.tbl second\n" } };
    const QString archive = dir.path() + u"/dwa.rga"_s;
    // The first end record points at the directory for pz.tbl. Its comment length covers the tail,
    // which is the directory for rw.tbl and a second end record pointing back at it at offset at +
    // len(cda) + 22. Each directory's entry points at its own local header: rw.tbl at 0, pz.tbl
    // after it.
    ASSERT_EQ(
        runPython(
            u"import struct, sys, zlib\n"
            "def local(n, d): return struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x5821, "
            "zlib.crc32(d), len(d), len(d), len(n), 0) + n + d\n"
            "def central(n, d, at): return struct.pack('<IBBHHHHHIIIHHHHHII', 0x02014b50, 20, 3, 20, 0, "
            "0, 0, 0x5821, zlib.crc32(d), len(d), len(d), len(n), 0, 0, 0, 0, 0o100644 << 16, at) + n\n"
            "def end(cd, at, comment): return struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(cd), "
            "at, comment)\n"
            "a = (b'pz.tbl', sys.argv[2].encode()); b = (b'rw.tbl', sys.argv[3].encode())\n"
            "lb = local(*b); la = local(*a)\n"
            "cda = central(*a, len(lb)); cdb = central(*b, 0)\n"
            "at = len(lb) + len(la)\n"
            "tail = cdb + end(cdb, at + len(cda) + 22, 0)\n"
            "open(sys.argv[1], 'wb').write(lb + la + cda + end(cda, at, len(tail)) + tail)\n"_s,
            { archive, QString::fromLatin1(data.at(u"pz.tbl"_s)), QString::fromLatin1(data.at(u"rw.tbl"_s)) })
            .exitCode,
        0);

    const ProcessResult listed = tool({ u"list"_s, archive });
    const ProcessResult restored = tool({ u"--app-dir"_s, app, u"restore"_s, archive });

    // Either outcome is accepted: a restore that took one directory, or a refusal. What is checked
    // is that list and restore agree.
    if (restored.exitCode == 0) {
        // What was listed is what was restored, each under its own name.
        ASSERT_EQ(listed.exitCode, 0);
        // Skips the header line and keeps the first entry line. Exactly one entry must be listed,
        // with its name before the tab.
        const QStringList lines = listed.out.split(u'\n').mid(1, 1);
        ASSERT_EQ(lines.size(), 1) << listed.out.toStdString();
        const QString name = lines.first().section(u'\t', 0, 0);
        // The folder then holds that one document with the bytes it had in the chosen directory.
        // The current set is replaced by it.
        EXPECT_EQ(contents(), (std::map<QString, QByteArray> { { name, data.at(name) } }));
    } else {
        // When restore refuses, list must refuse too, and the folder must keep the current set.
        EXPECT_EQ(listed.exitCode, 1) << listed.out.toStdString();
        EXPECT_TRUE(restored.err.contains(u"dwa różne spisy zawartości"_s)) << restored.err.toStdString();
        EXPECT_EQ(documents(), tagged("current"));
    }
}

TEST_F(ArchiwumSafety, shouldRemoveOnlyItsOwnLeftoversWhenItStarts)
{
    writeDocuments("current");
    QDir().mkpath(app + u"Archiwum"_s);
    // Names the tool counts as its own: a dot, a document or archive name, a dot and six
    // characters.
    const QStringList ours { app + u".pz.tbl.aB3xY9"_s, app + u".skad_zw.tbl.000000"_s,
        app + u"Archiwum/.kopia_bezpieczeństwa.rga.Qw12Er"_s, app + u"Archiwum/.moje.rga.zzzzzz"_s };
    // Near misses: a suffix that is not six characters long, a name that is not a document, no
    // leading dot, an extra suffix, a hidden name that is not an archive, and a real archive.
    const QStringList others { app + u".pz.tbl.kopia"_s, app + u".notatki.txt.aB3xY9"_s,
        app + u"pz.tbl.aB3xY9"_s, app + u".pz.tbl.aB3xY9.bak"_s, app + u"Archiwum/.notatki.aB3xY9"_s,
        app + u"Archiwum/moje.rga"_s };
    for (const QString &path : ours + others)
        writeFile(path, "x");

    // Any command cleans up at start, so create of an archive elsewhere is enough.
    const ProcessResult r = tool({ u"--app-dir"_s, app, u"create"_s, dir.path() + u"/a.rga"_s });

    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString &path : ours)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString &path : others)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(documents(), tagged("current"));
}

TEST_F(ArchiwumSafety, shouldRemoveWhatARestoreKilledBeforeItsRenamesLeftAtTheNextStart)
{
    writeDocuments("archived");
    const QString archive = dir.path() + u"/a.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);
    writeDocuments("current");
    // Killed at the first rename of a document: every document staged beside its place.
    injected(u"rename:signal=SIGKILL:when=4"_s, { u"--app-dir"_s, app, u"restore"_s, archive });
    // The pattern matches the staged names: a dot, the document name and a six-character suffix.
    const QStringList staged = QDir(app).entryList({ u".*.tbl.??????"_s }, QDir::Files | QDir::Hidden);
    ASSERT_EQ(staged.size(), 15) << staged.join(u' ').toStdString();
    EXPECT_EQ(documents(), tagged("current"));

    // The next start, here of a different command, must remove all 15 staged files.
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, dir.path() + u"/b.rga"_s }).exitCode, 0);

    EXPECT_EQ(QDir(app).entryList({ u".*.tbl.??????"_s }, QDir::Files | QDir::Hidden), QStringList());
}

// Every program of the family words the system's reasons alike.
TEST_F(ArchiwumSafety, shouldGiveTheSameReasonAsTheOtherPrograms)
{
    const QString loop = dir.path() + u"/petla.rga"_s;
    // A link pointing at itself, so resolving it loops.
    ASSERT_TRUE(QFile::link(loop, loop));

    const ProcessResult archiwum = tool({ u"list"_s, loop });
    QProcess baza;
    baza.setProcessEnvironment(noDisplay());
    // Another program of the family gets the same path. Both error lines must end with the same
    // reason text.
    baza.start(QStringLiteral(BAZA_EXE), { loop });
    ASSERT_TRUE(baza.waitForFinished(60000));
    const QString bazaErr = QString::fromUtf8(baza.readAllStandardError());

    const QString reason = u": za dużo dowiązań symbolicznych po drodze (pętla dowiązań?).\n"_s;
    EXPECT_TRUE(archiwum.err.endsWith(reason)) << archiwum.err.toStdString();
    EXPECT_TRUE(bazaErr.endsWith(reason)) << bazaErr.toStdString();
}

// With a display, an open document program is asked to close first; one that will not
// close stops the command before anything changes.
class ArchiwumWithDisplay : public ArchiwumTool
{
protected:
    void SetUp() override
    {
        // Without Xvfb the tests stop here instead of reaching for a real display.
        ASSERT_TRUE(XServer::xvfbInstalled());
        server = std::make_unique<XServer>(XServer::WindowManager::None);
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        // The test's own connection to the display, used to look up windows by name.
        desktop = X11Desktop::connectTo(server->display());
        ASSERT_TRUE(desktop);
    }

    void startProgram(const QString &kind, const QList<std::pair<QString, QString>> &switches = {})
    {
        // The document program is copied into the application folder under the name kind, pz or
        // rw.
        const QString path = app + kind;
        ASSERT_TRUE(QFile::copy(QStringLiteral(MB_DOCPROG), path));
        QProcessEnvironment env = server->environment();
        // Bounds how long the program stays up if nothing closes it.
        env.insert(u"MB_DOCPROG_LIFETIME_MS"_s, u"60000"_s);
        for (const auto &[name, value] : switches)
            env.insert(name, value);
        program.setProcessEnvironment(env);
        program.start(path, { u"embedded"_s });
        ASSERT_TRUE(program.waitForStarted());
        // The program is ready once a window named after kind in capitals exists, for example PZ
        // for pz.
        ASSERT_TRUE(waitUntil([&] { return desktop->findWindow(kind.toUpper()) != 0; }));
    }

    std::unique_ptr<XServer> server;
    std::unique_ptr<X11Desktop> desktop;
    QProcess program;
};

TEST_F(ArchiwumWithDisplay, shouldCloseAnOpenDocumentProgramFirst)
{
    writeDocuments("current");
    startProgram(u"pz"_s);

    // server->environment() replaces the default noDisplay(), so the tool can reach the Xvfb
    // display and the window.
    const ProcessResult r = tool({ u"--app-dir"_s, app, u"new"_s }, server->environment());

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The program must have closed before the tool deleted the documents, and must be gone within
    // 5 s.
    EXPECT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(desktop->findWindow(u"PZ"_s), 0u);
    EXPECT_EQ(documents(), QStringList());
}

TEST_F(ArchiwumWithDisplay, shouldStopWhenADocumentProgramStaysOpen)
{
    writeDocuments("current");
    // The switch makes the program ignore the request to close for the RW window, so the tool has
    // to give up.
    startProgram(u"rw"_s, { { u"MB_DOCPROG_IGNORE_CLOSE"_s, u"RW"_s } });

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"new"_s }, server->environment());

    EXPECT_EQ(r.exitCode, 1);
    // The one-line message names the program in capitals and says the documents were not changed.
    EXPECT_EQ(r.err,
        u"minibrevik-archiwum: Program dokumentów RW nie zamknął się. Zamknij go i spróbuj jeszcze raz. "
        "Dokumenty nie zostały zmienione.\n"_s);
    EXPECT_EQ(documents(), tagged("current"));
    // The program ignores closing and would otherwise live out its 60-second lifetime after the
    // test.
    program.kill();
    program.waitForFinished();
}

} // namespace
