"""Pause selected and Resume selected change the row's colour and the transfer; Delete selected
asks for confirmation while the torrent downloads: No keeps it, Yes removes the row and the
database row and leaves the downloaded data."""

import os

from harness import store
from harness.ui import Role
from harness.waiting import wait_until
from harness.window import SELECTED_MENU

NAME = "Slow Stream"


def run(s):
    swarm = s.swarm({NAME: [("stream.bin", 8 << 20)]})
    stream = swarm[NAME]
    # Slow: the torrent is still downloading when the scenario ends.
    swarm.limit_upload(100 << 10)
    program, window = s.start(stream.torrent)
    ui = window.ui

    with s.step("the torrent downloads"):
        window.wait_colour(NAME, "downloading", s.desktop)
        wait_until(lambda: window.progress_of(window.torrent_row(NAME, limit=5)) > 0, 60,
                   "some progress")
        wait_until(lambda: swarm.peers() > 0, 30, "the seeder to have a peer")

    with s.step("a click marks the row"):
        ui.click(window.torrent_row(NAME))

    with s.step("Pause selected pauses the transfer"):
        window.choose(SELECTED_MENU, "Pause selected")
        window.wait_colour(NAME, "paused", s.desktop)
        wait_until(lambda: swarm.peers() == 0, 60, "the seeder to lose its peer")
        paused_at = window.progress_of(window.torrent_row(NAME))

    with s.step("Resume selected resumes it"):
        window.choose(SELECTED_MENU, "Resume selected")
        window.wait_colour(NAME, "downloading", s.desktop)
        # libtorrent calls a peer that the pause disconnected again only a minute after (its
        # default reconnect time), and the seeder is the only peer there is.
        wait_until(lambda: window.progress_of(window.torrent_row(NAME, limit=5)) > paused_at,
                   150, "the progress to rise past %.3f" % paused_at)

    with s.step("Delete selected asks, and No keeps the torrent"):
        window.choose(SELECTED_MENU, "Delete selected")
        box = window.dialog(Role.PUSH_BUTTON, "No")
        assert ui.find_all(Role.LABEL, "Are you sure?", box), "the question"
        s.shoot("desktop-dialog-delete")
        window.press_button("No", within=box)
        window.no_dialog()
        window.torrent_row(NAME)
        assert len(store.torrent_rows(s.home.database)) == 1

    with s.step("Delete selected with Yes removes the row and the database row"):
        window.choose(SELECTED_MENU, "Delete selected")
        box = window.dialog(Role.PUSH_BUTTON, "Yes")
        window.press_button("Yes", within=box)
        window.no_dialog()
        wait_until(lambda: store.torrent_rows(s.home.database) == [], 30,
                   "the database row to go (HASHTODELETE: %r)" % store.setting(
                       s.home.database, "HASHTODELETE"))
        ui.absent(Role.LIST_ITEM, lambda n: n.startswith(NAME), within=window.torrent_list(),
                  what="the torrent's row to go")
        assert os.path.exists(os.path.join(s.home.torrent_folder, NAME, "stream.bin")), \
            "the downloaded data stays"
