/*
 * Recognizes the window manager's X11 close request among native events and hands the window it
 * names to the handler. The atoms are looked up at construction, and the filter stays registered
 * with the application until destruction.
 */
#include "qt/blocked_close.h"

#include "qt/x11_connection.h"

#include <QCoreApplication>

namespace qt {

BlockedCloseFilter::BlockedCloseFilter(Handler handler) : handler_(std::move(handler)) {
#ifdef HARROWMERE_X11
    // Without an X connection the atoms stay 0, XCB_ATOM_NONE, and every event passes on.
    if (xcb_connection_t* connection = XcbConnection()) {
        protocolsAtom_ = XcbAtom(connection, "WM_PROTOCOLS");
        deleteWindowAtom_ = XcbAtom(connection, "WM_DELETE_WINDOW");
    }
#endif
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseFilter::~BlockedCloseFilter() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool BlockedCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef HARROWMERE_X11
    if (protocolsAtom_ == XCB_ATOM_NONE || deleteWindowAtom_ == XCB_ATOM_NONE ||
        eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client, as a close request is, so it is masked
    // off first.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocolsAtom_ ||
        client->data.data32[0] != deleteWindowAtom_)
        return false;
    // The handler's answer is the filter's: true consumes the request, false lets Qt handle it.
    return handler_(static_cast<WId>(client->window));
#else
    (void)eventType;
    (void)message;
    return false;
#endif
}

} // namespace qt
