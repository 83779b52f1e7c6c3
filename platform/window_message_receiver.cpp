/*
 * Catches X client messages whose type is the shared window-message atom and passes their three
 * 32-bit words to the handler later, from the event loop. The constructor interns the atom and
 * installs the filter only when a live X connection exists. The destructor removes the filter only
 * when it was installed, and only while the application object still exists.
 */
#include "platform/window_message_receiver.h"

#include "platform/x11_atoms.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

WindowMessageReceiver::WindowMessageReceiver(Handler handler)
    : m_handler(std::move(handler))
{
    if (!qGuiApp)
        return;
    // The offscreen platform offers the interface but no connection.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_atom = internX11Atom(x11->connection(), kWindowMessageAtomName);
    if (m_atom != 0)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowMessageReceiver::~WindowMessageReceiver()
{
    if (m_atom != 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowMessageReceiver::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Events that another client sent carry the send-event bit.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // The sender writes format 32. Any other client message is returned as unhandled, so Qt
    // processes it as usual.
    if (client->type != m_atom || client->format != 32)
        return false;
    const quint32 number = client->data.data32[0];
    const quint32 wParam = client->data.data32[1];
    const quint32 lParam = client->data.data32[2];
    // The call is queued on m_context, so a pending call is dropped if the receiver, and m_context
    // with it, is destroyed first. Returning true stops Qt from handling the event further.
    QMetaObject::invokeMethod(
        &m_context, [this, number, wParam, lParam] { m_handler(number, wParam, lParam); },
        Qt::QueuedConnection);
    return true;
}
