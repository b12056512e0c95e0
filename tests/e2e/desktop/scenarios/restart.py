"""Closing the window ends the process; the next start lists every torrent again, and a
finished one seeds without downloading again."""

import os

from harness import store

DONE = "Done Set"
PENDING = "Pending Set"


def run(s):
    swarm = s.swarm({DONE: [("done.bin", 1 << 20), ("more/extra.bin", 100000)],
                     PENDING: [("pending.bin", 4 << 20)]})
    program, window = s.start(swarm[DONE].torrent)

    with s.step("one torrent finishes, the other waits"):
        window.wait_colour(DONE, "finished", s.desktop, limit=120)
        # From here the seeder sends nothing: no torrent can finish by downloading.
        swarm.limit_upload(1)
        code = s.run_program(swarm[PENDING].magnet).wait_for_exit(60)
        assert code == 0, code
        window.torrent_row(PENDING)
        done_file = os.path.join(s.home.torrent_folder, DONE, "done.bin")
        written = os.stat(done_file).st_mtime_ns
        assert swarm[DONE].same_copy(s.home.torrent_folder)

    program, window = s.close_and_restart(program, window)

    with s.step("the next start lists both torrents"):
        window.torrent_row(DONE)
        window.torrent_row(PENDING)
        assert len(store.torrent_rows(s.home.database)) == 2

    with s.step("the finished torrent seeds without downloading again"):
        window.wait_colour(DONE, "finished", s.desktop)
        assert window.progress_of(window.torrent_row(DONE)) == 1.0
        assert os.stat(done_file).st_mtime_ns == written, "the finished file was written again"
        assert window.colour_of(window.torrent_row(PENDING), s.desktop) != "finished"
