// A window for the X11 tests: shows a top-level window with the title it is given and
// reports on stdout what reaches it, so a test can see the other side of the desktop.
//
//   window_probe <title>
// prints "ready <window id>" once shown, "message <number> <wParam> <lParam>" for every
// message, and answers these messages itself:
//   WM_DOC_CLOSE ends it; 2001 minimises, 2002 hides, 2003 shows it again;
//   2004 prints "frame <x> <y> <w> <h>", Qt's own idea of its outer rectangle.

#include "platform/doc_messages.h"
#include "platform/window_message_receiver.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    QApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fputs("usage: window_probe <title>\n", stderr);
        return 2;
    }
    QLabel window(app.arguments().at(1));
    window.setWindowTitle(app.arguments().at(1));
    window.resize(300, 200);

    const WindowMessageReceiver receiver([&window](quint32 message, quint32 wParam, quint32 lParam) {
        say(QByteArray("message ") + QByteArray::number(message) + ' ' + QByteArray::number(wParam) + ' '
            + QByteArray::number(lParam));
        switch (message) {
        case WM_DOC_CLOSE:
            QCoreApplication::quit();
            break;
        case 2001:
            window.showMinimized();
            break;
        case 2002:
            window.hide();
            break;
        case 2003:
            window.showNormal();
            break;
        case 2004: {
            const QRect frame = window.frameGeometry();
            say(QByteArray("frame ") + QByteArray::number(frame.x()) + ' ' + QByteArray::number(frame.y())
                + ' ' + QByteArray::number(frame.width()) + ' ' + QByteArray::number(frame.height()));
            break;
        }
        default:
            break;
        }
    });
    if (!receiver.isListening()) {
        std::fputs("window_probe: no X connection\n", stderr);
        return 3;
    }
    window.show();
    say(QByteArray("ready ") + QByteArray::number(window.winId()));
    return app.exec();
}
