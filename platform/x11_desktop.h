#pragma once

#include "platform/desktop.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

// The desktop of an X server, over xcb.
//
// Windows are the client windows that carry a title; under a reparenting window manager
// they are found inside the frames. Rectangles are outer ones (frame included), so what
// windowRect() returns can be handed back to setWindowPos() unchanged. Messages are X
// client messages of our own type, which WindowMessageReceiver turns back into
// (message, wParam, lParam). startProgram() ignores the show mode: on X a program shows
// its windows itself.
class X11Desktop final : public Desktop
{
public:
    // On the running Qt application's X connection when Qt draws on X; otherwise on a
    // connection of its own to $DISPLAY; with no X server at all it finds no windows and
    // takes the work area from Qt's primary screen.
    static std::unique_ptr<X11Desktop> forApplication();
    // On a connection of its own to the given display ("" for $DISPLAY); null when no
    // server answers there.
    static std::unique_ptr<X11Desktop> connectTo(const QString &displayName);
    ~X11Desktop() override;

    bool isConnected() const { return m_connection != nullptr; }

    WindowHandle findWindow(const QString &title) override;
    bool postMessage(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam) override;
    bool setWindowPos(WindowHandle window, WindowHandle insertAfter, const QRect &rect) override;
    QRect windowRect(WindowHandle window) override;
    QRect workArea() override;
    QSize virtualDesktopSize() override;
    bool startProgram(const QString &program, const QStringList &arguments, ShowMode showMode) override;
    bool openDocument(const QString &path) override;
    qint64 now() override;
    void sleep(int milliseconds) override;
    void processEvents() override;

private:
    struct Atoms
    {
        quint32 wmState = 0;
        quint32 netWmName = 0;
        quint32 utf8String = 0;
        quint32 netWorkarea = 0;
        quint32 netCurrentDesktop = 0;
        quint32 netRestackWindow = 0;
        quint32 netSupportingWmCheck = 0;
        quint32 netClientListStacking = 0;
        quint32 netClientList = 0;
        quint32 netFrameExtents = 0;
        quint32 message = 0;
    };
    struct Placement; // where a window and its frame are

    X11Desktop(xcb_connection_t *connection, int screenNumber, bool ownsConnection);
    std::optional<std::vector<quint32>> managedClients(); // top first; none without a window manager
    std::vector<quint32> walkTree(); // top first
    std::optional<Placement> placement(quint32 window);
    bool hasStaticGravity(quint32 window);
    bool restack(quint32 window, quint32 insertAfter, bool reparented);
    QSize nativeDesktopSize();
    // The X server counts in device pixels; the Desktop's callers, Qt's widgets, in the
    // pixels of the screen's scale (QT_SCALE_FACTOR).
    static qreal scale();
    static QRect toLogical(const QRect &native);
    static QRect toNative(const QRect &logical);

    xcb_connection_t *m_connection = nullptr;
    bool m_ownsConnection = false;
    quint32 m_root = 0;
    Atoms m_atoms;
    QElapsedTimer m_clock;
};
