/*
 * Marks a top-level window as dark or light for the X11 window manager by setting or deleting the
 * _GTK_THEME_VARIANT property over the shared XCB connection, and reads that property back.
 * Without HARROWMERE_X11 both functions do nothing and return false.
 */
#include "qt/title_bar.h"

#include "qt/x11_connection.h"

#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace qt {

#ifdef HARROWMERE_X11
namespace {

// Deleter for the reply that xcb_get_property_reply returns, so that it is freed with std::free on
// every path out of ReadDarkTitleBarHint.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

bool ApplyDarkTitleBarHint(QWidget& window, bool dark) {
    xcb_connection_t* connection = XcbConnection();
    if (!connection)
        return false;
    // winId() gives the native X window id of the widget's top-level window, which is the window
    // that carries the property.
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    const xcb_atom_t hint = XcbAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = XcbAtom(connection, "UTF8_STRING");
    // Either atom missing means the hint cannot be expressed, so nothing is sent.
    if (hint == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return false;
    if (dark) {
        constexpr std::string_view value = "dark";
        // Format 8 counts the length in bytes: four bytes for "dark", with no terminating null.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hint, utf8, 8,
                            static_cast<uint32_t>(value.size()), value.data());
    } else {
        // Light is shown by the property's absence, not by a "light" value.
        xcb_delete_property(connection, id, hint);
    }
    // Sends the buffered request to the server now rather than with some later request.
    xcb_flush(connection);
    return true;
}

bool ReadDarkTitleBarHint(QWidget& window) {
    xcb_connection_t* connection = XcbConnection();
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    const xcb_atom_t hint = XcbAtom(connection, "_GTK_THEME_VARIANT");
    // Asks for at most 16 32-bit units (64 bytes) of any type, without deleting the property.
    auto cookie = xcb_get_property(connection, 0, id, hint, XCB_ATOM_ANY, 0, 16);
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply)
        return false;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    // An absent property gives a reply with length 0, which compares unequal to "dark" and so
    // reads as light.
    return std::string_view(data, static_cast<std::size_t>(length)) == "dark";
}

#else

// No X11: there is no hint to set or read.
bool ApplyDarkTitleBarHint(QWidget&, bool) {
    return false;
}

bool ReadDarkTitleBarHint(QWidget&) {
    return false;
}

#endif

} // namespace qt
