/*
 * Drives an X server from tests through one XCB connection that uses the XTest extension. It fakes
 * pointer and key input, queries focus and window positions, sends window-manager client messages,
 * creates and destroys plain windows and grabs screen pixels. connect() opens the connection and
 * returns null unless XTest answers; the returned XClient owns the connection and disconnects it
 * in its destructor. All requests use the first screen's root window. Each sending method flushes
 * right away, and each method that needs a reply blocks until it arrives.
 */
#include "tests/shell/x_client.h"

#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Frees a reply that XCB allocated with malloc when the scope ends; it cannot be copied, so the
// reply is freed only once, and a null reply is harmless because free(nullptr) does nothing.
template <typename T> struct Freed
{
    T *p;
    explicit Freed(T *reply)
        : p(reply)
    { }
    ~Freed() { std::free(p); }
    Freed(const Freed &) = delete;
    Freed &operator=(const Freed &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace

std::unique_ptr<XClient> XClient::connect(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    // xcb_connect returns a connection object even when it fails, and that object still has to be
    // disconnected.
    xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    // A null reply means the server did not answer the XTest version request, and without XTest no
    // input can be faked.
    const Freed<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr));
    if (!version) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<XClient>(new XClient(c));
}

XClient::XClient(xcb_connection_t *connection)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
{ }

XClient::~XClient()
{
    xcb_disconnect(m_connection);
}

quint32 XClient::atom(const char *name)
{
    // With only_if_exists set to 0 the server creates the atom if it is missing; XCB_NONE is
    // returned only when the request fails.
    const Freed<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

void XClient::movePointer(const QPoint &p)
{
    // A detail of 0 makes the motion absolute, in the root window's coordinates.
    xcb_test_fake_input(
        m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(p.x()), int16_t(p.y()), 0);
    xcb_flush(m_connection);
    // Let the toolkit see the pointer arrive before the button goes down.
    QThread::msleep(80);
}

void XClient::click(const QPoint &p, quint8 button)
{
    movePointer(p);
    // With no window given, the press happens wherever movePointer just left the pointer.
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
    QThread::msleep(50);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

bool XClient::pressKey(quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // For example, keycodes 8 to 255 give 248 entries.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Freed<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr));
    if (!mapping)
        return false;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.p);
    const int perKeycode = mapping->keysyms_per_keycode;
    // The table has perKeycode keysyms for each keycode in turn; with perKeycode 7, i = 20 falls
    // in the third row, keycode min + 2. The first match wins, and only that keycode is sent, with
    // no modifier.
    for (int i = 0; i < count * perKeycode; ++i) {
        if (keysyms[i] != keysym)
            continue;
        const auto keycode = uint8_t(setup->min_keycode + i / perKeycode);
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        QThread::msleep(50);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        return true;
    }
    return false;
}

quint64 XClient::inputFocus()
{
    const Freed<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return reply ? reply->focus : 0;
}

QPoint XClient::clientOrigin(quint64 window)
{
    // Translating the window's (0, 0) into root coordinates gives the on-screen origin of its
    // client area; a failed request yields QPoint().
    const Freed<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, xcb_window_t(window), m_root, 0, 0), nullptr));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

void XClient::requestClose(quint64 window)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask delivers the message to the client that owns the window, as a window
    // manager's close request does.
    xcb_send_event(m_connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

void XClient::iconify(quint64 window)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom("WM_CHANGE_STATE");
    // The message goes to the root with the substructure masks so that the window manager, which
    // selects them, receives it.
    event.data.data32[0] = 3; // IconicState
    xcb_send_event(m_connection, 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

void XClient::restore(quint64 window)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // from a pager, as a task bar does
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

quint64 XClient::createWindow(const QString &title, const QRect &rect)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const uint32_t values[] = { screen->white_pixel };
    // Creates a white-backed window at rect and sets its title both as WM_NAME and as UTF-8
    // _NET_WM_NAME, using the same UTF-8 bytes for each.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, int16_t(rect.x()),
        int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    const QByteArray name = title.toUtf8();
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        uint32_t(name.size()), name.constData());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
        atom("UTF8_STRING"), 8, uint32_t(name.size()), name.constData());
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
    return window;
}

void XClient::destroyWindow(quint64 window)
{
    xcb_destroy_window(m_connection, xcb_window_t(window));
    xcb_flush(m_connection);
}

QByteArray XClient::grab(const QRect &rect)
{
    // A plane mask of all ones and ZPixmap return the raw pixels of that part of the root window
    // in the server's own depth and byte layout; the result is empty when the request fails.
    const Freed<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(rect.x()), int16_t(rect.y()),
            uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr));
    if (!reply)
        return {};
    return QByteArray(
        reinterpret_cast<const char *>(xcb_get_image_data(reply.p)), xcb_get_image_data_length(reply.p));
}
