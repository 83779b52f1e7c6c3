#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

// The document programs' side of Desktop::postMessage: while it lives, every message
// posted to any window of this application reaches the handler, in the event loop
// (never inside the native event dispatch, so the handler may close windows).
// Without an X connection (for instance under the offscreen platform) it hears nothing.
class WindowMessageReceiver final : public QAbstractNativeEventFilter
{
public:
    using Handler = std::function<void(quint32 message, quint32 wParam, quint32 lParam)>;

    explicit WindowMessageReceiver(Handler handler);
    ~WindowMessageReceiver() override;
    WindowMessageReceiver(const WindowMessageReceiver &) = delete;
    WindowMessageReceiver &operator=(const WindowMessageReceiver &) = delete;

    bool isListening() const { return m_atom != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    Handler m_handler;
    quint32 m_atom = 0;
    QObject m_context; // queued calls die with the receiver
};
