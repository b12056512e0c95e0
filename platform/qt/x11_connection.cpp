/*
 * Compiled only where XCB is available. It returns Qt's own X connection, which is null when there
 * is no application or the platform is not X11, and it interns atom names on that connection.
 */
#include "qt/x11_connection.h"

#ifdef HARROWMERE_X11

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace qt {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

xcb_connection_t* XcbConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t XcbAtom(xcb_connection_t* connection, std::string_view name) {
    // A zero only_if_exists flag makes the server create the atom when it does not exist yet.
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace qt

#endif
