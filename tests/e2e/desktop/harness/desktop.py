"""A private desktop for one test: an X server, a session bus with the accessibility bus, and
stand-ins for the notification server, the file manager and the tray.

    with Desktop(work_folder) as desktop:
        environment = desktop.environment()   # what a program of this desktop inherits
        desktop.screenshot(path)
        desktop.calls("org.freedesktop.Notifications")

Everything is started in order and waited for (bounded polls on the real state), and stopped
in reverse order when the block ends.
"""

import json
import os
import signal
import subprocess
import sys
import time

from harness.waiting import LIMIT_SCALE, wait_until
from harness.x11 import accepts_clients

_HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN_SIZE = (1280, 800)

_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Desktop:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.display = None
        self.bus_address = None
        self.record_file = os.path.join(folder, "desktop-calls.jsonl")
        self._processes = []  # (name, Popen), started in this order
        self._logs = []

    # -- start and stop --------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start_x_server()
            self._start_session_bus()
            self._start_accessibility_bus()
            self._start_fake_services()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def stop(self):
        for name, process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._processes.clear()
        for log in self._logs:
            log.close()
        self._logs.clear()

    def _spawn(self, name, argv, **kwargs):
        log = open(os.path.join(self.folder, name + ".log"), "wb")
        self._logs.append(log)
        kwargs.setdefault("stdout", log)
        process = subprocess.Popen(argv, stderr=log, stdin=subprocess.DEVNULL,
                                   env=kwargs.pop("env", self.environment()), **kwargs)
        self._processes.append((name, process))
        return process

    def _start_x_server(self, attempts=3):
        # Xvfb now and then fails to compile its keymap when many start at once (the log says
        # so); another start gets one.
        for attempt in range(1, attempts + 1):
            try:
                self._start_x_server_once("xvfb" if attempt == 1 else "xvfb-%d" % attempt)
                return
            except RuntimeError:
                if attempt == attempts:
                    raise

    def _start_x_server_once(self, name):
        read_end, write_end = os.pipe()
        width, height = SCREEN_SIZE
        self._spawn(name, ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                           "%dx%dx24" % (width, height), "-nolisten", "tcp",
                           # one server for the whole test: without this it resets (and
                           # compiles its keymap again, which fails now and then under load)
                           # each time its last client goes, as the check below does
                           "-noreset"],
                    pass_fds=(write_end,), env=dict(os.environ))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self._processes.pop()[1].wait()
            raise RuntimeError("Xvfb did not start; see %s.log in %s" % (name, self.folder))
        self.display = ":" + number.decode().strip()
        wait_until(lambda: accepts_clients(self.display), 20, "the X server to take clients")

    def _start_session_bus(self):
        socket = os.path.join(self.folder, "session-bus")
        config = os.path.join(self.folder, "session-bus.conf")
        with open(config, "w") as out:
            out.write(_BUS_CONFIG.format(socket=socket))
        self._spawn("session-bus", ["dbus-daemon", "--nofork", "--config-file=" + config])
        self.bus_address = "unix:path=" + socket
        wait_until(lambda: os.path.exists(socket), 20, "the session bus to listen")
        wait_until(lambda: self._bus_call("org.freedesktop.DBus", "ListNames") is not None, 20,
                   "the session bus to answer")

    def _start_accessibility_bus(self):
        self._spawn("accessibility-bus",
                    ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        wait_until(lambda: self.owns("org.a11y.Bus"), 30, "the accessibility bus launcher")

    def _start_fake_services(self):
        open(self.record_file, "w").close()
        process = self._spawn("fake-services",
                              [sys.executable, os.path.join(_HERE, "fake_services.py"),
                               self.record_file], stdout=subprocess.PIPE)
        line = process.stdout.readline()
        if line.strip() != b"ready":
            raise RuntimeError("the fake desktop services did not start; see fake-services.log")
        for name in ("org.freedesktop.Notifications", "org.freedesktop.FileManager1",
                     "org.kde.StatusNotifierWatcher"):
            wait_until(lambda: self.owns(name), 20, name + " on the session bus")

    # -- what programs of this desktop see -------------------------------------------------

    def environment(self):
        """The environment of a process of this desktop: its display and buses, nothing of the
        caller's session."""
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "LANGUAGE": "en",
        }
        if self.display:
            environment["DISPLAY"] = self.display
        if self.bus_address:
            environment["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return environment

    # -- the session bus, from outside -----------------------------------------------------

    def _bus_call(self, destination, method, *args, path="/org/freedesktop/DBus",
                  interface="org.freedesktop.DBus"):
        """One call with dbus-send; its reply as text, None when it failed."""
        argv = ["dbus-send", "--bus=" + self.bus_address, "--print-reply", "--reply-timeout=5000",
                "--dest=" + destination, path, interface + "." + method] + list(args)
        result = subprocess.run(argv, capture_output=True, env=self.environment())
        return result.stdout.decode() if result.returncode == 0 else None

    def owns(self, name):
        reply = self._bus_call("org.freedesktop.DBus", "NameHasOwner", "string:" + name)
        return reply is not None and "boolean true" in reply

    def call(self, destination, path, interface, method, *args):
        """Calls a method on the session bus (arguments in dbus-send's notation); the reply's
        text, None when the call failed."""
        return self._bus_call(destination, method, *args, path=path, interface=interface)

    def calls(self, service=None, method=None):
        """The calls the fake services recorded so far, oldest first."""
        found = []
        with open(self.record_file, encoding="utf-8") as records:
            for line in records:
                if not line.strip():
                    continue
                call = json.loads(line)
                if (service is None or call["service"] == service) and (
                        method is None or call["method"] == method):
                    found.append(call)
        return found

    # -- the screen ------------------------------------------------------------------------

    def screenshot(self, path):
        """Saves the whole screen as a PNG; False when it could not be taken."""
        result = subprocess.run(["import", "-display", self.display, "-window", "root", path],
                                capture_output=True, env=self.environment())
        return result.returncode == 0

    def pixels(self):
        """The screen as a Pixels snapshot."""
        result = subprocess.run(["import", "-display", self.display, "-window", "root",
                                 "-depth", "8", "ppm:-"], capture_output=True,
                                env=self.environment(), check=True)
        return Pixels(result.stdout)


class Pixels:
    """A binary PPM (P6) image: the colour of a point."""

    def __init__(self, data):
        fields = []
        position = 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position) + 1
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM image")
        self.width, self.height = int(fields[1]), int(fields[2])
        self._data = data[position + 1:]

    def at(self, x, y):
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        offset = (y * self.width + x) * 3
        return tuple(self._data[offset:offset + 3])


def terminate_group(process, grace=10):
    """Ends a process started in a group of its own: SIGTERM, then SIGKILL after `grace`
    seconds (times the build's wait scale: a sanitizer build's program checks for leaks as it
    ends, which a SIGKILL would cut short)."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + grace * LIMIT_SCALE
    while process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
