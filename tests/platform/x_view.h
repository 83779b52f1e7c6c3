#pragma once

#include <QString>

struct xcb_connection_t;

// What the user sees of a window, read straight from the X server: for the tests that
// watch windows appear frame by frame.
class XView final
{
public:
    explicit XView(const QString &display);
    ~XView();
    XView(const XView &) = delete;
    XView &operator=(const XView &) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    // Mapped, and every window above it up to the root mapped too: on the screen unless
    // another window covers it. A minimised window is not viewable.
    bool isViewable(quint64 window);

private:
    xcb_connection_t *m_connection = nullptr;
};
