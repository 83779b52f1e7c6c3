/*
 * Exercises X11Desktop against a private X server, each parameterised test running once with no
 * window manager and once under Openbox. Tests start window_probe child processes; Probe reads the
 * lines they print on stdout ("ready", "message", "frame") to see what reached the window. XcbView
 * opens a second xcb connection, so stacking, WM_STATE and frame extents are checked without going
 * through the desktop under test. The server, window manager and probes all run asynchronously, so
 * nearly every check polls through waitUntil. The tests' own Qt application defaults to the
 * offscreen platform, so it never needs the X server itself.
 */
#include "platform/doc_messages.h"
#include "platform/sleep_pumped.h"
#include "platform/window_message_receiver.h"
#include "platform/x11_desktop.h"
#include "tests/platform/wait_until.h"
#include "tests/platform/x_server.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A window_probe process on the test's X server.
class Probe final
{
public:
    Probe(const XServer &server, const QString &title)
    {
        // The probe gets the environment the server object supplies, which is how it reaches this
        // test's server rather than any other display.
        m_process.setProcessEnvironment(server.environment());
        m_process.start(QStringLiteral(MB_WINDOW_PROBE), { title });
    }
    ~Probe()
    {
        // The probe is killed only if it is still running. Waiting up to 5 s lets it be reaped
        // before m_process is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    // The rest of the next line that starts with `prefix`.
    std::optional<QByteArray> nextLine(const QByteArray &prefix, int timeoutMs = 10000)
    {
        // Lines that don't match are read and dropped, so a later call cannot see them. For
        // example, "message 2004 0 0" is skipped while waiting for "frame ". The result is nullopt
        // on timeout, or when the probe exits with no matching line left.
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line.mid(prefix.size());
            }
            // The exit check comes after the buffer is drained, so a line printed just before the
            // probe exits is still returned.
            if (m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            // Blocks for at most 50 ms, then loops back to recheck the deadline and the buffer.
            m_process.waitForReadyRead(50);
        }
        return std::nullopt;
    }

    WindowHandle waitReady()
    {
        const auto id = nextLine("ready ");
        // Gives 0 when no "ready" line arrives and, through toULongLong, when the id text does not
        // parse.
        return id ? id->toULongLong() : 0;
    }

    bool waitFinished() { return m_process.waitForFinished(10000); }

private:
    QProcess m_process;
};

// The test's own view of the server, beside the desktop under test.
class XcbView final
{
public:
    explicit XcbView(const QString &display)
        : m_c(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        // Uses the root window of the first screen in the connection setup.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~XcbView() { xcb_disconnect(m_c); }
    XcbView(const XcbView &) = delete;
    XcbView &operator=(const XcbView &) = delete;

    xcb_atom_t atom(const char *name)
    {
        // Passing only_if_exists as 0 creates the atom if the server lacks it. The reply is
        // malloc'd by xcb, hence std::free.
        xcb_intern_atom_reply_t *r
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }

    // The child of the root that holds the window (its frame under a window manager).
    xcb_window_t topLevelOf(xcb_window_t window)
    {
        // Walks up at most 8 parents. The result is XCB_NONE if a query fails or the root is not
        // reached. Under Openbox, client → frame → root yields the frame; with no window manager
        // the client's parent is already the root, so the client itself is returned.
        for (int i = 0; i < 8; ++i) {
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
            if (!tree)
                return XCB_NONE;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == m_root)
                return window;
            window = parent;
        }
        return XCB_NONE;
    }

    // Position in the stacking order of the root's children, bottom 0; -1 when not there.
    int stackIndex(xcb_window_t window)
    {
        const xcb_window_t top = topLevelOf(window);
        // The X protocol lists a window's children bottom-most first, so the array position is the
        // stacking position. A window not found, including XCB_NONE from topLevelOf, leaves index
        // at -1.
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        int index = -1;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == top)
                index = i;
        }
        std::free(tree);
        return index;
    }

    quint32 wmState(xcb_window_t window)
    {
        const xcb_atom_t state = atom("WM_STATE");
        // Reads up to two 32-bit units, of which the first is the state. 0xFFFFFFFF stands for "no
        // usable property" and cannot be mistaken for a real ICCCM state such as 3 (Iconic).
        xcb_get_property_reply_t *r
            = xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, state, state, 0, 2), nullptr);
        quint32 value = 0xFFFFFFFF;
        if (r && xcb_get_property_value_length(r) >= 4)
            value = *static_cast<const quint32 *>(xcb_get_property_value(r));
        std::free(r);
        return value;
    }

    bool hasFrameExtents(xcb_window_t window)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(m_c,
            xcb_get_property(m_c, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        // Exactly 16 bytes means all four CARDINALs (left, right, top, bottom) are present.
        const bool has = r && xcb_get_property_value_length(r) == 16;
        std::free(r);
        return has;
    }

    // A panel along the top edge that reserves `height` pixels, as desktop panels do.
    void addTopPanel(int width, int height)
    {
        // The panel belongs to this connection, so it lasts only as long as this XcbView.
        const xcb_window_t panel = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, panel, m_root, 0, 0, uint16_t(width), uint16_t(height),
            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, panel, type, XCB_ATOM_ATOM, 32, 1, &dock);
        // left, right, top, bottom, then start and end of each edge's span.
        const quint32 strut[12] = { 0, 0, quint32(height), 0, 0, 0, 0, 0, 0, quint32(width - 1), 0, 0 };
        // With 1280×40 this reserves 40 rows across x 0..1279, which a window manager turns into a
        // work area of (0, 40, 1280, 984).
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT_PARTIAL"),
            XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_map_window(m_c, panel);
        // Sends the queued requests; nothing is waited for.
        xcb_flush(m_c);
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_NONE;
};

class X11DesktopTest : public ::testing::TestWithParam<XServer::WindowManager>
{
protected:
    void SetUp() override
    {
        MB_SKIP_WITHOUT_X_SERVER(GetParam());
        m_server = std::make_unique<XServer>(GetParam());
        // An ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(m_server->isRunning()) << m_server->error().toStdString();
        m_desktop = X11Desktop::connectTo(m_server->display());
        ASSERT_TRUE(m_desktop && m_desktop->isConnected());
    }

    // Only Openbox counts as managed; the other parameter runs the bare server.
    bool managed() const { return GetParam() == XServer::WindowManager::Openbox; }

    // Starts a probe and waits until the desktop finds its window by the title.
    std::unique_ptr<Probe> openProbe(const QString &title, WindowHandle *handle)
    {
        // On failure *handle stays 0 and the failures are recorded as non-fatal.
        auto probe = std::make_unique<Probe>(*m_server, title);
        *handle = probe->waitReady();
        EXPECT_NE(*handle, 0u) << "probe " << title.toStdString() << " did not start";
        // Waits until the lookup by title gives exactly the id the probe reported, not just any
        // window.
        EXPECT_TRUE(waitUntil([&] { return m_desktop->findWindow(title) == *handle; }))
            << "window " << title.toStdString() << " not found";
        if (managed()) {
            // Settled once the window manager has put its frame around it.
            XcbView view(m_server->display());
            // Each call opens a fresh XcbView and waits for _NET_FRAME_EXTENTS, the sign that
            // Openbox has framed the window.
            EXPECT_TRUE(waitUntil([&] { return view.hasFrameExtents(xcb_window_t(*handle)); }));
        }
        return probe;
    }

    std::unique_ptr<XServer> m_server;
    std::unique_ptr<X11Desktop> m_desktop;
};

TEST_P(X11DesktopTest, shouldFindAWindowByItsExactTitleOnly)
{
    WindowHandle pz = 0;
    WindowHandle pzx = 0;
    WindowHandle polish = 0;
    const auto first = openProbe(u"PZ"_s, &pz);
    const auto second = openProbe(u"PZX"_s, &pzx);
    // Opening this probe also shows that a non-ASCII title is found, since openProbe checks the
    // lookup.
    const auto third = openProbe(u"Żółta łódź – ĄĘ"_s, &polish);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_NE(pz, pzx);
    // Near misses: a prefix, other case, padding on either side, part of the Polish title, and ZW,
    // which no probe has opened here. Each must give 0.
    for (const QString &near : { u"P"_s, u"pz"_s, u"PZ "_s, u" PZ"_s, u"Żółta"_s, u"ZW"_s })
        EXPECT_EQ(m_desktop->findWindow(near), 0u) << near.toStdString();
    EXPECT_EQ(m_desktop->findWindow(QString()), 0u);
}

TEST_P(X11DesktopTest, shouldNotFindAHiddenWindowButFindItAgainWhenShown)
{
    WindowHandle rw = 0;
    const auto probe = openProbe(u"RW"_s, &rw);
    ASSERT_FALSE(HasFatalFailure());

    // Per the probe's protocol, 2002 hides the window and 2003 shows it again.
    ASSERT_TRUE(m_desktop->postMessage(rw, 2002, 0, 0));
    EXPECT_TRUE(waitUntil([&] { return m_desktop->findWindow(u"RW"_s) == 0; }));

    ASSERT_TRUE(m_desktop->postMessage(rw, 2003, 0, 0));
    EXPECT_TRUE(waitUntil([&] { return m_desktop->findWindow(u"RW"_s) == rw; }));
}

TEST_P(X11DesktopTest, shouldDeliverTheThreeNumbersOfAMessage)
{
    WindowHandle zw = 0;
    const auto probe = openProbe(u"ZW"_s, &zw);
    ASSERT_FALSE(HasFatalFailure());

    // Covers packed placement values, all-ones and sign-bit words that must pass unchanged, and a
    // bare number with zero parameters.
    const DocPlaceParams place = packDocPlace(-1280, -20, 1280, 700);
    const struct
    {
        quint32 message, wParam, lParam;
    } sent[] = { { WM_DOC_PLACE, place.wParam, place.lParam }, { WM_DOC_PLACE, 0xFFFFFFFFu, 0x80000000u },
        { 7, 0, 0 } };
    for (const auto &m : sent)
        ASSERT_TRUE(m_desktop->postMessage(zw, m.message, m.wParam, m.lParam));
    // The probe prints one "message" line per delivery, so the loop expects the messages in the
    // order they were posted.
    for (const auto &m : sent) {
        const auto got = probe->nextLine("message ");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->toStdString(),
            QByteArray(QByteArray::number(m.message) + ' ' + QByteArray::number(m.wParam) + ' '
                + QByteArray::number(m.lParam))
                .toStdString());
    }

    ASSERT_TRUE(m_desktop->postMessage(zw, WM_DOC_CLOSE, 0, 0));
    EXPECT_TRUE(probe->waitFinished());
    EXPECT_TRUE(waitUntil([&] { return m_desktop->findWindow(u"ZW"_s) == 0; }));
    // Once the probe has exited, posting to its old handle must fail. Handle 0 is rejected as
    // well.
    EXPECT_FALSE(m_desktop->postMessage(zw, WM_DOC_CLOSE, 0, 0)) << "the window is gone";
    EXPECT_FALSE(m_desktop->postMessage(0, WM_DOC_CLOSE, 0, 0));
}

TEST_P(X11DesktopTest, shouldPlaceAWindowByItsOuterRectangle)
{
    WindowHandle pz = 0;
    const auto probe = openProbe(u"PZ"_s, &pz);
    ASSERT_FALSE(HasFatalFailure());

    for (const QRect &rect :
        { QRect(100, 150, 640, 400), QRect(0, 60, 1280, 700), QRect(37, 500, 333, 222) }) {
        ASSERT_TRUE(m_desktop->setWindowPos(pz, 0, rect));
        EXPECT_TRUE(waitUntil([&] { return m_desktop->windowRect(pz) == rect; }, 5000))
            << "asked " << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height()
            << ", got " << m_desktop->windowRect(pz).x() << ',' << m_desktop->windowRect(pz).y() << ' '
            << m_desktop->windowRect(pz).width() << 'x' << m_desktop->windowRect(pz).height();

        // The program's own idea of its outer rectangle agrees, once its events are in.
        QRect frame;
        EXPECT_TRUE(waitUntil(
            [&] {
                // 2004 is re-posted on every poll because Qt's frameGeometry may lag behind the
                // server. nextLine skips the "message 2004 0 0" echo that comes before "frame ".
                m_desktop->postMessage(pz, 2004, 0, 0);
                const auto line = probe->nextLine("frame ", 2000);
                const QList<QByteArray> v = line ? line->split(' ') : QList<QByteArray>();
                frame
                    = v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
                return frame == rect;
            },
            5000))
            << "Qt sees " << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
    }
    EXPECT_FALSE(m_desktop->setWindowPos(0, 0, QRect(0, 0, 10, 10)));
    EXPECT_TRUE(m_desktop->windowRect(0).isNull());
}

TEST_P(X11DesktopTest, shouldPutAWindowDirectlyBelowTheOneItGoesAfter)
{
    WindowHandle a = 0;
    WindowHandle b = 0;
    const auto probeA = openProbe(u"A"_s, &a);
    const auto probeB = openProbe(u"B"_s, &b);
    ASSERT_FALSE(HasFatalFailure());
    XcbView view(m_server->display());

    // Stack index 0 is the bottom, so "directly below a" means b's index is lower than a's. The >=
    // 0 test rules out -1, which would pass trivially.
    ASSERT_TRUE(m_desktop->setWindowPos(b, a, QRect(50, 50, 400, 300)));
    EXPECT_TRUE(
        waitUntil([&] { return view.stackIndex(b) >= 0 && view.stackIndex(b) < view.stackIndex(a); }));

    ASSERT_TRUE(m_desktop->setWindowPos(a, b, QRect(60, 60, 400, 300)));
    EXPECT_TRUE(
        waitUntil([&] { return view.stackIndex(a) >= 0 && view.stackIndex(a) < view.stackIndex(b); }));

    ASSERT_TRUE(m_desktop->setWindowPos(a, 0, QRect(70, 70, 400, 300)));
    // With 0 as the window to go after, a is raised above b.
    EXPECT_TRUE(waitUntil([&] { return view.stackIndex(a) > view.stackIndex(b); })) << "0 puts it on top";
    EXPECT_TRUE(waitUntil([&] { return m_desktop->windowRect(a) == QRect(70, 70, 400, 300); }))
        << "the move was not dropped with the restacking";
}

TEST_P(X11DesktopTest, shouldGiveTheWorkAreaLessThePanelsAndTheWholeDesktopSize)
{
    // The server's screen is expected to be 1280×1024 with nothing reserved.
    EXPECT_EQ(m_desktop->virtualDesktopSize(), QSize(1280, 1024));
    EXPECT_EQ(m_desktop->workArea(), QRect(0, 0, 1280, 1024));

    XcbView view(m_server->display());
    view.addTopPanel(1280, 40);
    if (managed()) {
        EXPECT_TRUE(waitUntil([&] { return m_desktop->workArea() == QRect(0, 40, 1280, 984); }))
            << "on " << m_server->display().toStdString() << ": " << m_desktop->workArea().y() << ' '
            << m_desktop->workArea().height();
    } else {
        // Nobody reserves screen edges without a window manager.
        QThread::msleep(200);
        EXPECT_EQ(m_desktop->workArea(), QRect(0, 0, 1280, 1024));
    }
    EXPECT_EQ(m_desktop->virtualDesktopSize(), QSize(1280, 1024));
}

TEST_P(X11DesktopTest, shouldStartAProgramThatShowsItsWindow)
{
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    // The started program inherits DISPLAY from this process, so it is pointed at the test server
    // only for the call, then restored.
    qputenv("DISPLAY", m_server->display().toLocal8Bit());
    const bool started = m_desktop->startProgram(
        QStringLiteral(MB_WINDOW_PROBE), { u"Uruchomiony program"_s }, ShowMode::Normal);
    qputenv("DISPLAY", oldDisplay);
    ASSERT_TRUE(started);

    WindowHandle window = 0;
    // The found handle is kept from inside the condition, for the close message that follows.
    EXPECT_TRUE(waitUntil([&] { return (window = m_desktop->findWindow(u"Uruchomiony program"_s)) != 0; }));
    m_desktop->postMessage(window, WM_DOC_CLOSE, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return m_desktop->findWindow(u"Uruchomiony program"_s) == 0; }));

    // A program that cannot be started must give false.
    EXPECT_FALSE(m_desktop->startProgram(u"/nonexistent/pz"_s, { u"embedded"_s }, ShowMode::Normal));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11DesktopTest,
    ::testing::Values(XServer::WindowManager::None, XServer::WindowManager::Openbox),
    [](const ::testing::TestParamInfo<XServer::WindowManager> &p) {
        // Names each instance after its window manager, as the test filters elsewhere refer to
        // them.
        return std::string(windowManagerName(p.param));
    });

// The shell places windows with Qt's sizes: on a screen scaled by QT_SCALE_FACTOR (CTest
// runs this once more at 2) the desktop answers in the scaled pixels, not the server's.
TEST(X11DesktopScaled, shouldCountInThePixelsOfTheScaledScreen)
{
    MB_SKIP_WITHOUT_X_SERVER(XServer::WindowManager::None);
    XServer server(XServer::WindowManager::None);
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const auto desktop = X11Desktop::connectTo(server.display());
    ASSERT_TRUE(desktop);
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    // At scale 2 this gives 640×512; at 1 it stays 1280×1024.
    const QSize scaled = (QSizeF(1280, 1024) / scale).toSize();
    EXPECT_EQ(desktop->virtualDesktopSize(), scaled) << "scale " << scale;
    EXPECT_EQ(desktop->workArea(), QRect(QPoint(0, 0), scaled)) << "scale " << scale;
}

TEST(X11DesktopUnderWindowManager, shouldStillFindAMinimisedWindow)
{
    MB_SKIP_WITHOUT_X_SERVER(XServer::WindowManager::Openbox);
    XServer server(XServer::WindowManager::Openbox);
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const auto desktop = X11Desktop::connectTo(server.display());
    ASSERT_TRUE(desktop);
    Probe probe(server, u"PZ"_s);
    const WindowHandle pz = probe.waitReady();
    ASSERT_TRUE(waitUntil([&] { return desktop->findWindow(u"PZ"_s) == pz; }));

    // 2001 makes the probe minimise itself. WM_STATE is then read over a separate connection until
    // it shows Iconic.
    ASSERT_TRUE(desktop->postMessage(pz, 2001, 0, 0));
    XcbView view(server.display());
    constexpr quint32 kIconic = 3;
    ASSERT_TRUE(waitUntil([&] { return view.wmState(xcb_window_t(pz)) == kIconic; }));

    // Unlike a hidden window, a minimised one must still be found by its title.
    EXPECT_EQ(desktop->findWindow(u"PZ"_s), pz);
}

TEST(X11DesktopWithoutServer, shouldFindNothingAndStillAnswerUnderTheOffscreenPlatform)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"offscreen"_s);
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    // Without DISPLAY, forApplication cannot reach an X server.
    qunsetenv("DISPLAY");
    const auto desktop = X11Desktop::forApplication();
    qputenv("DISPLAY", oldDisplay);
    // DISPLAY is unset again when it was empty or missing before, because qputenv would leave it
    // set to an empty value.
    if (oldDisplay.isEmpty())
        qunsetenv("DISPLAY");

    ASSERT_TRUE(desktop);
    EXPECT_FALSE(desktop->isConnected());
    EXPECT_EQ(desktop->findWindow(u"PZ"_s), 0u);
    EXPECT_FALSE(desktop->postMessage(1, WM_DOC_CLOSE, 0, 0));
    EXPECT_FALSE(desktop->workArea().isEmpty()) << "taken from Qt's screen";
    EXPECT_FALSE(desktop->virtualDesktopSize().isEmpty());

    // A receiver made without a connection reports that it is not listening.
    const WindowMessageReceiver receiver([](quint32, quint32, quint32) {});
    EXPECT_FALSE(receiver.isListening());
}

TEST(X11DesktopWithoutServer, shouldRunTheEventLoopWhileSleepingPumped)
{
    const auto desktop = X11Desktop::forApplication();
    bool fired = false;
    // The timer is due at 30 ms, well inside the 100 ms wait, so it fires only if the wait runs
    // the event loop.
    QTimer::singleShot(30, qApp, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();

    SleepPumped(*desktop, 100);

    EXPECT_TRUE(fired) << "a timer due during the wait has run";
    // 100 ms is expected to take at least six 20 ms slices, so at least 120 ms.
    EXPECT_GE(clock.elapsed(), 6 * 20) << "six slices of 20 ms";
}

} // namespace

int main(int argc, char **argv)
{
    // A platform named in the environment is kept; otherwise offscreen is used, so the test binary
    // needs no display of its own.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // The application exists before any test runs, so qApp, screens and processEvents are
    // available to every test.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
