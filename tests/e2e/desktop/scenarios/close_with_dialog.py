"""Closing the window while the Magnet dialog shows: the window manager's close of the main
window closes the dialog and the program, as it does without a dialog; the program ends with 0
and has saved its torrent for the next start."""

from harness import store
from harness.ui import Role
from harness.waiting import wait_until
from harness.window import MAIN_MENU

NAME = "Half Kept"


def run(s):
    swarm = s.swarm({NAME: [("kept.bin", 4 << 20)]})
    # The seeder sends almost nothing: the torrent is still downloading when the window closes.
    swarm.limit_upload(1)
    program, window = s.start(swarm[NAME].torrent)

    with s.step("the torrent shows"):
        window.torrent_row(NAME)

    with s.step("the magnet dialog opens over the window"):
        window.choose(MAIN_MENU, "Magnet")
        window.dialog(Role.TEXT, "Magnet Link")

    with s.step("closing the main window as the window manager does ends the program with 0"):
        code = window.close(s.desktop, main_only=True)
        assert code == 0, "exit code %s:\n%s" % (code, program.output())

    with s.step("the close saved the torrent for the next start"):
        rows = wait_until(lambda: store.torrent_rows(s.home.database), 10, "the stored torrent")
        assert len(rows) == 1, rows
        assert store.resume_data(rows[0]) is not None, "no resume data was saved"
