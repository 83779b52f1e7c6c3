#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

struct xcb_connection_t;

// A plain X client for the end-to-end tests: it plays the user (clicks through the XTEST
// extension, closes windows as their close box does) and another program (a window with
// a title of its choice), and reads the screen.
class XClient final
{
public:
    // Null when no server answers on the display or it lacks XTEST.
    static std::unique_ptr<XClient> connect(const QString &display);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    // Moves the pointer there and clicks a button (1 left, 3 right).
    void click(const QPoint &screenPoint, quint8 button = 1);
    void movePointer(const QPoint &screenPoint);
    // Presses and releases the key that types `keysym` (XK_Return, ...) for the window
    // that has the focus; false when no key of the keyboard types it.
    bool pressKey(quint32 keysym);
    // The window that has the keyboard focus, 0 for none.
    quint64 inputFocus();
    // Where the window's client area starts on the screen.
    QPoint clientOrigin(quint64 window);
    // Asks the window to close, as its close box does (WM_DELETE_WINDOW).
    void requestClose(quint64 window);
    // Minimises the window as its minimise button does, and brings it back.
    void iconify(quint64 window);
    void restore(quint64 window);
    // A top-level window of this client, mapped, titled `title`.
    quint64 createWindow(const QString &title, const QRect &rect);
    void destroyWindow(quint64 window);
    // The screen's pixels in `rect`, as the server stores them.
    QByteArray grab(const QRect &rect);

private:
    explicit XClient(xcb_connection_t *connection);
    quint32 atom(const char *name);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
};
