"""A second start with a magnet link while the first runs: the first adds it, the second ends
with 0."""

from harness import store
from harness.waiting import wait_until


def run(s):
    swarm = s.swarm({"Second Album": [("one.bin", 1 << 20), ("liner notes.txt", 30000)]})
    album = swarm["Second Album"]
    first, window = s.start()

    with s.step("a second start with a magnet link ends with 0"):
        second = s.run_program(album.magnet)
        code = second.wait_for_exit(60)
        assert code == 0, "exit code %s:\n%s" % (code, second.output())

    with s.step("the running program lists the torrent and downloads it"):
        window.torrent_row("Second Album")
        wait_until(lambda: album.same_copy(s.home.torrent_folder), 120,
                   "the download to equal the seed's files")
        rows = store.torrent_rows(s.home.database)
        assert [row["MAGNET"] for row in rows] == [album.magnet], rows
        assert first.running()

    with s.step("a second start without arguments adds nothing and ends with 0"):
        code = s.run_program().wait_for_exit(60)
        assert code == 0, code
        assert len(store.torrent_rows(s.home.database)) == 1
        assert window.row_names(window.torrent_list())[0].startswith("Second Album")
