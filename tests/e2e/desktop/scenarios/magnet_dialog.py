"""The magnet dialog: a typed magnet link, OK: the row appears, its progress rises, it turns to
the finished colour, a notification is raised and the file on disk equals the seed's."""

from harness import store
from harness.ui import Role
from harness.waiting import LIMIT_SCALE, wait_until
from harness.window import MAIN_MENU

NAME = "Night Album"


def run(s):
    swarm = s.swarm({NAME: [("one.bin", 3 << 20), ("inner/two.bin", 1 << 20)]})
    album = swarm[NAME]
    # Slow enough that the progress is seen rising, fast enough for a short test; a slower
    # build (a sanitizer's) reads the window more slowly, so the seeder sends more slowly too.
    swarm.limit_upload(int((1 << 20) / LIMIT_SCALE))
    program, window = s.start()
    ui = window.ui

    with s.step("the magnet dialog opens with an empty field"):
        window.choose(MAIN_MENU, "Magnet")
        dialog = window.dialog(Role.TEXT, "Magnet Link")
        field = ui.find(Role.TEXT, "Magnet Link", within=dialog)
        assert ui_text(field) == "", ui_text(field)

    with s.step("the typed link is added with OK"):
        ui.focus_and_type(field, album.magnet)
        window.press_button("OK", within=dialog)
        window.no_dialog()
        window.torrent_row(NAME)

    with s.step("the row's progress rises"):
        seen = []

        def rising():
            seen.append(window.progress_of(window.torrent_row(NAME, limit=5)))
            return len(set(seen)) >= 3 and seen == sorted(seen) and 0 < seen[-1]
        wait_until(rising, 120, "the progress to rise (seen %s)" % seen)

    with s.step("the row turns to the finished colour"):
        swarm.limit_upload(0)
        window.wait_colour(NAME, "finished", s.desktop, limit=120)
        assert window.progress_of(window.torrent_row(NAME)) == 1.0

    with s.step("a notification says the torrent finished"):
        wait_until(lambda: s.desktop.calls("org.freedesktop.Notifications", "Notify"), 30,
                   "a notification")
        notify = s.desktop.calls("org.freedesktop.Notifications", "Notify")
        assert len(notify) == 1, notify
        summary, body = notify[0]["args"][3], notify[0]["args"][4]
        assert (summary, body) == ("Torrent Finished", NAME), (summary, body)

    with s.step("the files on disk equal the seed's and the link is stored"):
        wait_until(lambda: album.same_copy(s.home.torrent_folder), 30, "equal files")
        rows = store.torrent_rows(s.home.database)
        assert [(r["MAGNET"], r["HASH"]) for r in rows] == [(album.magnet, album.hash)], rows


def ui_text(widget):
    from harness.ui import text_of
    return text_of(widget)
