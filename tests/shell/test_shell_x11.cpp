// The built shell and the built stand-in document programs in an application folder of
// their own, on a private X server with a window manager: clicked as a user clicks.

#include "data/date_utils.h"
#include "data/elementy.h"
#include "platform/doc_messages.h"
#include "platform/x11_desktop.h"
#include "tests/common/qt_print.h"
#include "tests/platform/wait_until.h"
#include "tests/platform/x_server.h"
#include "tests/platform/x_view.h"
#include "tests/shell/shell_teardown.h"
#include "tests/shell/x_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

const QString kShellTitle = u"mini Brevik"_s;
// Client coordinates of the tool-bar buttons' middles; the menu bar above the tool bar
// is some 20 to 30 pixels high, and the buttons are 47 high from there.
constexpr int kButtonY = 50;
constexpr int kButtonWidth = 77;
constexpr int kUtworzBazeX = 1 + 38;
constexpr int kPzX = 180 + 38;
constexpr int kRwX = 256 + 38;
constexpr int kZwX = 332 + 38;

// The demo application folder: the built programs and the demo documents.
class AppFolder final
{
public:
    AppFolder()
    {
        QStringList programs { u"minibrevik"_s };
        for (const DocumentKind kind : kDocumentKinds)
            programs << documentProgram(kind);
        for (const QString &program : programs)
            EXPECT_TRUE(QFile::copy(QStringLiteral(MB_BIN_DIR) + u'/' + program, path(program)))
                << program.toStdString();
        QProcess lay;
        lay.start(u"bash"_s, { QStringLiteral(MB_DEMO_DIR) + u"/lay_demo.sh"_s, m_dir.path() });
        EXPECT_TRUE(lay.waitForFinished(30000));
        EXPECT_EQ(lay.exitCode(), 0);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

class ShellOnX : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!XServer::missingTools(XServer::WindowManager::Openbox).isEmpty())
            return;
        s_server = new XServer(XServer::WindowManager::Openbox);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        MB_SKIP_WITHOUT_X_SERVER(XServer::WindowManager::Openbox);
        ASSERT_TRUE(s_server && s_server->isRunning()) << (s_server ? s_server->error().toStdString() : "");
        desktop = X11Desktop::connectTo(s_server->display());
        user = XClient::connect(s_server->display());
        ASSERT_TRUE(desktop);
        ASSERT_TRUE(user) << "no XTEST on the server";
    }

    void TearDown() override { endShellAndDocumentPrograms(shell, desktop.get()); }

    bool anyDocumentWindow()
    {
        return std::any_of(kDocumentKinds.begin(), kDocumentKinds.end(),
            [this](DocumentKind kind) { return desktop->findWindow(documentTitle(kind)) != 0; });
    }

    // The environment of a program started from the desktop: no platform chosen for it.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = s_server->environment();
        env.remove(u"QT_QPA_PLATFORM"_s);
        // The base window stores its layout in the user's settings when it closes; the
        // programs under test keep theirs apart from the user's.
        static const QTemporaryDir config;
        env.insert(u"XDG_CONFIG_HOME"_s, config.path());
        return env;
    }

    // With `switches` for the document programs it starts (MB_DOCPROG_...).
    void startShell(const QList<std::pair<QString, QString>> &switches = {})
    {
        QProcessEnvironment env = environment();
        for (const auto &[name, value] : switches)
            env.insert(name, value);
        shell.setProcessEnvironment(env);
        shell.setProcessChannelMode(QProcess::ForwardedChannels);
        shell.start(folder.path(u"minibrevik"_s), {});
        ASSERT_TRUE(shell.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) != 0; }, 20000))
            << "the shell's window never came";
        ASSERT_TRUE(waitUntil([this] { return shellRect() == tallRect(0); }, 5000))
            << "the shell is not tall across the top: " << ::testing::PrintToString(shellRect());
    }

    WindowHandle shellWindow() { return desktop->findWindow(kShellTitle); }
    QRect shellRect() { return desktop->windowRect(shellWindow()); }
    QRect tallRect(int top)
    {
        const QRect area = desktop->workArea();
        return QRect(0, top, area.width(), area.y() + area.height() - top);
    }
    QRect rectOf(const QString &title) { return desktop->windowRect(desktop->findWindow(title)); }
    // The caption of the base window over the export files now in the folder.
    QString baseCaption() const
    {
        TElementy elements;
        elements.WczytajPlik(folder.path(exportFileName(DocumentKind::PZ)));
        elements.DopiszPlik(folder.path(exportFileName(DocumentKind::RW)));
        elements.DopiszPlik(folder.path(exportFileName(DocumentKind::ZW)));
        return u"Baza materiałów PZ, RW, ZW (od %1 do %2)"_s.arg(
            FormatDate(elements.DataMin()), FormatDate(elements.DataMaks()));
    }
    // A point of the shell's client area, on the screen.
    QPoint onShell(int x, int y) { return user->clientOrigin(shellWindow()) + QPoint(x, y); }
    bool shellIsShort() { return shellRect().height() < 150; }

    static XServer *s_server;
    AppFolder folder;
    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<XClient> user;
    QProcess shell;
};

XServer *ShellOnX::s_server = nullptr;

TEST_F(ShellOnX, shouldCloseALeftoverProgramThenLieTallAcrossTheTop)
{
    QProcess leftover;
    leftover.setProcessEnvironment(environment());
    leftover.start(folder.path(documentProgram(DocumentKind::PZ)), { embeddedArgument() });
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(u"PZ"_s) != 0; }, 15000));

    shell.setProcessEnvironment(environment());
    shell.start(folder.path(u"minibrevik"_s), {});
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) != 0; }, 20000));
    EXPECT_EQ(desktop->findWindow(u"PZ"_s), 0u) << "closed before the shell's window came";
    EXPECT_TRUE(waitUntil([&] { return leftover.state() == QProcess::NotRunning; }, 5000)) << "pz has ended";
    EXPECT_TRUE(waitUntil([this] { return shellRect() == tallRect(0); }, 5000))
        << ::testing::PrintToString(shellRect());
}

TEST_F(ShellOnX, shouldDockPzDirectlyBelowAndFollowTheShell)
{
    startShell();
    user->click(onShell(kPzX, kButtonY));
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(u"PZ"_s) != 0; }, 15000)) << "pz did not start";

    // The shell shrinks to menu and tool bar; PZ lies right under it, full width.
    const auto docked = [this] {
        const QRect shellNow = shellRect();
        const QRect pz = rectOf(u"PZ"_s);
        return shellIsShort() && pz.top() == shellNow.bottom() + 1 && pz.left() == shellNow.left()
            && pz.width() == shellNow.width();
    };
    EXPECT_TRUE(waitUntil(docked, 5000))
        << ::testing::PrintToString(shellRect()) << " " << ::testing::PrintToString(rectOf(u"PZ"_s));
    EXPECT_EQ(shellRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(shellRect().width(), desktop->workArea().width());

    // The user moves the shell down: PZ follows.
    const QRect moved = shellRect().translated(0, 120);
    desktop->setWindowPos(shellWindow(), 0, moved);
    EXPECT_TRUE(waitUntil([&] { return shellRect().top() == 120 && docked(); }, 5000))
        << ::testing::PrintToString(shellRect()) << " " << ::testing::PrintToString(rectOf(u"PZ"_s));

    // Pressed again: PZ closes and the shell reaches down to the work area's bottom.
    user->click(onShell(kPzX, kButtonY));
    EXPECT_TRUE(waitUntil([this] { return desktop->findWindow(u"PZ"_s) == 0; }, 10000));
    EXPECT_TRUE(waitUntil([this] { return shellRect() == tallRect(120); }, 5000))
        << ::testing::PrintToString(shellRect());
}

TEST_F(ShellOnX, shouldParkPzBelowTheDesktopWhileTheShellIsMinimised)
{
    startShell();
    user->click(onShell(kPzX, kButtonY));
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(u"PZ"_s) != 0; }, 15000));
    const auto docked
        = [this] { return shellIsShort() && rectOf(u"PZ"_s).top() == shellRect().bottom() + 1; };
    ASSERT_TRUE(waitUntil(docked, 5000));

    // Asked to go to the desktop's bottom edge; the window manager keeps a strip of a
    // window on the screen, so it stops a little short of it.
    user->iconify(shellWindow());
    const int screenBottom = desktop->virtualDesktopSize().height();
    EXPECT_TRUE(waitUntil([&] { return rectOf(u"PZ"_s).top() > screenBottom - 100; }, 5000))
        << ::testing::PrintToString(rectOf(u"PZ"_s));

    user->restore(shellWindow());
    EXPECT_TRUE(waitUntil(docked, 5000)) << ::testing::PrintToString(rectOf(u"PZ"_s));
}

TEST_F(ShellOnX, shouldShrinkWithTheButtonDownForAnotherProgramsRwWindow)
{
    startShell();
    user->movePointer(QPoint(640, 900)); // no hover look on the buttons
    // Inside the buttons whatever the menu bar's height.
    const auto buttonArea = [this](int left) { return QRect(onShell(left + 8, 30), QSize(60, 20)); };
    // A look that no longer changes: a busy machine may still be drawing the start.
    const auto steadyLook = [&](int left) {
        QByteArray look = user->grab(buttonArea(left));
        for (int tries = 0; tries < 20; ++tries) {
            QThread::msleep(150);
            QByteArray again = user->grab(buttonArea(left));
            if (again == look)
                break;
            look = std::move(again);
        }
        return look;
    };
    const QByteArray rwUp = steadyLook(256);
    const QByteArray pzUp = steadyLook(180);
    ASSERT_FALSE(rwUp.isEmpty());

    const quint64 foreign = user->createWindow(u"RW"_s, QRect(300, 400, 200, 100));
    EXPECT_TRUE(waitUntil([this] { return shellIsShort(); }, 5000)) << ::testing::PrintToString(shellRect());
    EXPECT_TRUE(waitUntil([&] { return user->grab(buttonArea(256)) != rwUp; }, 2000))
        << "RW does not look down";
    EXPECT_TRUE(waitUntil([&] { return user->grab(buttonArea(180)) == pzUp; }, 2000)) << "PZ stays up";

    user->destroyWindow(foreign);
    EXPECT_TRUE(waitUntil([this] { return shellRect() == tallRect(0); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return user->grab(buttonArea(256)) == rwUp; }, 2000)) << "RW is up again";
}

TEST_F(ShellOnX, shouldExportAllThreeKindsAndOpenTheMaterialBase)
{
    startShell();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    user->click(onShell(kUtworzBazeX, kButtonY));

    // The shell hides while the base window is open in its place.
    ASSERT_TRUE(waitUntil([this] { return shellWindow() == 0; }, 30000)) << "the base window did not open";
    for (const DocumentKind kind : kDocumentKinds) {
        const QString name = exportFileName(kind);
        const QFileInfo file(folder.path(name));
        EXPECT_TRUE(file.isFile()) << name.toStdString();
        EXPECT_GE(file.lastModified(), before) << name.toStdString() << " was not exported now";
    }
    // The window's caption carries the date range of the demo documents.
    const QString caption = baseCaption();
    ASSERT_TRUE(waitUntil([&] { return desktop->findWindow(caption) != 0; }, 10000)) << caption.toStdString();
    const WindowHandle base = desktop->findWindow(caption);
    // It takes the shell's place once the window manager has framed it.
    const bool placed = waitUntil(
        [&] {
            const QRect r = desktop->windowRect(base);
            return r.topLeft() == QPoint(0, 0) && r.width() == desktop->workArea().width();
        },
        5000);
    EXPECT_TRUE(placed) << "outer rect " << desktop->windowRect(base).x() << ','
                        << desktop->windowRect(base).y() << ' ' << desktop->windowRect(base).width()
                        << " in a work area " << desktop->workArea().width() << " wide";

    // Closing it brings the shell back, with no document program left.
    user->requestClose(base);
    EXPECT_TRUE(waitUntil([this] { return shellWindow() != 0; }, 10000));
    EXPECT_FALSE(anyDocumentWindow());
}

// A box shown from the material base window while the shell is hidden (the table was
// exported and no program opens it), answered with a real Enter: the program goes on and
// the base window is still there, with the clerk's work.
TEST_F(ShellOnX, shouldGoOnAfterAnOkOnABoxOfTheBaseWindow)
{
    const QTemporaryDir noPrograms; // nothing on the path opens the exported table
    shell.setWorkingDirectory(folder.path(QString()));
    startShell({ { u"PATH"_s, noPrograms.path() } });
    user->click(onShell(kUtworzBazeX, kButtonY));
    ASSERT_TRUE(waitUntil([this] { return shellWindow() == 0; }, 30000)) << "the base window did not open";
    const QString caption = baseCaption();
    ASSERT_TRUE(waitUntil([&] { return desktop->findWindow(caption) != 0; }, 10000)) << caption.toStdString();
    const WindowHandle base = desktop->findWindow(caption);
    ASSERT_TRUE(waitUntil([&] { return desktop->windowRect(base).topLeft() == QPoint(0, 0); }, 5000));

    // The grid's menu, "Eksportuj tabelę...", the offered name taken with Enter.
    user->click(user->clientOrigin(base) + QPoint(400, 200), 3);
    QThread::msleep(500);
    constexpr quint32 kDown = 0xff54;
    constexpr quint32 kReturn = 0xff0d;
    user->pressKey(kDown);
    user->pressKey(kDown);
    user->pressKey(kReturn);
    const QString exported = folder.path(u"%1.slk"_s.arg(caption).replace(u':', u'-'));
    QThread::msleep(1500);
    user->pressKey(kReturn);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(exported); }, 10000)) << exported.toStdString();

    // The box says where the table is; the shell is hidden, so its caption is the box's.
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) != 0; }, 10000)) << "no box";
    QThread::msleep(300);
    user->pressKey(kReturn);
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(kShellTitle) == 0; }, 5000))
        << "the box stayed";

    QThread::msleep(1000);
    EXPECT_EQ(shell.state(), QProcess::Running) << "the program ended with the box";
    EXPECT_NE(desktop->findWindow(caption), 0u) << "the base window is gone";

    // The base window closes as ever, the shell comes back, and its close box ends it.
    user->requestClose(desktop->findWindow(caption));
    ASSERT_TRUE(waitUntil([this] { return shellWindow() != 0; }, 10000));
    user->requestClose(shellWindow());
    EXPECT_TRUE(waitUntil([this] { return shell.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(shell.exitCode(), 0);
}

// Switching PZ -> RW -> ZW watched as closely as the X server lets a client look: in no
// look is a document window on the screen anywhere but docked under the shell.
TEST_F(ShellOnX, shouldShowEachNewDocumentWindowOnlyWhereItIsDocked)
{
    startShell();
    XView view(s_server->display());
    ASSERT_TRUE(view.isConnected());
    user->click(onShell(kPzX, kButtonY));
    const auto dockedAlone = [this, &view](DocumentKind kind) {
        const WindowHandle window = desktop->findWindow(documentTitle(kind));
        const QRect rect = desktop->windowRect(window);
        const QRect shellNow = shellRect();
        return window && view.isViewable(window) && shellIsShort() && rect.top() == shellNow.bottom() + 1
            && rect.left() == shellNow.left() && rect.width() == shellNow.width()
            && std::count_if(kDocumentKinds.begin(), kDocumentKinds.end(),
                   [this](DocumentKind other) { return desktop->findWindow(documentTitle(other)) != 0; })
            == 1;
    };
    ASSERT_TRUE(waitUntil([&] { return dockedAlone(DocumentKind::PZ); }, 15000));

    for (const auto &[kind, buttonX] : { std::pair { DocumentKind::RW, kRwX }, { DocumentKind::ZW, kZwX } }) {
        SCOPED_TRACE(documentTitle(kind).toStdString());
        user->click(onShell(buttonX, kButtonY));
        QStringList seenUndocked;
        int looks = 0;
        const QDeadlineTimer deadline(15000);
        while (!dockedAlone(kind) && !deadline.hasExpired()) {
            ++looks;
            const QRect shellNow = shellRect();
            if (!shellIsShort())
                seenUndocked << u"the shell at its full height"_s;
            for (const DocumentKind shown : kDocumentKinds) {
                const WindowHandle window = desktop->findWindow(documentTitle(shown));
                if (!window || !view.isViewable(window))
                    continue;
                const QRect rect = desktop->windowRect(window);
                const bool docked = rect.top() == shellNow.bottom() + 1 && rect.left() == shellNow.left()
                    && rect.width() == shellNow.width();
                // A null rectangle: the window went between the two looks.
                if (!docked && !rect.isNull())
                    seenUndocked << u"%1 at %2,%3 %4x%5 under a shell at %6,%7 %8x%9"_s
                                        .arg(documentTitle(shown))
                                        .arg(rect.x())
                                        .arg(rect.y())
                                        .arg(rect.width())
                                        .arg(rect.height())
                                        .arg(shellNow.x())
                                        .arg(shellNow.y())
                                        .arg(shellNow.width())
                                        .arg(shellNow.height());
            }
            QThread::msleep(2);
        }
        EXPECT_TRUE(dockedAlone(kind)) << "never docked";
        EXPECT_GT(looks, 10) << "too few looks to tell";
        EXPECT_TRUE(seenUndocked.isEmpty()) << seenUndocked.size() << " of " << looks
                                            << " looks, first: " << seenUndocked.first().toStdString();
    }
}

// Leaving the shell while "Utwórz bazę" waits for slow exports: the exporting programs are
// gone at once, their old files stay, the shell ends and opens no base.
TEST_F(ShellOnX, shouldEndTheExportsAtOnceWhenLeftDuringUtworzBaze)
{
    const struct
    {
        const char *how;
        std::function<void()> leave;
    } ways[] = {
        { "Wyjście",
            [this] {
                user->click(QPoint(shellRect().right() - kButtonWidth / 2, onShell(0, kButtonY).y()));
            } },
        { "the close box", [this] { user->requestClose(shellWindow()); } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        for (const DocumentKind kind : kDocumentKinds) {
            QFile old(folder.path(exportFileName(kind)));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stary\r\n");
        }
        startShell({ { u"MB_DOCPROG_EXPORT_MS"_s, u"60000"_s } });
        user->click(onShell(kUtworzBazeX, kButtonY));
        const auto allExporting = [this] {
            return std::all_of(kDocumentKinds.begin(), kDocumentKinds.end(),
                [this](DocumentKind kind) { return desktop->findWindow(documentTitle(kind)) != 0; });
        };
        ASSERT_TRUE(waitUntil(allExporting, 15000)) << "the exports did not start";

        way.leave();

        QElapsedTimer gone;
        gone.start();
        EXPECT_TRUE(waitUntil([this] { return !anyDocumentWindow(); }, 10000));
        EXPECT_LT(gone.elapsed(), 1500) << "the export windows stayed";
        EXPECT_TRUE(waitUntil([this] { return shell.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(shell.exitCode(), 0);
        for (const DocumentKind kind : kDocumentKinds) {
            QFile old(folder.path(exportFileName(kind)));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("stary\r\n")) << "an export given up keeps the old file";
        }
    }
}

TEST_F(ShellOnX, shouldCloseTheDockedProgramWhenTheShellEnds)
{
    startShell();
    user->click(onShell(kPzX, kButtonY));
    ASSERT_TRUE(waitUntil([this] { return desktop->findWindow(u"PZ"_s) != 0; }, 15000));
    user->requestClose(shellWindow());
    EXPECT_TRUE(waitUntil([this] { return shell.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(desktop->findWindow(u"PZ"_s), 0u);
}

TEST(ShellWithoutDisplay, shouldSaySoAndEnd)
{
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s })
        env.remove(name);
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral(MB_BIN_DIR) + u"/minibrevik"_s, {});
    ASSERT_TRUE(shell.waitForFinished(15000));
    EXPECT_EQ(shell.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_TRUE(err.contains(u"brak ekranu"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"no display"_s)) << err.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
