// The X11 connection that Qt opened, for the few window-system properties and messages the
// presenter handles itself. Only where the program runs on X11 and was built with XCB.
#pragma once

#if defined(HARROWMERE_HAVE_XCB) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define HARROWMERE_X11 1

#include <string_view>

namespace qt {

// Qt's connection to the X server; null when the desktop is not X11.
xcb_connection_t* XcbConnection();

// The atom of a name, interned on the connection; XCB_ATOM_NONE when it cannot be.
xcb_atom_t XcbAtom(xcb_connection_t* connection, std::string_view name);

} // namespace qt
#endif
