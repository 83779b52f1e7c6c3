// The install: `cmake --install` of this build into a temporary prefix, and the programs
// run from there by a user whose home is a temporary folder, as they run on a system
// where the package is installed.

#include "data/date_utils.h"
#include "data/elementy.h"
#include "platform/doc_messages.h"
#include "platform/x11_desktop.h"
#include "tests/common/qt_print.h"
#include "tests/platform/wait_until.h"
#include "tests/platform/x_server.h"
#include "tests/shell/shell_teardown.h"
#include "tests/shell/x_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kReturnKeysym = 0xff0d;
// The window titles the X tests wait for: the shell's main window and the restore question box.
const QString kShellTitle = u"mini Brevik"_s;
const QString kQuestionTitle = u"Potwierdzenie"_s;

// code stays -1 unless the program exited normally, so a crash, or a kill after a timeout, never
// reads as success.
struct Finished
{
    int code = -1;
    QString out;
    QString err;
};

// Waits up to a minute. After a timeout the process is killed and reaped, and its exit status is
// then not NormalExit.
Finished run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// A missing or unreadable file gives an empty array, which the tests treat as failure.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened for writing (which truncates it) and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Installs the build once for the suite with cmake --install into a usr prefix under a temporary
// folder. Each test gets a fresh home folder.
class InstalledCopy : public ::testing::Test
{
protected:
    // One install for the whole suite: the tests only read it.
    static void SetUpTestSuite()
    {
        // Kept on the heap so the folder lives from suite setup to suite teardown, where deleting
        // it removes the whole install.
        s_root = new QTemporaryDir;
        s_installed
            = run(u"cmake"_s, { u"--install"_s, QStringLiteral(MB_BUILD_DIR), u"--prefix"_s, prefix() },
                QProcessEnvironment::systemEnvironment());
    }
    static void TearDownTestSuite()
    {
        delete s_root;
        s_root = nullptr;
    }

    // A failed install fails each test, with cmake's output, rather than aborting the suite setup.
    void SetUp() override
    {
        ASSERT_EQ(s_installed.code, 0) << s_installed.out.toStdString() << s_installed.err.toStdString();
    }

    static QString prefix() { return s_root->filePath(u"usr"_s); }
    static QString installed(const QString &path) { return prefix() + u'/' + path; }
    // The trailing slash lets file names be appended directly.
    static QString appFolder() { return installed(u"lib/minibrevik/"_s); }

    // A user of the installed copy: a home of their own, nothing set that names a folder.
    QProcessEnvironment user(QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const
    {
        // Removes each variable that could point the programs at another folder, so each test sets
        // only the one it checks. HOME points at the fresh home.
        for (const QString &name : { u"MB_APP_DIR"_s, u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s,
                 u"XDG_CACHE_HOME"_s, u"XDG_RUNTIME_DIR"_s })
            env.remove(name);
        env.insert(u"HOME"_s, home.path());
        return env;
    }
    // The data folder under the home that applies when XDG_DATA_HOME is unset.
    QString documents() const { return home.filePath(u".local/share/minibrevik/"_s); }

    static QTemporaryDir *s_root;
    static Finished s_installed;
    QTemporaryDir home;
};

QTemporaryDir *InstalledCopy::s_root = nullptr;
Finished InstalledCopy::s_installed;

TEST_F(InstalledCopy, shouldLayTheApplicationFolderAndTheDesktopFiles)
{
    // The programs and the help book in one folder, the programs a user starts linked
    // from bin, the rest where desktops look for it.
    const QStringList files {
        u"lib/minibrevik/minibrevik"_s,
        u"lib/minibrevik/minibrevik-baza"_s,
        u"lib/minibrevik/minibrevik-archiwum"_s,
        u"lib/minibrevik/docprog"_s,
        u"lib/minibrevik/minibrevik-installed"_s,
        u"lib/minibrevik/pomoc/spis.html"_s,
        u"lib/minibrevik/pomoc/konteksty.txt"_s,
        u"share/applications/pl.orvan.minibrevik.desktop"_s,
        u"share/metainfo/pl.orvan.minibrevik.metainfo.xml"_s,
        u"share/mime/packages/minibrevik.xml"_s,
        u"share/icons/hicolor/scalable/apps/minibrevik.svg"_s,
        u"share/icons/hicolor/16x16/apps/minibrevik.png"_s,
        u"share/icons/hicolor/48x48/apps/minibrevik.png"_s,
        u"share/icons/hicolor/256x256/apps/minibrevik.png"_s,
        u"share/man/man1/minibrevik.1.gz"_s,
        u"share/man/man1/minibrevik-baza.1.gz"_s,
        u"share/man/man1/minibrevik-archiwum.1.gz"_s,
        u"share/bash-completion/completions/minibrevik-baza"_s,
        u"share/bash-completion/completions/minibrevik-archiwum"_s,
        u"share/doc/minibrevik/copyright"_s,
        u"share/doc/minibrevik/changelog.gz"_s,
    };
    // isFile follows symlinks, so each path must end at a regular file.
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file.toStdString();
    // The help folder must hold as many files as the build's, so no help page is left out of the
    // install.
    for (const QString &folder : { u"lib/minibrevik/pomoc"_s })
        EXPECT_EQ(QDir(installed(folder)).entryList(QDir::Files).size(),
            QDir(QStringLiteral(MB_BUILD_DIR "/bin/pomoc")).entryList(QDir::Files).size());

    const struct
    {
        QString link;
        QString target;
    } links[] = {
        { u"bin/minibrevik"_s, u"lib/minibrevik/minibrevik"_s },
        { u"bin/minibrevik-baza"_s, u"lib/minibrevik/minibrevik-baza"_s },
        { u"bin/minibrevik-archiwum"_s, u"lib/minibrevik/minibrevik-archiwum"_s },
        { u"lib/minibrevik/pz"_s, u"lib/minibrevik/docprog"_s },
        { u"lib/minibrevik/rw"_s, u"lib/minibrevik/docprog"_s },
        { u"lib/minibrevik/zw"_s, u"lib/minibrevik/docprog"_s },
    };
    for (const auto &[link, target] : links) {
        const QFileInfo info(installed(link));
        EXPECT_TRUE(info.isSymLink()) << link.toStdString();
        // read_symlink gives the stored link text, not the resolved path, so it shows how the link
        // was written.
        EXPECT_TRUE(
            std::filesystem::read_symlink(QFile::encodeName(installed(link)).toStdString()).is_relative())
            << link.toStdString() << ": relative, so that the prefix can move";
        // Both sides resolve links, so a chain of links still compares equal.
        EXPECT_EQ(info.canonicalFilePath(), QFileInfo(installed(target)).canonicalFilePath())
            << link.toStdString();
        EXPECT_TRUE(info.isExecutable()) << link.toStdString();
    }
}

TEST_F(InstalledCopy, shouldAnswerVersionAndHelpWithoutADisplay)
{
    QProcessEnvironment env = user();
    // With no display and no platform set, --version and --help must be answered before any GUI is
    // needed.
    env.remove(u"DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    const QStringList programs { u"bin/minibrevik"_s, u"bin/minibrevik-baza"_s, u"bin/minibrevik-archiwum"_s,
        u"lib/minibrevik/pz"_s, u"lib/minibrevik/rw"_s, u"lib/minibrevik/zw"_s };
    for (const QString &program : programs) {
        const QString name = QFileInfo(program).fileName();
        const Finished version = run(installed(program), { u"--version"_s }, env);
        EXPECT_EQ(version.code, 0) << program.toStdString() << version.err.toStdString();
        // The version line names each program as it was called, so pz, rw and zw report their own
        // names although they link to docprog.
        EXPECT_EQ(version.out, u"%1 (mini Brevik) %2\n"_s.arg(name, QStringLiteral(MB_PROJECT_VERSION)));
        const Finished help = run(installed(program), { u"--help"_s }, env);
        EXPECT_EQ(help.code, 0) << program.toStdString() << help.err.toStdString();
        // Every program but minibrevik-baza lists --app-dir in its help.
        EXPECT_TRUE(help.out.contains(u"--app-dir"_s) || name == u"minibrevik-baza"_s)
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(u"--version"_s)) << program.toStdString();
        // Nothing at all on stderr, not even a warning about the missing display.
        EXPECT_EQ(help.err, QString()) << program.toStdString();
    }
    // Nothing of the user's is made for that.
    EXPECT_FALSE(QFileInfo::exists(documents()));
}

// Where a document program writes its export: the folder its copy calls for.
TEST_F(InstalledCopy, shouldWorkInTheUsersFolderUnlessTheCopyIsPortableOrAFolderIsNamed)
{
    // A portable copy of the application folder: what the .tar.gz holds, without the mark.
    const QTemporaryDir other;
    const QString portable = other.filePath(u"mini Brevik/"_s);
    // cp -a keeps links and modes, so the copy runs as the install does.
    ASSERT_EQ(run(u"cp"_s, { u"-a"_s, appFolder(), portable }, user()).code, 0);
    // Without this mark the copy counts as portable; the installed folder keeps it.
    ASSERT_TRUE(QFile::remove(portable + u"minibrevik-installed"_s));
    const QString named = other.filePath(u"dokumenty/"_s);
    ASSERT_TRUE(QDir().mkpath(named));
    const QString dataHome = other.filePath(u"dane/"_s);
    const QString ownDataHomeFolder = dataHome + u"minibrevik/"_s;

    // Each case runs rw export without a window and names the one folder the export must land in.
    // That is the home data folder by default, XDG_DATA_HOME/minibrevik when that is set, or the
    // folder named by MB_APP_DIR or --app-dir. A portable copy uses its own folder unless
    // --app-dir names another. Both the spaced and the = form of --app-dir are covered.
    const struct
    {
        const char *how;
        QString program;
        QStringList arguments;
        QList<std::pair<QString, QString>> environment;
        QString expectedFolder;
    } cases[] = {
        { "installed", appFolder() + u"rw"_s, {}, {}, documents() },
        { "installed, own data home", appFolder() + u"rw"_s, {}, { { u"XDG_DATA_HOME"_s, dataHome } },
            ownDataHomeFolder },
        { "installed, MB_APP_DIR", appFolder() + u"rw"_s, {}, { { u"MB_APP_DIR"_s, named } }, named },
        { "installed, --app-dir", appFolder() + u"rw"_s, { u"--app-dir"_s, named }, {}, named },
        { "portable", portable + u"rw"_s, {}, {}, portable },
        { "portable, --app-dir", portable + u"rw"_s, { u"--app-dir="_s + named }, {}, named },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Clears the export from every place an earlier case could have left it, so each case sees
        // only its own file.
        for (const QString &folder :
            QStringList { documents(), ownDataHomeFolder, named, portable, appFolder() })
            QFile::remove(folder + u"baza_materialow.rw"_s);
        QProcessEnvironment env = user();
        // offscreen lets the program run with no X server.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        for (const auto &[name, value] : c.environment)
            env.insert(name, value);

        const Finished exported
            = run(c.program, QStringList { u"export"_s, u"--no-window"_s } + c.arguments, env);

        ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(c.expectedFolder + u"baza_materialow.rw"_s));
        // The installed application folder never receives the export.
        EXPECT_FALSE(QFileInfo::exists(appFolder() + u"baza_materialow.rw"_s));
        int written = 0;
        for (const QString &folder : QStringList { documents(), ownDataHomeFolder, named, portable })
            written += QFileInfo::exists(folder + u"baza_materialow.rw"_s) ? 1 : 0;
        // Exactly one of the candidate folders holds the file.
        EXPECT_EQ(written, 1) << "one export, in one folder";
    }
}

// The shell of the installed copy, on a private X server: its documents in the user's
// data folder, "Utwórz bazę" with the stand-ins, an archive made by the installed tool
// and restored by starting the shell with it, as a double click on the file does.
class InstalledShellOnX : public InstalledCopy
{
protected:
    // Skips the test when no X server with Openbox can be started. desktop finds windows by title,
    // and xuser sends clicks and keys.
    void SetUp() override
    {
        InstalledCopy::SetUp();
        MB_SKIP_WITHOUT_X_SERVER(XServer::WindowManager::Openbox);
        server = std::make_unique<XServer>(XServer::WindowManager::Openbox);
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        desktop = X11Desktop::connectTo(server->display());
        xuser = XClient::connect(server->display());
        ASSERT_TRUE(desktop);
        ASSERT_TRUE(xuser) << "no XTEST on the server";
    }
    // Ends the shell and any document programs it started; gtest runs TearDown even after a failed
    // assertion.
    void TearDown() override { endShellAndDocumentPrograms(shell, desktop.get()); }

    QProcessEnvironment onServer() const
    {
        // The server's environment with the user's home. QT_QPA_PLATFORM is removed so Qt uses the
        // X display.
        QProcessEnvironment env = user(server->environment());
        env.remove(u"QT_QPA_PLATFORM"_s);
        return env;
    }

    void startShell(const QStringList &arguments)
    {
        shell.setProcessEnvironment(onServer());
        // The shell's output goes straight to the test's output.
        shell.setProcessChannelMode(QProcess::ForwardedChannels);
        shell.start(installed(u"bin/minibrevik"_s), arguments);
        // Waits only for the start; each window is awaited separately.
        ASSERT_TRUE(shell.waitForStarted(10000));
    }

    std::unique_ptr<XServer> server;
    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<XClient> xuser;
    QProcess shell;
};

TEST_F(InstalledShellOnX, shouldKeepTheUsersDocumentsApartAndRestoreAnArchiveItIsStartedWith)
{
    // First start: the user's folder is made, empty.
    startShell({});
    // The shell's window appearing shows startup has finished, including making the documents
    // folder checked next.
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) != 0; }, 20000))
        << "the shell's window never came";
    ASSERT_TRUE(QFileInfo(documents()).isDir());
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files), QStringList());

    // The user's documents; "Utwórz bazę" exports them there and opens the base on them.
    ASSERT_EQ(run(u"bash"_s, { QStringLiteral(MB_DEMO_DIR "/lay_demo.sh"), documents() }, user()).code, 0);
    const WindowHandle shellWindow = desktop->findWindow(kShellTitle);
    xuser->click(xuser->clientOrigin(shellWindow) + QPoint(39, 50));
    // The shell's window going away is taken as the base window opening.
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) == 0; }, 30000))
        << "the base window did not open";
    QStringList exports;
    // Each document kind's export must be in the user's folder and none in the application folder.
    for (const DocumentKind kind : kDocumentKinds) {
        exports << documents() + exportFileName(kind);
        EXPECT_TRUE(QFileInfo::exists(exports.last())) << exports.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(appFolder() + exportFileName(kind)));
    }
    // The expected caption is rebuilt from the exports themselves. Loading the first and appending
    // the other two gives the earliest and latest dates the title shows.
    TElementy elements;
    elements.WczytajPlik(exports.at(0));
    elements.DopiszPlik(exports.at(1));
    elements.DopiszPlik(exports.at(2));
    ASSERT_GT(elements.Count(), 0);
    const QString caption = u"Baza materiałów PZ, RW, ZW (od %1 do %2)"_s.arg(
        FormatDate(elements.DataMin()), FormatDate(elements.DataMaks()));
    ASSERT_TRUE(waitUntil([&] { return desktop->findWindow(caption) != 0; }, 10000)) << caption.toStdString();
    // Closing the base window brings the shell's window back.
    xuser->requestClose(desktop->findWindow(caption));
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) != 0; }, 10000));
    // Ended from outside: when the shell ends after its base window is another matter.
    shell.terminate();
    ASSERT_TRUE(shell.waitForFinished(10000));

    // Archived by the installed tool, into the user's folder by default.
    const QString archive = home.filePath(u"kopia.rga"_s);
    // The archive tool runs with the same home, so by default it archives the user's documents
    // folder.
    const Finished created
        = run(installed(u"bin/minibrevik-archiwum"_s), { u"create"_s, archive }, onServer());
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    // The archived pz.tbl is kept and then overwritten, so matching the kept bytes later proves a
    // restore.
    const QByteArray archived = readFile(documents() + u"pz.tbl"_s);
    ASSERT_FALSE(archived.isEmpty());
    ASSERT_TRUE(writeFile(documents() + u"pz.tbl"_s, "# zmienione\n"));

    // Started with the archive: the question comes first, nothing is restored before it.
    startShell({ archive });
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kQuestionTitle) != 0; }, 20000))
        << "no question about restoring";
    // Still the changed text: nothing is restored before the answer.
    EXPECT_EQ(readFile(documents() + u"pz.tbl"_s), "# zmienione\n");
    // "Tak", the default button, once the box has the keyboard.
    for (int attempt = 0; attempt < 3 && desktop->findWindow(kQuestionTitle) != 0; ++attempt) {
        // Return goes to whichever window has the focus, so each attempt waits up to 5 seconds for
        // the question box to hold it.
        waitUntil([this] { return xuser->inputFocus() == desktop->findWindow(kQuestionTitle); }, 5000);
        ASSERT_TRUE(xuser->pressKey(kReturnKeysym));
        waitUntil([this] { return desktop->findWindow(kQuestionTitle) == 0; }, 5000);
    }
    // The restore may lag the answer, so the file is polled for up to 15 seconds.
    EXPECT_TRUE(waitUntil([&] { return readFile(documents() + u"pz.tbl"_s) == archived; }, 15000))
        << "not restored";
    // The documents as they were before the restore are kept in a safety archive in the Archiwum
    // subfolder.
    const QString safety = documents() + u"Archiwum/kopia_bezpieczeństwa.rga"_s;
    EXPECT_TRUE(QFileInfo::exists(safety));
    const Finished listed = run(installed(u"bin/minibrevik-archiwum"_s), { u"list"_s, safety }, user());
    // The size 12 is the length of "# zmienione\n", so the safety copy holds the changed file as
    // it was before the restore.
    EXPECT_TRUE(listed.out.contains(u"\npz.tbl\t12\n"_s)) << listed.out.toStdString();
}

} // namespace
