/*
 * Interns an X atom by name in one blocking round trip. only_if_exists is 0, so a missing atom is
 * created. A null connection or a failed reply gives 0.
 */
#include "platform/x11_atoms.h"

#include <xcb/xcb.h>

#include <cstdlib>

quint32 internX11Atom(xcb_connection_t *connection, std::string_view name)
{
    if (!connection)
        return 0;
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const quint32 atom = reply->atom;
    std::free(reply);
    return atom;
}
