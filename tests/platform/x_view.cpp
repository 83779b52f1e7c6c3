/*
 * Opens its own xcb connection to the given display and asks the server directly for a window's
 * map state. A failed connection leaves the view unconnected, and then every query answers false.
 */
#include "tests/platform/x_view.h"

#include <xcb/xcb.h>

#include <cstdlib>

XView::XView(const QString &display)
{
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // Even a failed connection must be disconnected; m_connection then stays null.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
}

XView::~XView()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XView::isViewable(quint64 window)
{
    if (!m_connection || window == 0)
        return false;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window)), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}
