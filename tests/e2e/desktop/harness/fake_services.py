"""Stand-ins for the desktop's services on a test's private session bus.

Run as a process of its own: `fake_services.py <record file>`. It owns
org.freedesktop.Notifications (the notification server), org.freedesktop.FileManager1 (the
file manager's "show this item" service), org.kde.StatusNotifierWatcher (the tray that
status-notifier items register with, with a host registered) and org.freedesktop.portal.Desktop
(the settings portal's colour-scheme preference, which a test changes with the method
SetColorScheme of org.harrowmere.TestDesktop on the same object), and appends one JSON object per
call to the record file: {"service": ..., "method": ..., "args": [...], "sender": ...}. It
prints "ready" once every name is owned and runs until it is terminated.

The notification server and the file manager follow the contract that the C++ tests' stand-ins
share (tests/support/desktop_services.json): before it owns a name, the process checks its own
objects against that file and ends with a message naming what differs. `fake_services.py
--check` makes only that check.
"""

import json
import os
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NOTIFICATIONS = "org.freedesktop.Notifications"
FILE_MANAGER = "org.freedesktop.FileManager1"
WATCHER = "org.kde.StatusNotifierWatcher"
PROPERTIES = "org.freedesktop.DBus.Properties"
PORTAL = "org.freedesktop.portal.Desktop"
SETTINGS = "org.freedesktop.portal.Settings"
TEST_DESKTOP = "org.harrowmere.TestDesktop"

CONTRACT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                        os.pardir, "support", "desktop_services.json")


class Recorder:
    def __init__(self, path):
        self._file = open(path, "a", encoding="utf-8")

    def __call__(self, service, method, args, sender=None):
        self._file.write(json.dumps({"service": service, "method": method,
                                     "args": args, "sender": sender}) + "\n")
        self._file.flush()


def plain(value):
    """A D-Bus value as JSON can hold it."""
    if isinstance(value, (dbus.Array, list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    if isinstance(value, (int, dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64, dbus.Byte)):
        return int(value)
    if isinstance(value, (float, dbus.Double)):
        return float(value)
    return str(value)


class Notifications(dbus.service.Object):
    PATH = "/org/freedesktop/Notifications"

    def __init__(self, bus, record):
        super().__init__(bus, self.PATH)
        self._record = record
        self._next = 0

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u",
                         sender_keyword="sender")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout, sender=None):
        self._next += 1
        self._record(NOTIFICATIONS, "Notify",
                     plain([app, replaces, icon, summary, body, actions, hints, timeout]), sender)
        return dbus.UInt32(self._next)

    @dbus.service.method(NOTIFICATIONS, in_signature="u", out_signature="")
    def CloseNotification(self, notification):
        self._record(NOTIFICATIONS, "CloseNotification", [int(notification)])

    @dbus.service.method(NOTIFICATIONS, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NOTIFICATIONS, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("harrowmere test desktop", "harrowmere", "1", "1.2")


class FileManager(dbus.service.Object):
    PATH = "/org/freedesktop/FileManager1"

    def __init__(self, bus, record):
        super().__init__(bus, self.PATH)
        self._record = record

    @dbus.service.method(FILE_MANAGER, in_signature="ass", out_signature="",
                         sender_keyword="sender")
    def ShowItems(self, uris, startup, sender=None):
        self._record(FILE_MANAGER, "ShowItems", plain([uris, startup]), sender)

    @dbus.service.method(FILE_MANAGER, in_signature="ass", out_signature="",
                         sender_keyword="sender")
    def ShowFolders(self, uris, startup, sender=None):
        self._record(FILE_MANAGER, "ShowFolders", plain([uris, startup]), sender)

    @dbus.service.method(FILE_MANAGER, in_signature="ass", out_signature="",
                         sender_keyword="sender")
    def ShowItemProperties(self, uris, startup, sender=None):
        self._record(FILE_MANAGER, "ShowItemProperties", plain([uris, startup]), sender)


_WATCHER_INTROSPECTION = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class StatusNotifierWatcher(dbus.service.Object):
    """A tray with a host: items register here, the test activates them as a click would."""

    def __init__(self, bus, record):
        super().__init__(bus, "/StatusNotifierWatcher")
        self._record = record
        self._items = []

    def _properties(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self._items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method("org.freedesktop.DBus.Introspectable", in_signature="",
                         out_signature="s")
    def Introspect(self):
        return _WATCHER_INTROSPECTION

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self._properties()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self._properties()

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names its bus name, or only its object path on the caller's connection.
        if service.startswith("/"):
            item = "%s%s" % (sender, service)
        else:
            item = "%s/StatusNotifierItem" % service
        self._items.append(item)
        self._record(WATCHER, "RegisterStatusNotifierItem", [str(service)], sender)
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, item):
        pass


class SettingsPortal(dbus.service.Object):
    """The desktop's settings: its colour-scheme preference (0 none, 1 dark, 2 light), read with
    Read and announced with SettingChanged when the test changes it."""

    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self._record = record
        self._scheme = 0

    def _value(self, namespace, key):
        if (namespace, key) == ("org.freedesktop.appearance", "color-scheme"):
            return dbus.UInt32(self._scheme, variant_level=1)
        raise dbus.exceptions.DBusException("no such setting",
                                            name="org.freedesktop.portal.Error.NotFound")

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        # The portal's Read answers a variant that holds the value's variant.
        return self._value(namespace, key)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        return dbus.UInt32(self._scheme)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    @dbus.service.method(TEST_DESKTOP, in_signature="u", out_signature="")
    def SetColorScheme(self, scheme):
        self._scheme = int(scheme)
        self._record(PORTAL, "SetColorScheme", [self._scheme])
        self.SettingChanged("org.freedesktop.appearance", "color-scheme",
                            dbus.UInt32(self._scheme))


# The objects that serve the contract's services, by bus name.
CONTRACT_OBJECTS = {NOTIFICATIONS: Notifications, FILE_MANAGER: FileManager}


def contract_differences(path=CONTRACT):
    """What the objects here do otherwise than the contract says, as lines; none when they
    follow it. Every call is recorded with all its arguments, so what the contract says a
    stand-in records is always among them."""
    with open(path, encoding="utf-8") as source:
        contract = json.load(source)
    differences = []
    for service in contract["services"]:
        served = CONTRACT_OBJECTS.get(service["name"])
        if served is None:
            differences.append("no object serves %s" % service["name"])
            continue
        if served.PATH != service["path"]:
            differences.append("%s is served at %s, not %s"
                               % (service["name"], served.PATH, service["path"]))
        for method in service["methods"]:
            where = "%s.%s" % (service["name"], method["name"])
            function = getattr(served, method["name"], None)
            if function is None or not getattr(function, "_dbus_is_method", False):
                differences.append("%s is missing" % where)
                continue
            offered = (function._dbus_interface, function._dbus_in_signature or "",
                       function._dbus_out_signature or "")
            wanted = (service["interface"], method["in"], method["out"])
            if offered != wanted:
                differences.append("%s offers %s, the contract says %s" % (where, offered, wanted))
    return differences


def main():
    differences = contract_differences()
    if differences:
        sys.exit("the stand-in services differ from %s:\n  %s"
                 % (CONTRACT, "\n  ".join(differences)))
    if sys.argv[1:] == ["--check"]:
        print("the stand-in services follow the contract")
        return
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    record = Recorder(sys.argv[1])
    bus = dbus.SessionBus()
    objects = [Notifications(bus, record), FileManager(bus, record),
               StatusNotifierWatcher(bus, record), SettingsPortal(bus, record)]
    names = [dbus.service.BusName(name, bus, do_not_queue=True)
             for name in (NOTIFICATIONS, FILE_MANAGER, WATCHER, PORTAL)]
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print("ready", flush=True)
    loop.run()
    del objects, names


if __name__ == "__main__":
    main()
