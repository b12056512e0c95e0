"""The harrowmere executable as a user of the test's desktop runs it.

`Home` is the user's private folders (HOME and the XDG folders); `Program` one run of the
executable in a Home on a Desktop, as a child in a process group of its own, its output
collected in a log file.
"""

import os
import shutil
import stat
import subprocess

from harness.desktop import terminate_group
from harness.waiting import wait_until


class Home:
    def __init__(self, root):
        self.root = root
        for name in ("home", "data", "config", "cache"):
            os.makedirs(os.path.join(root, name), exist_ok=True)
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, exist_ok=True)
        # Desktop libraries refuse a runtime folder that others can enter.
        os.chmod(runtime, stat.S_IRWXU)

    @property
    def home(self):
        return os.path.join(self.root, "home")

    @property
    def data_folder(self):
        """Where the program keeps its database and, by default, its torrent folder."""
        return os.path.join(self.root, "data", "Harrowmere")

    @property
    def database(self):
        return os.path.join(self.data_folder, "Harrowmere.db")

    @property
    def torrent_folder(self):
        return os.path.join(self.data_folder, "Torrents")

    def environment(self):
        return {
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.root, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_CACHE_HOME": os.path.join(self.root, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
        }


class Program:
    runs = 0

    def __init__(self, executable, desktop, home, arguments=(), log_folder=None,
                 accessibility=True):
        Program.runs += 1
        folder = log_folder or home.root
        self.log_path = os.path.join(folder, "program-%d.log" % Program.runs)
        environment = desktop.environment()
        environment.update(home.environment())
        environment["QT_QPA_PLATFORM"] = "xcb"
        if accessibility:
            # Qt exposes its widgets on the accessibility bus only when asked to.
            environment.update({
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                "QT_ACCESSIBILITY": "1",
            })
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([executable] + list(arguments), cwd=home.home,
                                            env=environment, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.pid = self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_for_exit(self, limit=60):
        """The exit code once the program ended by itself (negative: the signal that ended
        it); raises WaitTimeout while it still runs after `limit` seconds."""
        wait_until(lambda: self.process.poll() is not None, limit, "the program to end")
        return self.process.returncode

    def stop(self):
        terminate_group(self.process)

    def keep_stacks(self, why):
        """Appends every thread's stack of the running program to <log>.stacks.log (gdb, when
        installed): what the program was doing when it did not do what it was asked."""
        gdb = shutil.which("gdb")
        if gdb is None or not self.running():
            return
        result = subprocess.run([gdb, "-p", str(self.pid), "-batch", "-nx",
                                 "-ex", "thread apply all bt 40"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=120, check=False)
        with open(self.log_path[:-len(".log")] + ".stacks.log", "ab") as out:
            out.write(("== %s\n" % why).encode() + result.stdout)

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")
