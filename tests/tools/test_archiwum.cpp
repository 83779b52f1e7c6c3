// minibrevik-archiwum run as scripts run it: its contract (commands, exit codes, one-line
// messages), the default application folder, the document programs on a display, and a
// kill in the middle of a restore.

#include "platform/x11_desktop.h"
#include "tests/archive/archive_test_support.h"
#include "tests/platform/wait_until.h"
#include "tests/platform/x_server.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace archive_test;

namespace {

const QStringList kDocuments { u"dane_pz.tbl"_s, u"dane_rw.tbl"_s, u"dane_zw.tbl"_s, u"dlakogo_pz.tbl"_s,
    u"dlakogo_rw.tbl"_s, u"dlakogo_zw.tbl"_s, u"materialy_pz.tbl"_s, u"materialy_rw.tbl"_s,
    u"materialy_zw.tbl"_s, u"pz.tbl"_s, u"rw.tbl"_s, u"zw.tbl"_s, u"skad_pz.tbl"_s, u"skad_rw.tbl"_s,
    u"skad_zw.tbl"_s };

class ArchiwumTool : public ::testing::Test
{
protected:
    ArchiwumTool()
        : app(dir.path() + u"/app/"_s)
    {
        QDir().mkpath(app);
    }

    ProcessResult tool(const QStringList &arguments, const QProcessEnvironment &env = noDisplay())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ARCHIWUM_EXE), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    static QProcessEnvironment noDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        return env;
    }

    void writeDocuments(const QByteArray &tag)
    {
        for (const QString &name : kDocuments)
            writeFile(app + name, name.toUtf8() + ' ' + tag + '\n');
    }

    QStringList documents() const
    {
        QStringList lines;
        for (const QString &name : kDocuments) {
            if (QFileInfo::exists(app + name))
                lines << QString::fromUtf8(readFile(app + name)).trimmed();
        }
        return lines;
    }

    QStringList tagged(const QByteArray &tag) const
    {
        QStringList lines;
        for (const QString &name : kDocuments)
            lines << name + u' ' + QString::fromLatin1(tag);
        return lines;
    }

    QString safety() const { return app + u"Archiwum/kopia_bezpieczeństwa.rga"_s; }

    QTemporaryDir dir;
    QString app;
};

TEST_F(ArchiwumTool, shouldCreateListRestoreAndStartAnew)
{
    writeDocuments("v1");
    const QString archive = dir.path() + u"/kopie/v1.rga"_s;
    QDir().mkpath(dir.path() + u"/kopie"_s);

    ProcessResult r = tool({ u"--app-dir"_s, app, u"create"_s, archive });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());

    r = tool({ u"list"_s, archive });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_TRUE(lines.takeFirst().startsWith(u"Archiwum programu mini Brevik wersja 1.2 utworzone "_s));
    EXPECT_EQ(lines.first(), u"dane_pz.tbl\t15"_s);
    EXPECT_EQ(lines.last(), u"skad_zw.tbl\t15"_s);

    writeDocuments("v2");
    r = tool({ u"--app-dir"_s, app, u"restore"_s, archive });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), tagged("v1"));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"zw.tbl"_s }).out, u"zw.tbl v2\n"_s);
    r = tool({ u"list"_s, safety() });
    EXPECT_TRUE(r.out.startsWith(u"Kopia bezpieczeństwa programu mini Brevik wersja 1.2 utworzona "_s));

    r = tool({ u"--app-dir"_s, app, u"new"_s });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"zw.tbl"_s }).out, u"zw.tbl v1\n"_s)
        << "the safety copy is written into again";
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-tq"_s, safety() }).exitCode, 0);
}

TEST_F(ArchiwumTool, shouldKeepTheOtherEntriesOfAnArchiveItAddsTo)
{
    writeDocuments("v1");
    const QString archive = dir.path() + u"/mixed.rga"_s;
    writeFile(archive, buildArchive({ { "notatki.txt", "keep me" }, { "pz.tbl", "old" } }));

    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);

    const ProcessResult listed = tool({ u"list"_s, archive });
    EXPECT_TRUE(listed.out.contains(u"\nnotatki.txt\t7\n"_s)) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(u"\npz.tbl\t10\n"_s)) << listed.out.toStdString();
    EXPECT_EQ(listed.out.count(u'\n'), 17);
}

// Failures: exit 1, one line naming the file and the reason, nothing changed.
struct Failure
{
    const char *name;
    std::function<QStringList(const QString &dir, const QString &app)> arguments;
    QString expected; // %1: the temporary folder
};

class ArchiwumFailures : public ArchiwumTool, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(ArchiwumFailures, shouldSayWhatAndWhereInOneLineAndChangeNothing)
{
    writeDocuments("current");
    writeFile(dir.path() + u"/letter.rga"_s, "Drogi Panie, to nie archiwum.");

    const ProcessResult r = tool(GetParam().arguments(dir.path(), app));

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, u"minibrevik-archiwum: "_s + GetParam().expected.arg(dir.path()) + u'\n');
    EXPECT_EQ(documents(), tagged("current"));
}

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
            u"Unable to access the selected drive! Folder „%1/no/such”: plik nie istnieje."_s },
        Failure { "missingAppDir",
            [](const QString &d, const QString &) {
                return QStringList { u"--app-dir"_s, d + u"/nothing"_s, u"new"_s };
            },
            u"Folder aplikacji „%1/nothing” nie istnieje."_s }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ArchiwumTool, shouldRefuseBadInvocationsWithCodeTwo)
{
    const QList<QStringList> bad { {}, { u"archive"_s }, { u"create"_s }, { u"create"_s, u"a"_s, u"b"_s },
        { u"new"_s, u"x"_s }, { u"--verbose"_s, u"new"_s }, { u"--app-dir"_s },
        { u"--app-dir"_s, app, u"list"_s, u"a.rga"_s }, { u"list"_s } };
    for (const QStringList &arguments : bad) {
        const ProcessResult r = tool(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"minibrevik-archiwum: "_s)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"użycie:"_s));
    }
}

TEST_F(ArchiwumTool, shouldWorkInItsOwnFolderByDefault)
{
    const QString copy = app + u"minibrevik-archiwum"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(ARCHIWUM_EXE), copy));
    writeDocuments("current");
    QProcess process;
    process.setProcessEnvironment(noDisplay());
    process.start(copy, { u"new"_s });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(documents(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(safety()));
}

// A kill at any moment of a restore loses no document: each file of the set is whole,
// old or new, and the old documents are on the disk or in the safety copy.
TEST_F(ArchiwumTool, shouldLoseNoDocumentWhenKilledDuringARestore)
{
    QRandomGenerator random(8);
    const auto content = [&random](const QString &name, char tag) {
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
        writeFile(app + name, newSet[name]);
    }
    const QString archive = dir.path() + u"/new.rga"_s;
    ASSERT_EQ(tool({ u"--app-dir"_s, app, u"create"_s, archive }).exitCode, 0);

    for (const int delayMs : { 20, 150, 400, 800, 1300, 2000, 3000 }) {
        SCOPED_TRACE(delayMs);
        QDir(app + u"Archiwum"_s).removeRecursively();
        for (const QString &name : kDocuments)
            writeFile(app + name, oldSet[name]);

        QProcess process;
        process.setProcessEnvironment(noDisplay());
        process.start(QStringLiteral(ARCHIWUM_EXE), { u"--app-dir"_s, app, u"restore"_s, archive });
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delayMs);
        process.kill();
        process.waitForFinished();

        for (const QString &name : kDocuments) {
            const QByteArray onDisk = readFile(app + name);
            const bool old = onDisk == oldSet[name];
            EXPECT_TRUE(old || onDisk == newSet[name] || onDisk == "<missing>")
                << name.toStdString() << " is torn";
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

// With a display, an open document program is asked to close first; one that will not
// close stops the command before anything changes.
class ArchiwumWithDisplay : public ArchiwumTool
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XServer::xvfbInstalled());
        server = std::make_unique<XServer>(XServer::WindowManager::None);
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        desktop = X11Desktop::connectTo(server->display());
        ASSERT_TRUE(desktop);
    }

    void startProgram(const QString &kind, const QList<std::pair<QString, QString>> &switches = {})
    {
        const QString path = app + kind;
        ASSERT_TRUE(QFile::copy(QStringLiteral(MB_DOCPROG), path));
        QProcessEnvironment env = server->environment();
        env.insert(u"MB_DOCPROG_LIFETIME_MS"_s, u"60000"_s);
        for (const auto &[name, value] : switches)
            env.insert(name, value);
        program.setProcessEnvironment(env);
        program.start(path, { u"embedded"_s });
        ASSERT_TRUE(program.waitForStarted());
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

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"new"_s }, server->environment());

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(desktop->findWindow(u"PZ"_s), 0u);
    EXPECT_EQ(documents(), QStringList());
}

TEST_F(ArchiwumWithDisplay, shouldStopWhenADocumentProgramStaysOpen)
{
    writeDocuments("current");
    startProgram(u"rw"_s, { { u"MB_DOCPROG_IGNORE_CLOSE"_s, u"RW"_s } });

    const ProcessResult r = tool({ u"--app-dir"_s, app, u"new"_s }, server->environment());

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
        u"minibrevik-archiwum: Program dokumentów RW nie zamknął się. Zamknij go i spróbuj jeszcze raz. "
        "Dokumenty nie zostały zmienione.\n"_s);
    EXPECT_EQ(documents(), tagged("current"));
    program.kill();
    program.waitForFinished();
}

} // namespace
