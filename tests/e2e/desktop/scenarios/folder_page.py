"""The torrent filter narrows the torrent list; the folder page lists the torrent folder's
entries, folders before files, and a click on an entry asks the file manager to show it. The
page shows the folder as it is: read again each time it is shown, and when a torrent finishes
while it shows."""

import os
import urllib.parse

from harness.ui import Role, name_of
from harness.waiting import wait_until

ALPHA = "Alpha Set"
BETA = "Beta Set"
GAMMA = "Gamma Set"
GAMMA_SIZE = "2.0 MB"
LATER = "bbb later.txt"
LOOSE = "aaa notes.txt"
OWN_FOLDER = "zz folder"


def first_words(names):
    return [name.split(", ")[0] for name in names]


def wait_for_entries(window, entries, expected):
    """Waits until the page lists the entries named `expected`, in order."""
    seen = []

    def listed():
        seen[:] = window.row_names(entries)
        return first_words(seen) == expected
    try:
        wait_until(listed, 60, "the entries %s" % (expected,))
    except AssertionError as error:
        raise AssertionError("%s; the page listed %s" % (error, seen)) from None


def run(s):
    swarm = s.swarm({ALPHA: [("a.bin", 300000), ("b.bin", 200000)],
                     BETA: [("c.bin", 250000)],
                     GAMMA: [("d.bin", 2 << 20)]})
    # A file and a folder of the user's own in the torrent folder: the file sorts before every
    # folder by name, and after them on the page.
    os.makedirs(os.path.join(s.home.torrent_folder, OWN_FOLDER), exist_ok=True)
    with open(os.path.join(s.home.torrent_folder, LOOSE), "w") as notes:
        notes.write("notes\n")
    program, window = s.start(swarm[ALPHA].torrent)
    ui = window.ui

    with s.step("both torrents download"):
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
        wait_for_entries(window, entries, [ALPHA, BETA, OWN_FOLDER, LOOSE])

    with s.step("a click on an entry asks the file manager to show it"):
        row = ui.find(Role.LIST_ITEM, lambda n: n.startswith(LOOSE + ", ") or n == LOOSE,
                      within=entries)
        ui.click(row)
        calls = wait_until(lambda: s.desktop.calls("org.freedesktop.FileManager1", "ShowItems"),
                           30, "a call of the file manager")
        uris = calls[0]["args"][0]
        paths = [urllib.parse.unquote(urllib.parse.urlparse(uri).path) for uri in uris]
        assert paths == [os.path.join(s.home.torrent_folder, LOOSE)], (uris, name_of(row))

    with s.step("the folder page, shown again, lists what appeared while another page showed"):
        window.show_torrents()
        with open(os.path.join(s.home.torrent_folder, LATER), "w") as later:
            later.write("later\n")
        entries = window.show_folder()
        wait_for_entries(window, entries, [ALPHA, BETA, OWN_FOLDER, LOOSE, LATER])

    with s.step("a torrent that finishes while the page shows is listed at its whole size"):
        swarm.limit_upload(1)
        code = s.run_program(swarm[GAMMA].torrent).wait_for_exit(60)
        assert code == 0, code
        # Connected, the torrent was added, and the window's refresh for its addition is on its
        # way before any of its data.
        wait_until(lambda: swarm.peers() > 0, 60, "the program to connect for Gamma Set")
        swarm.limit_upload(0)
        # No other page is shown meanwhile: only the torrent's end can bring its whole size.
        whole = "%s, %s" % (GAMMA, GAMMA_SIZE)
        seen = []

        def listed_whole():
            seen[:] = window.row_names(entries)
            return whole in seen
        try:
            wait_until(listed_whole, 180, "the entry %r" % whole)
        except AssertionError as error:
            raise AssertionError("%s; the page listed %s" % (error, seen)) from None
