"""A hybrid torrent (libtorrent's default kind, which pads its files to piece boundaries) with
two files of one name in two folders: the file list shows its three files and no padding; each
of the two namesakes is marked and given a priority of its own; "All" and "High" reach the
torrent's files and leave the padding as libtorrent keeps it."""

from harness import store
from harness.ui import name_of
from harness.waiting import wait_until

NAME = "Two Discs"
FIRST = "CD1/track01.flac"
SECOND = "CD2/track01.flac"
FILES = [(FIRST, 300000), (SECOND, 200000), ("notes.txt", 1000)]
PADDING = ".pad/"


def file_rows(window):
    return window.row_names(window.file_list())


def row_of(window, path):
    return window.file_row(path, limit=30)


def says(window, path, word):
    return name_of(row_of(window, path)).endswith(" " + word)


def set_priority(window, path, priority):
    """Marks the file's row by a click, sets the priority of the marked files, unmarks it."""
    window.ui.click(row_of(window, path))
    window.choose("Priority", priority, near="Filter Files")
    window.ui.click(row_of(window, path))


def run(s):
    swarm = s.swarm({NAME: FILES}, hybrid={NAME})
    torrent = swarm[NAME]
    assert any(path.startswith(PADDING) for path in torrent.file_order()), \
        "libtorrent made the torrent without padding files: %s" % torrent.file_order()
    # Nothing flows: the priorities are what the test looks at.
    swarm.limit_upload(1)
    program, window = s.start(torrent.torrent)

    with s.step("the file list shows the torrent's three files and no padding"):
        window.ui.click(window.torrent_row(NAME))
        seen = []

        def listed():
            seen[:] = file_rows(window)
            return len(seen) == 3
        try:
            wait_until(listed, 30, "the three file rows")
        except AssertionError as error:
            raise AssertionError("%s; the list showed %s" % (error, seen)) from None
        assert not any(PADDING in row for row in seen), seen

    with s.step("each file of the shared name takes a priority of its own"):
        set_priority(window, FIRST, "Off")
        wait_until(lambda: says(window, FIRST, "Off"), 30, "the first disc's track to say Off")
        assert not says(window, SECOND, "Off"), name_of(row_of(window, SECOND))
        set_priority(window, SECOND, "Low")
        wait_until(lambda: says(window, SECOND, "Low"), 30, "the second disc's track to say Low")
        assert says(window, FIRST, "Off"), name_of(row_of(window, FIRST))

    with s.step("All and High reach the torrent's three files"):
        window.choose("Select", "All", near="Filter Files")
        window.choose("Priority", "High", near="Filter Files")
        for path, _ in FILES:
            wait_until(lambda: says(window, path, "High"), 30, "%s to say High" % path)

    with s.step("closing keeps High for the files and leaves the padding out"):
        assert window.close(s.desktop) == 0, program.output()
        rows = store.torrent_rows(s.home.database)
        resume = store.resume_data(rows[0])
        assert resume is not None, "no resume data was stored"
        order = torrent.file_order()
        expected = [0 if path.startswith(PADDING) else 7 for path in order]
        # libtorrent leaves out the trailing files of the default priority.
        stored = resume[b"file_priority"]
        stored = stored + [4] * (len(order) - len(stored))
        assert stored == expected, (resume[b"file_priority"], order)
