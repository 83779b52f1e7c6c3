/*
 * Starts a private Xvfb display for one test, starts openbox on it when asked, and gives tests the
 * environment that points Qt programs at that display. The constructor starts Xvfb with -displayfd
 * so that the server picks the display number itself. It reads that number from Xvfb's stdout,
 * starts openbox with the matching environment, and then blocks until a probe window of its own is
 * managed. Any failure stores a message in m_error and returns early, and isRunning reports that.
 * The destructor ends openbox before Xvfb: it terminates each one first and kills it if it has not
 * finished after five seconds.
 */
#include "tests/platform/x_server.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

bool XServer::xvfbInstalled()
{
    return !QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty();
}

bool XServer::openboxInstalled()
{
    return !QStandardPaths::findExecutable(u"openbox"_s).isEmpty();
}

// Empty when nothing is missing. Xvfb is checked for every kind, openbox only for Openbox, so
// Openbox with neither tool installed gives "Xvfb, openbox".
QString XServer::missingTools(WindowManager windowManager)
{
    QStringList missing;
    if (!xvfbInstalled())
        missing << u"Xvfb"_s;
    if (windowManager == WindowManager::Openbox && !openboxInstalled())
        missing << u"openbox"_s;
    return missing.join(u", "_s);
}

bool XServer::toolsRequired()
{
    const QByteArray value = qgetenv(kRequireX11TestsVariable);
    // Any non-empty value other than exactly "0" makes the tools required. "1" and "yes" require
    // them, while an unset variable and "0" do not; "00" also requires them, because the
    // comparison is on the raw bytes.
    return !value.isEmpty() && value != "0";
}

const char *windowManagerName(XServer::WindowManager windowManager)
{
    // Every value other than Openbox is named "Bare".
    return windowManager == XServer::WindowManager::Openbox ? "Openbox" : "Bare";
}

XServer::XServer(WindowManager windowManager, int width, int height)
{
    m_xvfb = std::make_unique<QProcess>();
    // -displayfd 1: the server picks a free display and writes its number to stdout.
    m_xvfb->start(u"Xvfb"_s,
        { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"%1x%2x24"_s.arg(width).arg(height), u"-nolisten"_s,
            u"tcp"_s });
    // A missing binary fails here, and errorString says why.
    if (!m_xvfb->waitForStarted(10000)) {
        m_error = u"Xvfb did not start: "_s + m_xvfb->errorString();
        return;
    }
    QByteArray out;
    const QDeadlineTimer deadline(15000);
    // Reads until a newline ends the display number, and gives up after 15 s or once Xvfb has
    // exited. Each wait lasts only 100 ms, so the deadline and the process state are checked
    // often.
    while (!out.contains('\n') && !deadline.hasExpired() && m_xvfb->state() == QProcess::Running) {
        m_xvfb->waitForReadyRead(100);
        out += m_xvfb->readAllStandardOutput();
    }
    bool ok = false;
    // For example, "3\n" trims to 3 and gives display ":3". Empty output makes toInt fail, and the
    // error then carries Xvfb's stderr instead.
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        m_error = u"Xvfb gave no display number: "_s + QString::fromLocal8Bit(m_xvfb->readAllStandardError());
        return;
    }
    m_display = u":%1"_s.arg(number);

    if (windowManager == WindowManager::Openbox) {
        m_windowManager = std::make_unique<QProcess>();
        // environment() reads m_display, so it can only be called once the display number above
        // has been set.
        QProcessEnvironment env = environment();
        m_windowManager->setProcessEnvironment(env);
        // Only stdout is discarded; stderr is kept so that the failure message below can quote it.
        m_windowManager->setStandardOutputFile(QProcess::nullDevice());
        m_windowManager->start(u"openbox"_s, { u"--sm-disable"_s });
        // A started process is not yet a ready window manager; waitForWindowManager checks for a
        // managed window.
        if (!m_windowManager->waitForStarted(10000) || !waitForWindowManager(15000)) {
            m_error = u"openbox did not come up: "_s
                + QString::fromLocal8Bit(m_windowManager->readAllStandardError());
            return;
        }
    }
}

XServer::~XServer()
{
    // The window manager is ended before the server it runs on. Either pointer may be null or
    // already finished when the constructor returned early, and that case is skipped.
    for (QProcess *process : { m_windowManager.get(), m_xvfb.get() }) {
        if (!process || process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        // Five seconds after terminate, then kill followed by a second five-second wait.
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QProcessEnvironment XServer::environment() const
{
    // Starts from this process's environment so that PATH and similar variables pass through.
    // QT_QPA_PLATFORM forces Qt's xcb backend, and removing WAYLAND_DISPLAY leaves DISPLAY as the
    // only display on offer.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    return env;
}

namespace {

// only_if_exists is 0, so the server creates the atom if it is absent. A missing reply gives
// XCB_NONE.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// Asks for at most one 32-bit unit of the value, because only the reply's type matters. The type
// is XCB_NONE when the window lacks the property.
bool hasProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool has = reply && reply->type != XCB_NONE;
    std::free(reply);
    return has;
}

} // namespace

bool XServer::waitForWindowManager(int timeoutMs) const
{
    const QByteArray name = m_display.toLocal8Bit();
    // Opens a connection of its own and closes it before returning. A failed connection object
    // still has to be disconnected.
    xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // The first screen's root; Xvfb is started here with screen 0 only.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A window manager sets WM_STATE on the top-level windows it manages, so its presence on the
    // canary means openbox is handling requests.
    const xcb_atom_t wmState = internAtom(c, "WM_STATE");

    // openbox announces itself before it handles requests, and a window mapped in between
    // stays unmapped. It is ready once it manages a window of ours.
    const xcb_window_t canary = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, canary, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    bool up = false;
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 50 ms, which makes about 300 rounds for a 15000 ms timeout.
    while (!up && !deadline.hasExpired()) {
        // Mapping again is harmless once managed and repeats a request that was missed.
        xcb_map_window(c, canary);
        xcb_flush(c);
        QThread::msleep(50);
        up = hasProperty(c, canary, wmState);
    }
    // The canary is destroyed whether or not openbox came up, and the request is flushed before
    // the connection is dropped.
    xcb_destroy_window(c, canary);
    xcb_flush(c);
    xcb_disconnect(c);
    return up;
}
