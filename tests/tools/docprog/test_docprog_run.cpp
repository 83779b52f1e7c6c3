// Runs the built stand-in as the shell does: in an application folder of its own, with
// the demo documents, offscreen for exports and on a private X server for its window.

#include "platform/doc_messages.h"
#include "platform/x11_desktop.h"
#include "tests/platform/wait_until.h"
#include "tests/platform/x_server.h"
#include "tests/platform/x_view.h"
#include "tools/docprog/doc_kind.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// gtest prints std::string readably in failure messages but not QString.
std::string str(const QString &s)
{
    return s.toStdString();
}

// The files the demo script lays in; listings are compared against these plus the program and its
// export file to show nothing else is left behind.
const QStringList kDemoFiles { u"dane_pz.tbl"_s, u"dane_rw.tbl"_s, u"dane_zw.tbl"_s, u"dlakogo_pz.tbl"_s,
    u"dlakogo_rw.tbl"_s, u"dlakogo_zw.tbl"_s, u"materialy_pz.tbl"_s, u"materialy_rw.tbl"_s,
    u"materialy_zw.tbl"_s, u"pz.tbl"_s, u"rw.tbl"_s, u"zw.tbl"_s, u"skad_pz.tbl"_s, u"skad_rw.tbl"_s,
    u"skad_zw.tbl"_s };

// A fresh application folder: the stand-in under one name and, unless told otherwise,
// the demo documents laid in by the demo script.
class AppFolder final
{
public:
    // m_program is set from m_dir in the initialiser list, which works only because m_dir is
    // declared first and so built first. A constructor cannot use ASSERT, so failures are recorded
    // with EXPECT and callers check HasFailure.
    explicit AppFolder(const QString &programName, bool withDemo = true)
        : m_program(m_dir.filePath(programName))
    {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(QFile::copy(QStringLiteral(MB_DOCPROG), m_program));
        if (withDemo) {
            QProcess lay;
            lay.start(u"bash"_s, { QStringLiteral(MB_DEMO_DIR) + u"/lay_demo.sh"_s, m_dir.path() });
            EXPECT_TRUE(lay.waitForFinished(30000));
            EXPECT_EQ(lay.exitCode(), 0) << lay.readAllStandardError().toStdString();
        }
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    const QString &program() const { return m_program; }
    // Hidden and system files are listed too, so a leftover dot-file shows up; the list is sorted
    // to match the sorted expected lists.
    QStringList entries() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    // A missing file gives an empty array, which exportProblems reports as empty rather than
    // matching any export.
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The ASSERT returns from this helper only, not from the test.
    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
};

// The number of document positions in a demo positions file.
int positionsIn(const QString &file)
{
    // Counts lines that are not blank and do not start with '#', the way the data tables skip
    // them.
    QFile f(QStringLiteral(MB_DEMO_DIR) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            ++count;
    }
    return count;
}

// Reads an export file by the tab-separated layout and returns what is wrong with it.
QStringList exportProblems(const QByteArray &bytes, const QString &kind, int positions)
{
    QStringList problems;
    // Bytes that are not valid Windows-1250 set the decoder's error flag instead of failing the
    // decode.
    QStringDecoder decoder("windows-1250");
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        problems << u"not Windows-1250 text"_s;
    if (!text.endsWith(u"\r\n"_s))
        problems << u"the last line has no CR LF"_s;
    // After a final CR LF the split ends with an empty element, which removeLast drops:
    // "title\r\n" gives just the title, the one line expected for zero positions.
    QStringList lines = text.split(u"\r\n"_s);
    lines.removeLast();
    if (lines.size() != positions + 1)
        problems << u"%1 lines for %2 positions and a title"_s.arg(lines.size()).arg(positions);
    if (lines.isEmpty())
        return problems << u"empty"_s;
    if (lines[0].contains(u'\t') || lines[0].isEmpty() || lines[0].at(0).isDigit())
        problems << u"title line could pass for a position: "_s + lines[0];

    // Static, so each pattern is compiled once for all calls; prices and values need two decimals,
    // quantities three.
    static const QRegularExpression price(u"^\\d+\\.\\d{2}$"_s);
    static const QRegularExpression quantity(u"^\\d+\\.\\d{3}$"_s);
    const auto isDate
        = [](const QString &s) { return s.size() == 10 && QDate::fromString(s, u"yyyy-MM-dd"_s).isValid(); };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u'\t');
        const QString where = u"line %1: "_s.arg(i + 1);
        // A lone CR or LF inside a field would split the line for a reader that breaks on them.
        if (lines[i].contains(u'\r') || lines[i].contains(u'\n'))
            problems << where + u"stray line break"_s;
        // Skipping the rest avoids indexing fields that do not exist.
        if (f.size() != 19) {
            problems << where + u"%1 fields"_s.arg(f.size());
            continue;
        }
        if (f[0] != QString::number(i))
            problems << where + u"running number "_s + f[0];
        if (f[2] != kind)
            problems << where + u"document kind "_s + f[2];
        if (f[3].isEmpty() || f[4].isEmpty())
            problems << where + u"no document number or position"_s;
        if (!isDate(f[5]))
            problems << where + u"document date "_s + f[5];
        if (f[8].isEmpty() || f[9].isEmpty() || f[10].isEmpty())
            problems << where + u"no index, name or unit"_s;
        // The value is rounded to cents, so it may differ from the product by up to 0.005; the
        // extra 0.0001 absorbs floating-point error.
        if (!price.match(f[11]).hasMatch() || !quantity.match(f[12]).hasMatch()
            || !price.match(f[13]).hasMatch())
            problems << where + u"numbers "_s + f[11] + u' ' + f[12] + u' ' + f[13];
        else if (std::abs(f[13].toDouble() - f[11].toDouble() * f[12].toDouble()) > 0.0051)
            problems << where + u"value is not price times quantity"_s;
        // Field 16 may be empty, but when given it must be a date.
        if (!f[16].isEmpty() && !isDate(f[16]))
            problems << where + u"external date "_s + f[16];
        if (f[14].isEmpty() || f[18].isEmpty())
            problems << where + u"no counterparty or site"_s;
    }
    return problems;
}

// The offscreen platform lets export runs work without any display.
QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

// Whether the process has a file open in `folder` that is neither `target` nor one of
// the data files it reads: the temporary file it writes, named or not.
bool writesTemporaryFileIn(qint64 pid, const QString &folder, const QString &target)
{
    // Each entry of /proc/<pid>/fd is a link to the open file's path; once the process has gone
    // the folder is empty and the answer is false.
    const QDir fds(u"/proc/%1/fd"_s.arg(pid));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString open = QFile::symLinkTarget(fds.filePath(fd));
        // The .tbl inputs and the export file itself are excluded, so only a separate file in the
        // folder counts.
        if (open.startsWith(folder + u'/') && open != target && !open.endsWith(u".tbl"_s))
            return true;
    }
    return false;
}

class DocProgExport : public ::testing::TestWithParam<DocumentKind>
{
};

TEST_P(DocProgExport, shouldExportEveryDocumentPositionInTheTabLayout)
{
    const DocumentKind kind = GetParam();
    const AppFolder app(documentProgram(kind));
    // AppFolder records failures with EXPECT, so this stops the test when the copy or the demo
    // script failed.
    ASSERT_FALSE(::testing::Test::HasFailure());

    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(app.program(), { exportArgument() });
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QString exportFile = exportFileName(kind);
    const QByteArray bytes = app.read(exportFile);
    // The number of positions expected comes from counting the demo positions file for this kind.
    const QStringList problems
        = exportProblems(bytes, documentTitle(kind), positionsIn(dataFileNames(kind).positions));
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n'));
    // Polish letters travel as single Windows-1250 bytes, not as UTF-8.
    EXPECT_TRUE(QStringDecoder("windows-1250")
                    .decode(bytes)
                    .
                    operator QString()
                    .contains(QRegularExpression(u"[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"_s)));
    EXPECT_FALSE(bytes.contains("\xC5\x82")) << "UTF-8 for ł";

    // Only the demo files, the program and the export may remain: any temporary file must be gone.
    QStringList expected = kDemoFiles;
    expected << documentProgram(kind) << exportFile;
    expected.sort();
    EXPECT_EQ(app.entries(), expected) << "nothing else is left behind";
}

// The suffix is the kind's title, so instances read as .../PZ, .../RW, .../ZW.
INSTANTIATE_TEST_SUITE_P(Kinds, DocProgExport, ::testing::ValuesIn(kDocumentKinds),
    [](const ::testing::TestParamInfo<DocumentKind> &p) { return documentTitle(p.param).toStdString(); });

TEST(DocProgExportFile, shouldReplaceTheOldFileOnlyWhenTheNewOneIsComplete)
{
    const QString exportFile = exportFileName(DocumentKind::PZ);
    const AppFolder app(documentProgram(DocumentKind::PZ));
    const QByteArray old = "stary eksport\r\n";
    app.write(exportFile, old);
    const int positions = positionsIn(u"dane_pz.tbl"_s);

    QProcess program;
    program.setProcessEnvironment(offscreen());
    // An 800 ms export leaves time to watch the folder while the file is being written.
    program.start(app.program(), { exportArgument(), u"--export-ms=800"_s });
    ASSERT_TRUE(program.waitForStarted());

    int oldSeen = 0;
    bool temporarySeen = false;
    QStringList problems;
    // /proc names files by their canonical paths.
    const QString folder = QFileInfo(app.program()).canonicalPath();
    const QString target = folder + u'/' + exportFile;
    // Every read during the run must give either the old content or a complete, valid export; a
    // half-written file would show up as problems.
    while (program.state() != QProcess::NotRunning) {
        temporarySeen = temporarySeen || writesTemporaryFileIn(program.processId(), folder, target);
        const QByteArray now = app.read(exportFile);
        if (now == old) {
            ++oldSeen;
        } else {
            const QStringList wrong = exportProblems(now, u"PZ"_s, positions);
            if (!wrong.isEmpty())
                problems << u"a reader saw a partial file: "_s + wrong.join(u"; "_s);
        }
        // Waiting 5 ms paces the polling and lets QProcess update its state.
        program.waitForFinished(5);
    }

    EXPECT_EQ(program.exitCode(), 0);
    // gtest builds the message only on failure, when the list is not empty, so first() has an
    // element.
    EXPECT_TRUE(problems.isEmpty()) << str(problems.first());
    // With about 5 ms per round and an 800 ms export, more than ten sightings of the old content
    // show it stayed in place during the write.
    EXPECT_GT(oldSeen, 10) << "the old file stays while the new one is written";
    EXPECT_TRUE(temporarySeen) << "written through a file of its own in the same folder";
    EXPECT_TRUE(exportProblems(app.read(exportFile), u"PZ"_s, positions).isEmpty());
    QStringList expected = kDemoFiles;
    expected << documentProgram(DocumentKind::PZ) << exportFile;
    expected.sort();
    EXPECT_EQ(app.entries(), expected);
}

TEST(DocProgExportFile, shouldExportOnlyTheTitleWithoutDocuments)
{
    // No demo files: the export holds only the title, checked as zero positions.
    const AppFolder app(documentProgram(DocumentKind::ZW), false);
    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(app.program(), { exportArgument() });
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList problems = exportProblems(app.read(exportFileName(DocumentKind::ZW)), u"ZW"_s, 0);
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n'));
}

TEST(DocProgExportFile, shouldRefuseToRunWithoutAKind)
{
    // Named "docprog", the program has no kind; exit code 2 and an unchanged folder show it gave
    // up before writing.
    const AppFolder app(u"docprog"_s);
    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(app.program(), { exportArgument() });
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
    QStringList expected = kDemoFiles;
    expected << u"docprog"_s;
    expected.sort();
    EXPECT_EQ(app.entries(), expected) << "nothing written";
}

// A stand-in on an X server. Starting a server costs more than most of these tests, so
// each window manager's server serves a whole suite; only the placement, which depends on
// the window manager's frame, runs under both.
class OnX11
{
protected:
    // One server per window manager, started on first use and indexed by the enum's value, serves
    // every test until stopServers.
    static XServer *serverFor(XServer::WindowManager windowManager)
    {
        std::unique_ptr<XServer> &server = servers()[int(windowManager)];
        if (!server)
            server = std::make_unique<XServer>(windowManager);
        return server.get();
    }

    // ASSERT in SetUp's call chain ends the test before its body runs.
    void connect(XServer::WindowManager windowManager)
    {
        m_server = serverFor(windowManager);
        ASSERT_TRUE(m_server->isRunning()) << str(m_server->error());
        m_desktop = X11Desktop::connectTo(m_server->display());
        ASSERT_TRUE(m_desktop);
    }

    // Starts the program on the test's server; a stray one ends by itself after a minute.
    void start(QProcess &program, const AppFolder &app, const QStringList &arguments,
        const QList<std::pair<QString, QString>> &switches = {})
    {
        // The server's environment points the program at that display; the switches are inserted
        // after the lifetime, so a test could override it.
        QProcessEnvironment env = m_server->environment();
        env.insert(u"MB_DOCPROG_LIFETIME_MS"_s, u"60000"_s);
        for (const auto &[name, value] : switches)
            env.insert(name, value);
        program.setProcessEnvironment(env);
        program.start(app.program(), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    // Polls for a window with the kind's title; 0 when none appears within waitUntil's limit.
    WindowHandle waitForWindow(DocumentKind kind)
    {
        WindowHandle window = 0;
        waitUntil([&] { return (window = m_desktop->findWindow(documentTitle(kind))) != 0; });
        return window;
    }

    // Places the window and waits until it is where it was put.
    bool place(WindowHandle window, const QRect &rect)
    {
        // The rectangle is packed into the two message parameters; success needs the message
        // posted and the window at exactly that rectangle within 5 s.
        const DocPlaceParams params = packDocPlace(rect.left(), rect.top(), rect.width(), rect.height());
        return m_desktop->postMessage(window, WM_DOC_PLACE, params.wParam, params.lParam)
            && waitUntil([&] { return m_desktop->windowRect(window) == rect; }, 5000);
    }

    // A function-local static, so main can empty it through stopServers while the QCoreApplication
    // still exists.
    static std::array<std::unique_ptr<XServer>, 2> &servers()
    {
        static std::array<std::unique_ptr<XServer>, 2> all;
        return all;
    }

    XServer *m_server = nullptr;
    std::unique_ptr<X11Desktop> m_desktop;

public:
    static void stopServers() { servers() = {}; }
};

class DocProgPlacement : public OnX11, public ::testing::TestWithParam<XServer::WindowManager>
{
protected:
    // Skips when that window manager's server cannot be run here, before any connection is tried.
    void SetUp() override
    {
        MB_SKIP_WITHOUT_X_SERVER(GetParam());
        connect(GetParam());
    }
};

TEST_P(DocProgPlacement, shouldShowItsWindowMoveWhenToldAndQuitWhenAskedToClose)
{
    const AppFolder app(documentProgram(DocumentKind::PZ));
    QProcess program;
    start(program, app, { embeddedArgument() });
    const WindowHandle pz = waitForWindow(DocumentKind::PZ);
    ASSERT_NE(pz, 0u) << "no window titled PZ";

    // The second rectangle both moves and resizes the window.
    for (const QRect &rect : { QRect(0, 60, 1024, 700), QRect(150, 300, 800, 500) }) {
        // On failure the message shows where the window actually is.
        EXPECT_TRUE(place(pz, rect)) << "at " << m_desktop->windowRect(pz).x() << ','
                                     << m_desktop->windowRect(pz).y() << ' '
                                     << m_desktop->windowRect(pz).width() << 'x'
                                     << m_desktop->windowRect(pz).height();
    }

    // A close message must end the program normally with code 0 and take the window with it.
    ASSERT_TRUE(m_desktop->postMessage(pz, WM_DOC_CLOSE, 0, 0));
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(m_desktop->findWindow(u"PZ"_s), 0u);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DocProgPlacement,
    ::testing::Values(XServer::WindowManager::None, XServer::WindowManager::Openbox),
    [](const ::testing::TestParamInfo<XServer::WindowManager> &p) {
        return std::string(windowManagerName(p.param));
    });

// What does not depend on the window manager, under the one a desktop has.
class DocProgOnX11 : public OnX11, public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips when an Openbox server cannot be run here.
        MB_SKIP_WITHOUT_X_SERVER(XServer::WindowManager::Openbox);
        connect(XServer::WindowManager::Openbox);
    }
};

TEST_F(DocProgOnX11, shouldStayWhenToldToIgnoreTheCloseMessage)
{
    const AppFolder app(documentProgram(DocumentKind::RW));
    QProcess program;
    start(program, app, { embeddedArgument() }, { { u"MB_DOCPROG_IGNORE_CLOSE"_s, u"RW"_s } });
    const WindowHandle rw = waitForWindow(DocumentKind::RW);
    ASSERT_NE(rw, 0u);

    ASSERT_TRUE(m_desktop->postMessage(rw, WM_DOC_CLOSE, 0, 0));
    // Messages are handled in order: once the later placement shows, the close is past.
    EXPECT_TRUE(place(rw, QRect(40, 50, 600, 400)));
    // Still running and still the same window after the close was handled.
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(m_desktop->findWindow(u"RW"_s), rw);
    // Without the kill it would run until its 60 s lifetime.
    program.kill();
    program.waitForFinished();
}

TEST_F(DocProgOnX11, shouldRunWithoutAWindowWhenToldSo)
{
    const AppFolder app(documentProgram(DocumentKind::ZW));
    QProcess program;
    // The environment flag "1" turns the switch on for every kind; the 800 ms argument beats the
    // 60 s lifetime set in the environment.
    start(program, app, { embeddedArgument(), u"--lifetime-ms=800"_s },
        { { u"MB_DOCPROG_NO_WINDOW"_s, u"1"_s } });

    bool windowSeen = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The window is looked for on each poll, so even a brief appearance is caught.
            windowSeen = windowSeen || m_desktop->findWindow(u"ZW"_s) != 0;
            return program.state() == QProcess::NotRunning;
        },
        10000))
        << "it ends when its lifetime is over";
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(DocProgOnX11, shouldOpenItsWindowLateWhenToldSo)
{
    const AppFolder app(documentProgram(DocumentKind::PZ));
    QProcess program;
    // Started before the process, so the elapsed time includes start-up and can only overstate the
    // delay.
    QElapsedTimer sinceStart;
    sinceStart.start();
    start(program, app, { embeddedArgument(), u"--open-delay-ms=1000"_s });

    EXPECT_NE(waitForWindow(DocumentKind::PZ), 0u);
    EXPECT_GE(sinceStart.elapsed(), 1000);
    program.kill();
    program.waitForFinished();
}

// The shell finds the window by its title, but the user sees it only where the shell
// places it; a window nobody places shows itself after a while.
TEST_F(DocProgOnX11, shouldKeepItsWindowOutOfSightUntilItIsPlaced)
{
    const AppFolder app(documentProgram(DocumentKind::RW));
    XView view(m_server->display());
    QProcess program;
    start(program, app, { embeddedArgument() });
    const WindowHandle rw = waitForWindow(DocumentKind::RW);
    ASSERT_NE(rw, 0u);
    // Found by title, but not yet viewable until placed.
    EXPECT_FALSE(view.isViewable(rw)) << "on the screen before it was placed";

    const QRect dock(0, 90, 1280, 560);
    const DocPlaceParams params = packDocPlace(dock.left(), dock.top(), dock.width(), dock.height());
    ASSERT_TRUE(m_desktop->postMessage(rw, WM_DOC_PLACE, params.wParam, params.lParam));
    QRect firstSeen;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!view.isViewable(rw))
                return false;
            // The rectangle is taken on the first poll that sees the window, so a window that
            // appeared elsewhere and then moved would fail the next check.
            firstSeen = m_desktop->windowRect(rw);
            return true;
        },
        5000))
        << "never came into sight";
    EXPECT_EQ(firstSeen, dock) << "first seen at " << firstSeen.x() << ',' << firstSeen.y() << ' '
                               << firstSeen.width() << 'x' << firstSeen.height();

    // A second program that is never placed must show itself, but not before a placement could
    // have come.
    QProcess unplaced;
    const AppFolder other(documentProgram(DocumentKind::ZW));
    start(unplaced, other, { embeddedArgument() });
    const WindowHandle zw = waitForWindow(DocumentKind::ZW);
    ASSERT_NE(zw, 0u);
    QElapsedTimer hidden;
    hidden.start();
    EXPECT_TRUE(waitUntil([&] { return view.isViewable(zw); }, 10000)) << "never showed itself";
    EXPECT_GE(hidden.elapsed(), 1000) << "showed itself before a placement could come";
    for (QProcess *p : { &program, &unplaced }) {
        p->kill();
        p->waitForFinished();
    }
}

TEST_F(DocProgOnX11, shouldKeepItsWindowOpenUntilTheExportFileIsComplete)
{
    const AppFolder app(documentProgram(DocumentKind::RW));
    const QString exportFile = exportFileName(DocumentKind::RW);
    app.write(exportFile, "stary\r\n");
    QProcess program;
    start(program, app, { exportArgument(), u"--export-ms=800"_s });

    ASSERT_NE(waitForWindow(DocumentKind::RW), 0u);
    // While the window is up the old file must still be in place.
    EXPECT_EQ(app.read(exportFile), QByteArray("stary\r\n"));
    // The window must disappear when the export is done; the file is read at once, as the shell
    // would.
    ASSERT_TRUE(waitUntil([&] { return m_desktop->findWindow(u"RW"_s) == 0; }));
    // The shell reads the file as soon as the window is gone.
    const QStringList problems = exportProblems(app.read(exportFile), u"RW"_s, positionsIn(u"dane_rw.tbl"_s));
    EXPECT_TRUE(problems.isEmpty()) << str(problems.join(u'\n'));
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(DocProgOnX11, shouldGiveUpAnExportWhenAskedToCloseAndKeepTheOldFile)
{
    const AppFolder app(documentProgram(DocumentKind::ZW));
    const QString exportFile = exportFileName(DocumentKind::ZW);
    app.write(exportFile, "stary\r\n");
    const QStringList before = app.entries();
    QProcess program;
    start(program, app, { exportArgument(), u"--export-ms=5000"_s });
    const WindowHandle zw = waitForWindow(DocumentKind::ZW);
    ASSERT_NE(zw, 0u);

    // Closing during a 5 s export must end it early with code 3, leave the old file as it was and
    // leave no new file in the folder.
    ASSERT_TRUE(m_desktop->postMessage(zw, WM_DOC_CLOSE, 0, 0));
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 3);
    EXPECT_EQ(m_desktop->findWindow(u"ZW"_s), 0u);
    EXPECT_EQ(app.read(exportFile), QByteArray("stary\r\n"));
    EXPECT_EQ(app.entries(), before);
}

} // namespace

int main(int argc, char **argv)
{
    // QProcess and the X11 connections need an application object to exist for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Stopping the servers here shuts them down while the application object still exists, before
    // main returns.
    OnX11::stopServers();
    return result;
}
