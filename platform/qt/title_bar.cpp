#include "qt/title_bar.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(HARROWMERE_HAVE_XCB) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define HARROWMERE_X11_HINT 1
#endif

#include <cstdlib>
#include <memory>
#include <string_view>

namespace qt {

#ifdef HARROWMERE_X11_HINT
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

bool ApplyDarkTitleBarHint(QWidget& window, bool dark) {
    xcb_connection_t* connection = Connection();
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    const xcb_atom_t hint = Atom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    if (hint == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    if (dark) {
        constexpr std::string_view value = "dark";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hint, utf8, 8,
                            static_cast<uint32_t>(value.size()), value.data());
    } else {
        xcb_delete_property(connection, id, hint);
    }
    xcb_flush(connection);
    return true;
}

bool ReadDarkTitleBarHint(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    const xcb_atom_t hint = Atom(connection, "_GTK_THEME_VARIANT");
    auto cookie = xcb_get_property(connection, 0, id, hint, XCB_ATOM_ANY, 0, 16);
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply)
        return false;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return std::string_view(data, static_cast<std::size_t>(length)) == "dark";
}

#else

bool ApplyDarkTitleBarHint(QWidget&, bool) {
    return false;
}

bool ReadDarkTitleBarHint(QWidget&) {
    return false;
}

#endif

} // namespace qt
