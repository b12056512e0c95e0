"""A torrent marked by a click shows its files in the detail panel; one file set to Off and one
to High through the Priority menu: the rows' words change, libtorrent downloads no byte of
the Off file and keeps both priorities; the file filter narrows the file rows."""

import os

from harness import store
from harness.swarm import same_file
from harness.ui import Role, name_of
from harness.waiting import wait_until

NAME = "Priority Set"
FILES = [("a.bin", 1 << 20), ("b.bin", 1 << 20), ("c.bin", 1 << 20), ("d.bin", 1 << 20)]


def file_rows(window):
    return window.row_names(window.file_list())


def row_of(window, file_name):
    return window.file_row(file_name, limit=30)


def set_priority(window, file_name, priority):
    """Marks the file's row by a click, sets the priority of the marked files, unmarks it."""
    window.ui.click(row_of(window, file_name))
    window.choose("Priority", priority, near="Filter Files")
    window.ui.click(row_of(window, file_name))


def run(s):
    swarm = s.swarm({NAME: FILES})
    torrent = swarm[NAME]
    # Nothing flows until the priorities are set.
    swarm.limit_upload(1)
    program, window = s.start(torrent.torrent)
    ui = window.ui

    with s.step("a click on the torrent's row shows its files"):
        window.ui.click(window.torrent_row(NAME))
        wait_until(lambda: len(file_rows(window)) == 4, 30, "the four file rows")

    with s.step("Off and High through the Priority menu change the rows' words"):
        set_priority(window, "b.bin", "Off")
        wait_until(lambda: name_of(row_of(window, "b.bin")).endswith(" Off"), 30,
                   "the b.bin row to say Off")
        set_priority(window, "c.bin", "High")
        wait_until(lambda: name_of(row_of(window, "c.bin")).endswith(" High"), 30,
                   "the c.bin row to say High")
        for other in ("a.bin", "d.bin"):
            words = name_of(row_of(window, other))
            assert not words.endswith((" Off", " High", " Low")), words

    with s.step("the file filter narrows the file rows"):
        field = ui.find(Role.TEXT, "Filter Files")
        ui.focus_and_type(field, "c.b")
        wait_until(lambda: len(file_rows(window)) == 1, 30, "one file row")
        assert "/c.bin, " in file_rows(window)[0], file_rows(window)
        ui.clear_text(field)
        wait_until(lambda: len(file_rows(window)) == 4, 30, "the four file rows again")

    with s.step("the torrent finishes without the Off file"):
        swarm.limit_upload(0)
        window.wait_colour(NAME, "finished", s.desktop, limit=120)
        folder = os.path.join(s.home.torrent_folder, NAME)
        for path, _ in FILES:
            same = same_file(os.path.join(torrent.content, path), os.path.join(folder, path))
            assert same == (path != "b.bin"), "%s: same as the seed's: %s" % (path, same)

    with s.step("closing keeps libtorrent's priorities in the resume data"):
        assert window.close(s.desktop) == 0, program.output()
        rows = store.torrent_rows(s.home.database)
        resume = store.resume_data(rows[0])
        assert resume is not None, "no resume data was stored"
        wanted = {"b.bin": 0, "c.bin": 7}
        order = torrent.file_order()
        expected = [wanted.get(path, 4) for path in order]
        # libtorrent leaves out the trailing files of the default priority.
        stored = resume[b"file_priority"]
        stored = stored + [4] * (len(order) - len(stored))
        assert stored == expected, (resume[b"file_priority"], order)
