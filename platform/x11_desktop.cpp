#include "platform/x11_desktop.h"

#include "platform/x11_atoms.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// ICCCM values.
constexpr quint32 kNormalState = 1;
constexpr quint32 kIconicState = 3;
constexpr quint32 kWinGravityFlag = 1u << 9;
constexpr int kWinGravityField = 17;
constexpr quint32 kStaticGravity = 10;
// EWMH: a request from a pager-like tool, which window managers honour without the
// focus-stealing rules applied to applications.
constexpr quint32 kSourcePager = 2;
// Clients sit at most this deep below the root: in a frame, maybe inside a wrapper.
constexpr int kMaxDepth = 3;
// Property reads never need more than this many 32-bit units here.
constexpr quint32 kMaxPropertyUnits = 1024;

int screenNumberOf(const QByteArray &displayName)
{
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(
            displayName.isEmpty() ? nullptr : displayName.constData(), &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

xcb_window_t rootOf(xcb_connection_t *connection, int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == screenNumber)
            return it.data->root;
    }
    // A screen number the server does not have: take its first screen.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_get_property_cookie_t askProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyUnits);
}

std::vector<quint32> cardinals(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// A property holding window ids; nothing when the window does not have it.
std::optional<std::vector<quint32>> windowList(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return std::nullopt;
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The title of a window: _NET_WM_NAME (UTF-8) when set, otherwise WM_NAME. Nothing
// when the title is longer than what was fetched.
std::optional<QString> titleOf(xcb_connection_t *c, xcb_get_property_cookie_t netName,
    xcb_get_property_cookie_t name, xcb_atom_t utf8String)
{
    const Reply<xcb_get_property_reply_t> net(xcb_get_property_reply(c, netName, nullptr));
    const Reply<xcb_get_property_reply_t> plain(xcb_get_property_reply(c, name, nullptr));
    if (net && net->format == 8 && net->type == utf8String) {
        if (net->bytes_after > 0)
            return std::nullopt;
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(net.get())),
            xcb_get_property_value_length(net.get()));
    }
    if (plain && plain->format == 8 && plain->type != XCB_NONE) {
        if (plain->bytes_after > 0)
            return std::nullopt;
        const auto *bytes = static_cast<const char *>(xcb_get_property_value(plain.get()));
        const int length = xcb_get_property_value_length(plain.get());
        // STRING is Latin-1; a title in COMPOUND_TEXT is read as Latin-1 too, which is
        // right for its plain-text part and all the exact matches we look for.
        return plain->type == utf8String ? QString::fromUtf8(bytes, length)
                                         : QString::fromLatin1(bytes, length);
    }
    return QString();
}

bool succeeded(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    return !error;
}

} // namespace

struct X11Desktop::Placement
{
    QRect client; // the client window, its border included, in root coordinates
    QRect outer; // its frame when a window manager reparented it, else the same as client
    quint32 borderWidth = 0;
    bool reparented = false;
};

X11Desktop::X11Desktop(xcb_connection_t *connection, int screenNumber, bool ownsConnection)
    : m_connection(connection)
    , m_ownsConnection(ownsConnection)
{
    m_clock.start();
    if (!m_connection)
        return;
    m_root = rootOf(m_connection, screenNumber);
    m_atoms.wmState = internX11Atom(m_connection, "WM_STATE");
    m_atoms.netWmName = internX11Atom(m_connection, "_NET_WM_NAME");
    m_atoms.utf8String = internX11Atom(m_connection, "UTF8_STRING");
    m_atoms.netWorkarea = internX11Atom(m_connection, "_NET_WORKAREA");
    m_atoms.netCurrentDesktop = internX11Atom(m_connection, "_NET_CURRENT_DESKTOP");
    m_atoms.netRestackWindow = internX11Atom(m_connection, "_NET_RESTACK_WINDOW");
    m_atoms.netSupportingWmCheck = internX11Atom(m_connection, "_NET_SUPPORTING_WM_CHECK");
    m_atoms.netClientListStacking = internX11Atom(m_connection, "_NET_CLIENT_LIST_STACKING");
    m_atoms.netClientList = internX11Atom(m_connection, "_NET_CLIENT_LIST");
    m_atoms.netFrameExtents = internX11Atom(m_connection, "_NET_FRAME_EXTENTS");
    m_atoms.message = internX11Atom(m_connection, kWindowMessageAtomName);
}

X11Desktop::~X11Desktop()
{
    if (m_ownsConnection && m_connection)
        xcb_disconnect(m_connection);
}

std::unique_ptr<X11Desktop> X11Desktop::forApplication()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (qGuiApp) {
        // Under the offscreen platform the interface exists but has no connection.
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection())
            return std::unique_ptr<X11Desktop>(
                new X11Desktop(x11->connection(), screenNumberOf(display), false));
    }
    if (!display.isEmpty()) {
        if (auto own = connectTo(QString::fromLocal8Bit(display)))
            return own;
    }
    return std::unique_ptr<X11Desktop>(new X11Desktop(nullptr, 0, false));
}

std::unique_ptr<X11Desktop> X11Desktop::connectTo(const QString &displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Desktop>(new X11Desktop(connection, screen, true));
}

std::optional<std::vector<quint32>> X11Desktop::managedClients()
{
    xcb_connection_t *c = m_connection;
    const auto checkCookie
        = xcb_get_property(c, 0, m_root, m_atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1);
    const auto stackingCookie = xcb_get_property(
        c, 0, m_root, m_atoms.netClientListStacking, XCB_ATOM_WINDOW, 0, kMaxPropertyUnits);
    const auto listCookie
        = xcb_get_property(c, 0, m_root, m_atoms.netClientList, XCB_ATOM_WINDOW, 0, kMaxPropertyUnits);
    const std::vector<quint32> check = cardinals(c, checkCookie);
    const std::optional<std::vector<quint32>> stacking = windowList(c, stackingCookie);
    const std::optional<std::vector<quint32>> list = windowList(c, listCookie);
    if (check.size() != 1 || (!stacking && !list))
        return std::nullopt;
    // A window manager that has gone leaves its lists behind, but not its check window.
    const std::vector<quint32> self
        = cardinals(c, xcb_get_property(c, 0, check[0], m_atoms.netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1));
    if (self.size() != 1 || self[0] != check[0])
        return std::nullopt;
    // Bottom to top in the stacking list; a title shared by several windows gives the topmost.
    const std::vector<quint32> &clients = stacking ? *stacking : *list;
    return std::vector<quint32>(clients.rbegin(), clients.rend());
}

std::vector<quint32> X11Desktop::walkTree()
{
    xcb_connection_t *c = m_connection;
    // Breadth first, one level at a time, with every request of a level sent before the
    // first reply is read: a few round trips whatever the number of windows.
    std::vector<xcb_window_t> level { m_root };
    std::vector<quint32> candidates;
    for (int depth = 0; depth < kMaxDepth && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        trees.reserve(level.size());
        for (xcb_window_t w : level)
            trees.push_back(xcb_query_tree(c, w));
        std::vector<xcb_window_t> children;
        for (xcb_query_tree_cookie_t cookie : trees) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
            if (!tree)
                continue; // gone meanwhile
            const xcb_window_t *kids = xcb_query_tree_children(tree.get());
            // Children come bottom to top; the topmost goes first.
            for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
                children.push_back(kids[i]);
        }

        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        states.reserve(children.size());
        attributes.reserve(children.size());
        for (xcb_window_t w : children) {
            states.push_back(xcb_get_property(c, 0, w, m_atoms.wmState, m_atoms.wmState, 0, 2));
            attributes.push_back(xcb_get_window_attributes(c, w));
        }

        std::vector<xcb_window_t> next;
        for (size_t i = 0; i < children.size(); ++i) {
            const xcb_window_t w = children[i];
            const Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, states[i], nullptr));
            const Reply<xcb_get_window_attributes_reply_t> attrs(
                xcb_get_window_attributes_reply(c, attributes[i], nullptr));
            if (!attrs)
                continue;
            if (state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4) {
                // A client a window manager looks after. A minimised one is unmapped but
                // still there; a withdrawn one was hidden by its program.
                const quint32 value = *static_cast<const quint32 *>(xcb_get_property_value(state.get()));
                if (value == kNormalState || value == kIconicState)
                    candidates.push_back(w);
                continue;
            }
            const bool mapped = attrs->map_state != XCB_MAP_STATE_UNMAPPED;
            // Without a window manager the mapped children of the root are the windows.
            if (depth == 0 && mapped && !attrs->override_redirect)
                candidates.push_back(w);
            // Frames keep their client further down; a minimised client's frame is unmapped.
            next.push_back(w);
        }
        level = std::move(next);
    }
    return candidates;
}

WindowHandle X11Desktop::findWindow(const QString &title)
{
    if (!m_connection || title.isEmpty())
        return 0;
    xcb_connection_t *c = m_connection;

    // The window manager's own list when there is one: two round trips instead of a walk
    // through every window of the desktop.
    std::optional<std::vector<quint32>> managed = managedClients();
    const std::vector<quint32> candidates = managed ? std::move(*managed) : walkTree();

    // A longer title cannot match, so no more of it is fetched than the title's length.
    const uint32_t units = uint32_t(title.toUtf8().size() / 4 + 1);
    std::vector<xcb_get_property_cookie_t> netNames;
    std::vector<xcb_get_property_cookie_t> names;
    netNames.reserve(candidates.size());
    names.reserve(candidates.size());
    for (xcb_window_t w : candidates) {
        netNames.push_back(xcb_get_property(c, 0, w, m_atoms.netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, units));
        names.push_back(xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, units));
    }
    WindowHandle found = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Every reply is read, also after a match, so none is left waiting in the connection.
        const std::optional<QString> name = titleOf(c, netNames[i], names[i], m_atoms.utf8String);
        if (!found && name == title)
            found = candidates[i];
    }
    return found;
}

bool X11Desktop::postMessage(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam)
{
    if (!m_connection || window == 0 || m_atoms.message == 0)
        return false;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = m_atoms.message;
    event.data.data32[0] = message;
    event.data.data32[1] = wParam;
    event.data.data32[2] = lParam;
    // No event mask: such an event goes to the client that created the window.
    return succeeded(m_connection,
        xcb_send_event_checked(m_connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
            reinterpret_cast<const char *>(&event)));
}

std::optional<X11Desktop::Placement> X11Desktop::placement(quint32 window)
{
    xcb_connection_t *c = m_connection;
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto translateCookie = xcb_translate_coordinates(c, window, m_root, 0, 0);
    const auto treeCookie = xcb_query_tree(c, window);
    const auto extentsCookie
        = xcb_get_property(c, 0, window, m_atoms.netFrameExtents, XCB_ATOM_CARDINAL, 0, 4);
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, translateCookie, nullptr));
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
    const std::vector<quint32> extents = cardinals(c, extentsCookie);
    if (!geometry || !origin || !tree)
        return std::nullopt;

    Placement p;
    p.borderWidth = geometry->border_width;
    const int b = geometry->border_width;
    p.client = QRect(origin->dst_x - b, origin->dst_y - b, geometry->width + 2 * b, geometry->height + 2 * b);
    p.outer = p.client;

    // The frame is the ancestor that is a child of the root.
    xcb_window_t parent = tree->parent;
    xcb_window_t top = window;
    for (int depth = 0; parent != m_root && parent != XCB_NONE && depth < kMaxDepth; ++depth) {
        top = parent;
        const Reply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
        if (!up)
            return std::nullopt;
        parent = up->parent;
    }
    p.reparented = top != window;

    // The window manager's word on its frame first: the frame window itself may still be
    // growing around a client it has only just taken over.
    if (extents.size() == 4) {
        p.outer = p.client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
        return p;
    }
    if (!p.reparented)
        return p;
    const Reply<xcb_get_geometry_reply_t> frame(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    if (!frame)
        return std::nullopt;
    const QRect frameRect(
        frame->x, frame->y, frame->width + 2 * frame->border_width, frame->height + 2 * frame->border_width);
    if (frameRect.contains(p.client))
        p.outer = frameRect;
    return p;
}

bool X11Desktop::hasStaticGravity(quint32 window)
{
    const std::vector<quint32> hints
        = cardinals(m_connection, askProperty(m_connection, window, XCB_ATOM_WM_NORMAL_HINTS));
    return hints.size() > size_t(kWinGravityField) && (hints[0] & kWinGravityFlag)
        && hints[kWinGravityField] == kStaticGravity;
}

bool X11Desktop::setWindowPos(WindowHandle window, WindowHandle insertAfter, const QRect &logicalRect)
{
    if (!m_connection || window == 0)
        return false;
    const QRect rect = toNative(logicalRect);
    const auto where = placement(quint32(window));
    if (!where)
        return false;

    // The frame keeps its margins; the client gets what is left of the outer rectangle.
    const int left = where->client.left() - where->outer.left();
    const int top = where->client.top() - where->outer.top();
    const int right = where->outer.right() - where->client.right();
    const int bottom = where->outer.bottom() - where->client.bottom();
    const int border = int(where->borderWidth);
    const int width = std::max(1, rect.width() - left - right - 2 * border);
    const int height = std::max(1, rect.height() - top - bottom - 2 * border);
    // A window manager reads x, y by the window's gravity: the client's own corner for
    // static gravity (Qt's choice), the frame's corner for the default north-west.
    QPoint position = rect.topLeft() + QPoint(left, top);
    if (where->reparented && !hasStaticGravity(quint32(window)))
        position = rect.topLeft();

    const uint32_t values[]
        = { uint32_t(position.x()), uint32_t(position.y()), uint32_t(width), uint32_t(height) };
    const bool placed = succeeded(m_connection,
        xcb_configure_window_checked(m_connection, xcb_window_t(window),
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            values));
    // Stacking goes in its own request: a sibling the server refuses would otherwise
    // take the move and resize down with it.
    const quint32 sibling = insertAfter == window ? 0 : quint32(insertAfter);
    const bool stacked = restack(quint32(window), sibling, where->reparented);
    return placed && stacked;
}

bool X11Desktop::restack(quint32 window, quint32 insertAfter, bool reparented)
{
    if (reparented) {
        // Under a window manager the frames are what is stacked; ask the manager.
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_atoms.netRestackWindow;
        event.data.data32[0] = kSourcePager;
        event.data.data32[1] = insertAfter;
        event.data.data32[2] = insertAfter ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE;
        return succeeded(m_connection,
            xcb_send_event_checked(m_connection, 0, m_root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char *>(&event)));
    }
    if (insertAfter != 0) {
        // A sibling must share the parent, or the server refuses the request.
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, insertAfter), nullptr));
        if (tree && tree->parent == m_root) {
            const uint32_t values[] = { insertAfter, XCB_STACK_MODE_BELOW };
            return succeeded(m_connection,
                xcb_configure_window_checked(
                    m_connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
        }
    }
    const uint32_t values[] = { XCB_STACK_MODE_ABOVE };
    return succeeded(m_connection,
        xcb_configure_window_checked(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, values));
}

QRect X11Desktop::windowRect(WindowHandle window)
{
    if (!m_connection || window == 0)
        return {};
    const auto where = placement(quint32(window));
    return where ? toLogical(where->outer) : QRect();
}

QRect X11Desktop::workArea()
{
    if (!m_connection) {
        const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        return screen ? screen->availableGeometry() : QRect();
    }
    const QRect desktop(QPoint(0, 0), nativeDesktopSize());
    const auto areaCookie = askProperty(m_connection, m_root, m_atoms.netWorkarea);
    const auto currentCookie = askProperty(m_connection, m_root, m_atoms.netCurrentDesktop);
    const std::vector<quint32> areas = cardinals(m_connection, areaCookie);
    const std::vector<quint32> current = cardinals(m_connection, currentCookie);
    // A window manager publishes one work area per virtual desktop; without one the
    // whole desktop is free.
    size_t index = current.empty() ? 0 : current[0];
    if (areas.size() < 4 * (index + 1))
        index = 0;
    if (areas.size() < 4)
        return toLogical(desktop);
    const QRect area(int(areas[4 * index]), int(areas[4 * index + 1]), int(areas[4 * index + 2]),
        int(areas[4 * index + 3]));
    return toLogical(area.intersected(desktop));
}

QSize X11Desktop::virtualDesktopSize()
{
    if (!m_connection) {
        const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        return screen ? screen->virtualSize() : QSize();
    }
    return toLogical(QRect(QPoint(0, 0), nativeDesktopSize())).size();
}

QSize X11Desktop::nativeDesktopSize()
{
    // The root spans every monitor; asked anew, as monitors come and go.
    const Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
    return root ? QSize(root->width, root->height) : QSize();
}

qreal X11Desktop::scale()
{
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 1;
}

QRect X11Desktop::toLogical(const QRect &native)
{
    const qreal s = scale();
    if (s == 1 || native.isNull())
        return native;
    const QPoint topLeft(qRound(native.left() / s), qRound(native.top() / s));
    const QPoint end(qRound((native.right() + 1) / s), qRound((native.bottom() + 1) / s));
    return QRect(topLeft, end - QPoint(1, 1));
}

QRect X11Desktop::toNative(const QRect &logical)
{
    const qreal s = scale();
    if (s == 1 || logical.isNull())
        return logical;
    const QPoint topLeft(qRound(logical.left() * s), qRound(logical.top() * s));
    const QPoint end(qRound((logical.right() + 1) * s), qRound((logical.bottom() + 1) * s));
    return QRect(topLeft, end - QPoint(1, 1));
}

bool X11Desktop::startProgram(const QString &program, const QStringList &arguments, ShowMode)
{
    return QProcess::startDetached(program, arguments);
}

bool X11Desktop::openDocument(const QString &path)
{
    if (!qGuiApp)
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

qint64 X11Desktop::now()
{
    return m_clock.elapsed();
}

void X11Desktop::sleep(int milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void X11Desktop::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
