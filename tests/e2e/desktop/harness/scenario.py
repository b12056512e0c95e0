"""What a desktop scenario works with: the desktop, the user's home, runs of the program, a
loopback swarm, and steps that keep a screenshot of the screen when they fail.

    def run(s):
        program, ui = s.start()
        with s.step("the torrents page shows"):
            ui.find(Role.LIST, "Torrents")
"""

import contextlib
import os
import re
import shutil
import tempfile
import traceback

from harness.desktop import Desktop
from harness.program import Home, Program
from harness.swarm import Swarm


# The last line of every report of AddressSanitizer, LeakSanitizer, UBSan and ThreadSanitizer.
_SANITIZER_SUMMARY = re.compile(rb"^SUMMARY: \w*Sanitizer", re.MULTILINE)


class StepFailed(AssertionError):
    pass


class Scenario:
    def __init__(self, name, program_path, swarm_path, artifacts, screenshots):
        self.name = name
        self.program_path = program_path
        self.swarm_path = swarm_path
        # What a failure leaves for the reader: screenshots and logs, in the build folder.
        self.artifacts = artifacts
        # Where screenshots that show the program are kept (the build folder's screenshots/).
        self.screenshots = screenshots
        self._temporary = tempfile.mkdtemp(prefix="hm-desktop-%s-" % name)
        self.work = self._temporary
        self.desktop = None
        self.home = None
        self._programs = []
        self._swarms = []
        self._step = 0
        self._failed = False

    def __enter__(self):
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts, exist_ok=True)
        desktop = Desktop(os.path.join(self.work, "desktop"))
        try:
            desktop.__enter__()
        except BaseException:
            # The desktop stopped what it had started; its logs say why it did not start.
            self._keep_logs()
            shutil.rmtree(self._temporary, ignore_errors=True)
            raise
        self.desktop = desktop
        # Libraries of this process (AT-SPI) reach the desktop through these.
        os.environ.update(self.desktop.environment())
        self.home = Home(os.path.join(self.work, "user"))
        return self

    def __exit__(self, kind, error, trace):
        if error is not None and not self._failed:
            self._fail_screenshot("end")
        for program in self._programs:
            program.stop()
        for swarm in self._swarms:
            swarm.stop()
        self.desktop.__exit__(None, None, None)
        reports = self._sanitizer_reports()
        if error is not None or reports:
            self._keep_logs()
        shutil.rmtree(self._temporary, ignore_errors=True)
        if reports and error is None:
            raise AssertionError("a sanitizer reported an error in %s (logs in %s)" % (
                ", ".join(reports), self.artifacts))
        return False

    # -- steps ------------------------------------------------------------------------------

    @contextlib.contextmanager
    def step(self, text):
        """A step of the scenario: a failure inside it is reported with the step's text and
        leaves a screenshot of the screen in the artifacts folder."""
        self._step += 1
        number = self._step
        try:
            yield
        except StepFailed:
            raise
        except Exception as error:
            path = self._fail_screenshot("%02d-%s" % (number, text))
            raise StepFailed("step %d (%s) failed: %s\n  screenshot: %s\n%s" % (
                number, text, error, path, traceback.format_exc())) from error

    def _fail_screenshot(self, label):
        self._failed = True
        slug = re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-")[:80]
        path = os.path.join(self.artifacts, "failed-%s.png" % slug)
        if self.desktop is None or not self.desktop.screenshot(path):
            return "(none could be taken)"
        return path

    def _sanitizer_reports(self):
        """The names of the logs in which a sanitizer build's runtime reported an error of the
        program or the swarm (memory, leak, undefined behaviour, race): each report ends with
        such a summary line, and the process may still have ended with its usual code."""
        found = []
        for folder, _, files in os.walk(self.work):
            for name in files:
                if not name.endswith(".log"):
                    continue
                with open(os.path.join(folder, name), "rb") as log:
                    if _SANITIZER_SUMMARY.search(log.read()):
                        found.append(name)
        return sorted(found)

    def _keep_logs(self):
        for folder, _, files in os.walk(self.work):
            for name in files:
                if name.endswith(".log") or name.endswith(".jsonl"):
                    shutil.copy(os.path.join(folder, name), self.artifacts)

    def shoot(self, name):
        """Keeps a screenshot of the screen as <screenshots>/<name>.png."""
        os.makedirs(self.screenshots, exist_ok=True)
        path = os.path.join(self.screenshots, name + ".png")
        if not self.desktop.screenshot(path):
            raise AssertionError("no screenshot could be taken for " + name)
        return path

    # -- the program and its peers ----------------------------------------------------------------

    def run_program(self, *arguments, home=None):
        """Starts the program with `arguments` in `home` (the scenario's own by default)."""
        program = Program(self.program_path, self.desktop, home or self.home, arguments,
                          log_folder=self.work)
        self._programs.append(program)
        return program

    def start(self, *arguments, home=None):
        """Starts the program and waits until its main window shows: (program, ui)."""
        from harness.window import MainWindow
        program = self.run_program(*arguments, home=home)
        with self.step("the program's window shows"):
            try:
                window = MainWindow(program)
            except Exception:
                if not program.running():
                    raise AssertionError("the program ended with %s:\n%s" % (
                        program.process.returncode, program.output()))
                raise
        return program, window

    def close_and_restart(self, program, window, *arguments):
        """Closes the window, which ends the program with 0, and starts the program again:
        (program, window) of the new run."""
        with self.step("closing the window ends the program with 0"):
            code = window.close(self.desktop)
            assert code == 0, "exit code %s:\n%s" % (code, program.output())
        return self.start(*arguments)

    def swarm(self, torrents, hybrid=()):
        """A loopback tracker and seeder serving `torrents` ({name: [(path, bytes), ...]}); the
        torrents named in `hybrid` are hybrid torrents, the others v1 only."""
        folder = os.path.join(self.work, "swarm-%d" % (len(self._swarms) + 1))
        swarm = Swarm(self.swarm_path, folder, torrents, folder + ".log", hybrid)
        self._swarms.append(swarm)
        return swarm
