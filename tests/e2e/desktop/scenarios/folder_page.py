"""The torrent filter narrows the torrent list; the folder page lists the torrent folder's
entries, folders before files, and a click on an entry asks the file manager to show it."""

import os
import urllib.parse

from harness.ui import Role, name_of
from harness.waiting import wait_until

ALPHA = "Alpha Set"
BETA = "Beta Set"
LOOSE = "aaa notes.txt"
OWN_FOLDER = "zz folder"


def first_words(names):
    return [name.split(", ")[0] for name in names]


def run(s):
    swarm = s.swarm({ALPHA: [("a.bin", 300000), ("b.bin", 200000)],
                     BETA: [("c.bin", 250000)]})
    # A file and a folder of the user's own in the torrent folder: the file sorts before every
    # folder by name, and after them on the page.
    os.makedirs(os.path.join(s.home.torrent_folder, OWN_FOLDER), exist_ok=True)
    with open(os.path.join(s.home.torrent_folder, LOOSE), "w") as notes:
        notes.write("notes\n")
    program, window = s.start(swarm[ALPHA].torrent)
    ui = window.ui

    with s.step("both torrents download"):
        # The folder page shows the folder as it was at the list's last full refresh, which
        # adding a torrent brings: Beta is added once Alpha's folder is there.
        window.wait_colour(ALPHA, "finished", s.desktop, limit=120)
        code = s.run_program(swarm[BETA].torrent).wait_for_exit(60)
        assert code == 0, code
        window.wait_colour(BETA, "finished", s.desktop, limit=120)

    with s.step("the torrent filter narrows the list"):
        field = ui.find(Role.TEXT, "Filter Torrent List")
        ui.focus_and_type(field, "beta")
        torrents = window.torrent_list()
        wait_until(lambda: first_words(window.row_names(torrents)) == [BETA], 30,
                   "the list to hold Beta Set alone")
        ui.clear_text(field)
        wait_until(lambda: sorted(first_words(window.row_names(torrents))) == [ALPHA, BETA],
                   30, "both rows again")

    with s.step("the folder page lists the folders first, then the file"):
        entries = window.show_folder()
        # Beta's folder is listed once a refresh found it there; the others are there from
        # Beta's addition on.
        expected = [ALPHA, OWN_FOLDER, LOOSE]
        seen = []

        def listed():
            seen[:] = window.row_names(entries)
            return [name for name in first_words(seen) if name != BETA] == expected
        try:
            wait_until(listed, 60, "the entries %s" % (expected,))
        except AssertionError as error:
            raise AssertionError("%s; the page listed %s" % (error, seen)) from None

    with s.step("a click on an entry asks the file manager to show it"):
        row = ui.find(Role.LIST_ITEM, lambda n: n.startswith(LOOSE + ", ") or n == LOOSE,
                      within=entries)
        ui.click(row)
        calls = wait_until(lambda: s.desktop.calls("org.freedesktop.FileManager1", "ShowItems"),
                           30, "a call of the file manager")
        uris = calls[0]["args"][0]
        paths = [urllib.parse.unquote(urllib.parse.urlparse(uri).path) for uri in uris]
        assert paths == [os.path.join(s.home.torrent_folder, LOOSE)], (uris, name_of(row))
