/*
 * Connects to an X display, asks for the direct children of the first screen's root window, and
 * sends a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW to each child that is viewable and
 * whose WM_NAME equals the title exactly. Atom, Title and Mapped each make one blocking
 * request-and-reply round trip. Their replies are held in Reply so they are freed on every path,
 * and the connection's deleter disconnects on every return.
 */
#include "close_window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench {

namespace {

// XCB hands each reply over in memory that the caller must release with free.
struct Freer {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Freer>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // With only_if_exists 0 the server creates the atom if it does not exist yet; a failed request
    // gives a null reply and XCB_ATOM_NONE.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Title(xcb_connection_t* connection, xcb_window_t window) {
    // Reads at most 256 four-byte units of WM_NAME, of any type, so a title longer than 1024 bytes
    // comes back cut and never matches.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
        nullptr));
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool Mapped(xcb_connection_t* connection, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    // Viewable means mapped with every ancestor mapped too, so unmapped windows are skipped.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace

bool CloseWindow(const std::string& display, const std::string& title) {
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(display.c_str(), nullptr), xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr));
    if (!tree)
        return false;
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(c, "WM_DELETE_WINDOW");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    bool sent = false;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!Mapped(c, children[i]) || Title(c, children[i]) != title)
            continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = children[i];
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask, the event goes to the client that created the window.
        xcb_send_event(c, 0, children[i], XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        sent = true;
    }
    // The sends are only queued here; the flush writes them out before the deleter disconnects.
    xcb_flush(c);
    return sent;
}

} // namespace bench
