/*
 * Hides a window by mapping it on another EWMH virtual desktop, and later moves it to the current
 * one. x11Window finds the window's X id, connection and root. desktops() confirms that a window
 * manager is running and reads the desktop count and the current index. ShowOutOfSight writes
 * _NET_WM_DESKTOP before showing the window. BringIntoSight asks the manager to move the window
 * with a client message to the root.
 */
#include "platform/window_out_of_sight.h"

#include "platform/x11_atoms.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// EWMH: the request comes from an ordinary application.
constexpr quint32 kSourceApplication = 1;

struct X11Window
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_window_t root = XCB_NONE;
};

std::optional<X11Window> x11Window(QWindow &window)
{
    if (!qGuiApp)
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *c = x11->connection();
    const auto id = xcb_window_t(window.winId());
    // winId() creates the native window if it does not exist yet. The tree reply supplies the
    // root, which holds the EWMH properties and receives requests to the manager.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!tree)
        return std::nullopt;
    const xcb_window_t root = tree->root;
    std::free(tree);
    return X11Window { c, id, root };
}

std::optional<quint32> cardinal(xcb_connection_t *c, xcb_window_t window, const char *name, xcb_atom_t type)
{
    const xcb_atom_t property = internX11Atom(c, name);
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    std::optional<quint32> value;
    // Only a single 32-bit value counts. A missing property, a different type or a different
    // length gives nothing.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// The desktops of a running EWMH window manager: how many, and the current one. A window
// manager that has gone leaves its root properties behind, but not its check window.
std::optional<std::pair<quint32, quint32>> desktops(xcb_connection_t *c, xcb_window_t root)
{
    const auto check = cardinal(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    // Comparing the optionals also rejects a check window that lacks the property.
    if (!check || cardinal(c, *check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) != check)
        return std::nullopt;
    const auto count = cardinal(c, root, "_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL);
    const auto current = cardinal(c, root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
    // A current index at or beyond the count is inconsistent and is treated as no manager.
    if (!count || !current || *current >= *count)
        return std::nullopt;
    return std::pair { *count, *current };
}

} // namespace

bool ShowOutOfSight(QWindow &window)
{
    const std::optional<X11Window> x = x11Window(window);
    if (!x)
        return false;
    const auto found = desktops(x->connection, x->root);
    // With only one desktop there is nowhere else to put the window, so it is not shown at all.
    if (!found || found->first < 2)
        return false;
    // Set before the window is mapped: the window manager reads it when it takes the
    // window on.
    const quint32 elsewhere = (found->second + 1) % found->first;
    xcb_change_property(x->connection, XCB_PROP_MODE_REPLACE, x->window,
        internX11Atom(x->connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &elsewhere);
    window.setVisible(true);
    // The property change and the map are queued on the connection. Nothing here waits for a
    // reply, so the flush sends them at once.
    xcb_flush(x->connection);
    return true;
}

void BringIntoSight(QWindow &window)
{
    const std::optional<X11Window> x = x11Window(window);
    if (!x)
        return;
    const auto found = desktops(x->connection, x->root);
    if (!found)
        return;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = x->window;
    event.type = internX11Atom(x->connection, "_NET_WM_DESKTOP");
    // Asks the manager to move the window to the current desktop. EWMH requests to the manager go
    // to the root with these two masks.
    event.data.data32[0] = found->second;
    event.data.data32[1] = kSourceApplication;
    xcb_send_event(x->connection, 0, x->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(x->connection);
}
