"""The Open dialog: a .torrent file picked in the file dialog downloads."""

from harness import store
from harness.ui import Role
from harness.waiting import wait_until
from harness.window import MAIN_MENU

NAME = "Picked Set"


def run(s):
    swarm = s.swarm({NAME: [("a.bin", 1 << 20), ("docs/b.txt", 70000)]})
    picked = swarm[NAME]
    program, window = s.start()
    ui = window.ui

    with s.step("Open shows the file dialog"):
        window.choose(MAIN_MENU, "Open")
        dialog = window.dialog(Role.PUSH_BUTTON, "Open")

    with s.step("the .torrent file is picked by its path"):
        field = ui.find(Role.TEXT, lambda n: n.startswith("File name"), within=dialog)
        # Written whole: typed key by key, the dialog's completion of a folder name may take
        # the keys meant for the field.
        ui.write_text(field, picked.torrent)
        # Pressed through its action: the field's completion list may hold the pointer.
        ui.press(ui.find(Role.PUSH_BUTTON, "Open", within=dialog))
        window.no_dialog()

    with s.step("the torrent is listed and downloads"):
        window.torrent_row(NAME)
        window.wait_colour(NAME, "finished", s.desktop, limit=120)
        wait_until(lambda: picked.same_copy(s.home.torrent_folder), 30, "equal files")
        rows = store.torrent_rows(s.home.database)
        assert [(r["FILE"], r["HASH"]) for r in rows] == [(picked.torrent, picked.hash)], rows
