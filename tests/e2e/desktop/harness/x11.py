"""What the window manager does for a user, done on a display that has none: asking a
program's window to close, as a click on its title bar's close button does."""

from Xlib import X, display as xdisplay, protocol
from Xlib.error import XError


def accepts_clients(display_name):
    """True when a client can connect to the display now."""
    try:
        xdisplay.Display(display_name).close()
        return True
    except Exception:
        return False


def _windows(connection, window):
    yield window
    try:
        found = window.query_tree().children
    except XError:  # gone meanwhile (a menu that closed)
        return
    for child in found:
        yield from _windows(connection, child)


def top_windows_of(display_name, pid):
    """The X windows of the process `pid` that are mapped (their _NET_WM_PID says whose)."""
    connection = xdisplay.Display(display_name)
    try:
        pid_atom = connection.intern_atom("_NET_WM_PID")
        found = []
        for window in _windows(connection, connection.screen().root):
            try:
                value = window.get_full_property(pid_atom, X.AnyPropertyType)
                if value is None or not value.value or value.value[0] != pid:
                    continue
                if window.get_attributes().map_state == X.IsViewable:
                    found.append(window.id)
            except XError:  # gone meanwhile
                continue
        return found
    finally:
        connection.close()


def close_window_of(display_name, pid, main_only=False):
    """Sends WM_DELETE_WINDOW to every mapped top-level window of the process, or with
    `main_only` only to those that are not a dialog over another (no WM_TRANSIENT_FOR), as a
    click on the close button of the main window's title bar does; the number of windows
    asked."""
    connection = xdisplay.Display(display_name)
    try:
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        transient = connection.intern_atom("WM_TRANSIENT_FOR")
        asked = 0
        for window_id in top_windows_of(display_name, pid):
            window = connection.create_resource_object("window", window_id)
            try:
                if main_only and window.get_full_property(transient, X.AnyPropertyType):
                    continue
            except XError:  # gone meanwhile
                continue
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            asked += 1
        # A round trip, so that the server has carried out the requests before this client
        # goes: a server that sees the connection's end together with unread requests drops
        # them, and the window would never hear of the close.
        connection.sync()
        return asked
    finally:
        connection.close()
