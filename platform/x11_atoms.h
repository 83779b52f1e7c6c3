#pragma once

#include <QtGlobal>

#include <string_view>

struct xcb_connection_t;

// The type of the X client messages that carry our window messages. Sender and
// receiver intern it by this name, so both use the same atom on one server.
inline constexpr std::string_view kWindowMessageAtomName = "_MINI_BREVIK_WINDOW_MESSAGE";

// The atom of that name on the server (created when missing), or 0 on failure.
quint32 internX11Atom(xcb_connection_t *connection, std::string_view name);
