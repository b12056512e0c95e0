"""Hide to tray: the first time a notice asks; OK hides the window and puts an icon in the
tray; activating the icon brings the window back; a second hide goes at once."""

from harness.ui import Role
from harness.waiting import wait_until
from harness.x11 import top_windows_of

NOTICE = "Harrowmere will minimize to tray. Click the tray icon to restore"


def tray_items(s):
    return [call for call in s.desktop.calls("org.kde.StatusNotifierWatcher",
                                             "RegisterStatusNotifierItem")]


def item_address(registration):
    """Where a registered tray item answers: (bus name, object path)."""
    service = registration["args"][0]
    if service.startswith("/"):
        return registration["sender"], service
    return service, "/StatusNotifierItem"


def activate(s, registration):
    """Activates a registered tray item as the tray does on a click of its icon."""
    destination, path = item_address(registration)
    reply = s.desktop.call(destination, path, "org.kde.StatusNotifierItem", "Activate",
                           "int32:10", "int32:10")
    assert reply is not None, "the tray item did not answer Activate"


def item_property(s, registration, name):
    """A property of a registered tray item, as dbus-send prints its reply."""
    destination, path = item_address(registration)
    reply = s.desktop.call(destination, path, "org.freedesktop.DBus.Properties", "Get",
                           "string:org.kde.StatusNotifierItem", "string:" + name)
    assert reply is not None, "the tray item did not answer for its %s" % name
    return reply


def window_mapped(s, program):
    return bool(top_windows_of(s.desktop.display, program.pid))


def run(s):
    program, window = s.start()
    ui = window.ui

    with s.step("Hide to tray shows the notice"):
        ui.click(window.tab("Hide to tray"))
        dialog = window.dialog(Role.PUSH_BUTTON, "OK")
        assert ui.find_all(None, NOTICE, dialog), "the notice's text"

    with s.step("OK hides the window and puts an icon in the tray"):
        window.press_button("OK", within=dialog)
        wait_until(lambda: not window_mapped(s, program), 30, "the window to hide")
        items = wait_until(lambda: tray_items(s), 30, "an icon in the tray")
        assert program.running()

    with s.step("the tray item is titled with the program's name, as is its tooltip"):
        title = item_property(s, items[-1], "Title")
        assert 'string "Harrowmere"' in title, title
        tooltip = item_property(s, items[-1], "ToolTip")
        assert '"Harrowmere"' in tooltip, tooltip

    with s.step("activating the tray icon brings the window back"):
        activate(s, items[-1])
        wait_until(lambda: window_mapped(s, program), 30, "the window to show again")
        wait_until(window.showing, 30, "the window to show over AT-SPI")

    with s.step("a second Hide to tray hides at once"):
        known = len(tray_items(s))
        ui.click(window.tab("Hide to tray"))
        wait_until(lambda: not window_mapped(s, program), 30, "the window to hide")
        assert not [w for w in ui.windows() if w.get_role() in (Role.DIALOG, Role.ALERT)]
        items = wait_until(lambda: tray_items(s)[known:], 30, "the icon again")
        activate(s, items[-1])
        wait_until(lambda: window_mapped(s, program), 30, "the window to show again")
