#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A top-level window of the desktop; 0 means none.
using WindowHandle = quint64;

// How a started program is asked to show its first window.
enum class ShowMode : int
{
    Normal = 5,
};

// What the shell needs from the window platform: other programs' top-level windows,
// messages to them, starting programs, and a clock to wait on. The shell is handed a
// Desktop& so the same code runs on the real X desktop and on a simulated one in tests.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // The top-level window whose title is exactly `title`, or 0. Minimised windows count;
    // hidden (withdrawn) ones do not.
    virtual WindowHandle findWindow(const QString &title) = 0;
    // Queues a message for the window and returns at once. False when the window is gone.
    virtual bool postMessage(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam) = 0;
    // Moves and sizes the window to `rect` (its outer rectangle, frame included) and puts it
    // directly below `insertAfter` in the stacking order (0: on top), without activating it.
    virtual bool setWindowPos(WindowHandle window, WindowHandle insertAfter, const QRect &rect) = 0;
    // The window's outer rectangle (the one setWindowPos sets); null when gone. Rectangles
    // and sizes here are in the pixels Qt's widgets count in, which on a scaled screen
    // (QT_SCALE_FACTOR) are larger than the device's.
    virtual QRect windowRect(WindowHandle window) = 0;
    // The desktop less the panels that reserve screen edges.
    virtual QRect workArea() = 0;
    // All monitors together.
    virtual QSize virtualDesktopSize() = 0;

    // Starts `program` (an absolute path) with the arguments as they are; no shell is involved.
    virtual bool startProgram(const QString &program, const QStringList &arguments, ShowMode showMode) = 0;
    // Opens a file with the desktop's default program for it.
    virtual bool openDocument(const QString &path) = 0;

    // Milliseconds on a monotonic clock.
    virtual qint64 now() = 0;
    virtual void sleep(int milliseconds) = 0;
    // Handles everything pending in the application's event queue.
    virtual void processEvents() = 0;

protected:
    Desktop() = default;
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;
};
