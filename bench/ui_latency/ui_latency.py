#!/usr/bin/python3
"""How soon the real window answers input, with many torrents stored.

    ui_latency [--stored 5000] [--loading 1000] [--samples 30]

Runs the harrowmere executable on a private desktop of its own (Xvfb, session and
accessibility buses: the desktop scenarios' harness, in namespaces of its own with loopback
only) twice:
  - with --stored magnet links of torrents no peer serves in a generated database, once every
    one of them was added (its info-hash stored);
  - with --loading of them, measured from the moment the window shows, while they load.
Each time it gives the window synthetic input, as a user would, and times from the input to
the change it brings, read from the screen or the accessibility tree:
  - a key in the torrent filter: until the list shows only the rows the new filter keeps;
  - a key in the file filter: until the field shows it;
  - a click on a torrent row: until the row's pixels change (its selection shows);
  - a page switch (the folder page and back): until the page's list shows.
It prints p50, p95 and the maximum of each beside the goals (p95 within 50 ms, never over
100 ms). The machine may be busy with other work: the figures are printed, never judged as a
test.
"""

import argparse
import os
import sqlite3
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_TESTS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "e2e", "desktop")
sys.path.insert(0, DESKTOP_TESTS)

from harness import namespaces  # noqa: E402

GOAL_P95_MS = 50.0
GOAL_MAX_MS = 100.0
# An answer later than this counts as none (and is printed as such).
GIVE_UP_S = 10.0


def magnet(i):
    # Distinct 40-digit info-hashes, as the load benchmark makes them.
    digest = "%08x%032x" % (i * 2654435761 % 0xFFFFFFFF, i + 1)
    return "magnet:?xt=urn:btih:%s&dn=torrent%%20%d" % (digest, i)


def store_magnets(database, count):
    os.makedirs(os.path.dirname(database), exist_ok=True)
    with sqlite3.connect(database) as connection:
        connection.execute(
            "CREATE TABLE IF NOT EXISTS TORRENTS (ID INTEGER PRIMARY KEY, MAGNET TEXT,FILE "
            "TEXT,TORRENTFILE TEXT,HASH TEXT,RD TEXT,SCANNED INTEGER)")
        connection.executemany("INSERT INTO TORRENTS (MAGNET) VALUES (?)",
                               [(magnet(i),) for i in range(count)])


def loaded_count(database):
    try:
        with sqlite3.connect("file:%s?mode=ro" % database, uri=True, timeout=5) as connection:
            return connection.execute(
                "SELECT COUNT(*) FROM TORRENTS WHERE HASH IS NOT NULL AND HASH != ''").fetchone()[0]
    except sqlite3.Error:
        return -1


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    index = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[index]


class Screen:
    """Pixels of a part of the X screen, read straight from the server."""

    def __init__(self, display_name):
        from Xlib import X, display
        self._format = X.ZPixmap
        self._display = display.Display(display_name)
        self._root = self._display.screen().root

    def grab(self, region):
        x, y, width, height = region
        return self._root.get_image(x, y, max(1, width), max(1, height), self._format,
                                    0xFFFFFFFF).data


class Bench:
    def __init__(self, ui, screen):
        from harness import ui as U
        self.U = U
        self.ui = ui
        self.screen = screen

    def timed(self, act, done):
        """Milliseconds from `act` to the first time `done` holds; None when it never did."""
        start = time.perf_counter()
        act()
        while True:
            try:
                if done():
                    return (time.perf_counter() - start) * 1000.0
            except Exception:
                pass  # a widget mid-rebuild: not yet
            if time.perf_counter() - start > GIVE_UP_S:
                return None
            time.sleep(0.001)

    def shown_row_names(self, listing):
        names = []
        for part in self.U.children(listing):
            if self.U.role_of(part) == self.U.Role.LIST_ITEM:
                if self.U.showing(part):
                    names.append(self.U.name_of(part))
                continue
            for row in self.U.children(part):
                if self.U.role_of(row) == self.U.Role.LIST_ITEM and self.U.showing(row):
                    names.append(self.U.name_of(row))
        return names

    def filter_keys(self, field, listing, samples, stored):
        """Alternates a filter that keeps one torrent of the last ten and one that keeps the
        last ten and the one before them ("torrent 4999" and "torrent 499" of 5000), one key at
        a time: the lists stay short, so that reading them costs the window little."""
        wide = "torrent %d" % ((stored - 1) // 10)
        narrow = "torrent %d" % (stored - 1)
        self.ui.click(field)
        self.U.wait_until(lambda: self.U.states_of(field).contains(self.U.State.FOCUSED), 30,
                          "the focus in the torrent filter")
        self.ui.key("End")
        for _ in range(len(self.U.text_of(field))):
            self.ui.key("BackSpace")
        self.ui.type_text(wide)
        self.U.wait_until(lambda: self.U.text_of(field) == wide, 30, "the filter text")
        times = []
        for i in range(samples):
            if i % 2 == 0:
                # Every row shown is the narrow one's.
                times.append(self.timed(
                    lambda: self.ui.type_text(narrow[-1]),
                    lambda: all(narrow in name for name in self.shown_row_names(listing))))
            else:
                # Every row shown passes the wide filter, and one of them not the narrow one.
                def widened():
                    names = self.shown_row_names(listing)
                    return names and all(wide in name for name in names) and any(
                        narrow not in name for name in names)
                times.append(self.timed(lambda: self.ui.key("BackSpace"), widened))
        return times

    def file_filter_keys(self, field, samples):
        self.ui.click(field)
        self.U.wait_until(lambda: self.U.states_of(field).contains(self.U.State.FOCUSED), 30,
                          "the focus in the file filter")
        times = []
        for i in range(samples):
            expected = self.U.text_of(field)
            if i % 2 == 0:
                expected += "x"
                times.append(self.timed(lambda: self.ui.type_text("x"),
                                        lambda: self.U.text_of(field) == expected))
            else:
                expected = expected[:-1]
                times.append(self.timed(lambda: self.ui.key("BackSpace"),
                                        lambda: self.U.text_of(field) == expected))
        return times

    def shown_rows(self, listing):
        return [row for part in self.U.children(listing) for row in self.U.children(part)
                if self.U.role_of(row) == self.U.Role.LIST_ITEM and self.U.showing(row)]

    def row_clicks(self, listing, samples):
        """Clicks the first row, which marks it and then unmarks it again; the left end of the
        row changes colour as its mark shows."""
        times = []
        for i in range(samples):
            rows = self.shown_rows(listing)
            if not rows:
                times.append(None)
                continue
            row = rows[0]
            x, y, width, height = self.U.extents(row)
            # The left end of the row, beside its name: no progress bar moves there.
            strip = (x + 2, y + 2, min(24, max(1, width - 4)), max(1, height - 4))
            before = self.screen.grab(strip)
            times.append(self.timed(lambda: self.ui.click(row),
                                    lambda: self.screen.grab(strip) != before))
        return times

    def page_switches(self, torrents_tab, folder_tab, torrent_list, folder_list, samples):
        times = []
        for i in range(samples):
            if i % 2 == 0:
                times.append(self.timed(lambda: self.ui.click(folder_tab),
                                        lambda: self.U.showing(folder_list)))
            else:
                times.append(self.timed(lambda: self.ui.click(torrents_tab),
                                        lambda: self.U.showing(torrent_list)))
        return times


def report(title, results):
    print("\n%s" % title)
    print("  %-26s %7s %8s %8s %8s  %s" % ("input", "samples", "p50 ms", "p95 ms", "max ms",
                                         "goals (p95 <= 50, max <= 100)"))
    for name, times in results:
        answered = [t for t in times if t is not None]
        missed = len(times) - len(answered)
        p50 = percentile(answered, 0.5)
        p95 = percentile(answered, 0.95)
        worst = max(answered) if answered else float("nan")
        met = answered and missed == 0 and p95 <= GOAL_P95_MS and worst <= GOAL_MAX_MS
        note = "met" if met else "NOT met"
        if missed:
            note += " (%d without an answer within %.0f s)" % (missed, GIVE_UP_S)
        print("  %-26s %7d %8.1f %8.1f %8.1f  %s" % (name, len(times), p50, p95, worst, note))
    sys.stdout.flush()


def measure(program_path, desktop, work, stored, wait_loaded, samples, title):
    from harness import ui as U
    from harness.program import Home, Program
    from harness.window import FOLDER_TAB, TORRENTS_TAB, MainWindow

    home = Home(os.path.join(work, "home-%d" % stored))
    store_magnets(home.database, stored)
    program = Program(program_path, desktop, home, (), log_folder=work)
    try:
        started = time.monotonic()
        window = MainWindow(program, limit=300)
        if wait_loaded:
            U.wait_until(lambda: loaded_count(home.database) >= stored, 900,
                         "%d torrents loaded" % stored, interval=0.5)
            print("%d torrents loaded %.1f s after the start" % (stored,
                                                                  time.monotonic() - started))
        ui = window.ui
        bench = Bench(ui, Screen(desktop.display))
        torrents_tab = window.tab(TORRENTS_TAB)
        torrent_list = window.torrent_list()
        torrent_filter = ui.find(U.Role.TEXT, "Filter Torrent List")
        results = [("click on a torrent row", bench.row_clicks(torrent_list, 2 * (samples // 2)))]
        # The file filter shows with the files of the one marked torrent.
        marked = bench.shown_rows(torrent_list)[0]
        ui.click(marked)
        file_filter = ui.find(U.Role.TEXT, "Filter Files")
        results.append(("file filter key", bench.file_filter_keys(file_filter, samples)))
        ui.click(marked)
        results.append(("torrent filter key",
                         bench.filter_keys(torrent_filter, torrent_list, samples, stored)))
        folder_tab = window.tab(FOLDER_TAB)
        ui.click(folder_tab)
        folder_list = ui.find(U.Role.LIST, "Torrent folder")
        ui.click(torrents_tab)
        U.wait_until(lambda: U.showing(torrent_list), 30, "the torrent page")
        results.append(("page switch", bench.page_switches(torrents_tab, folder_tab,
                                                           torrent_list, folder_list, samples)))
        if not wait_loaded:
            print("%d of %d torrents loaded when the input ended" % (
                max(0, loaded_count(home.database)), stored))
        report(title, results)
    finally:
        program.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--stored", type=int, default=5000)
    parser.add_argument("--loading", type=int, default=1000)
    parser.add_argument("--samples", type=int, default=30)
    options = parser.parse_args()
    options.program = os.path.abspath(options.program)
    namespaces.enter(paths_needed=[options.program, HERE, DESKTOP_TESTS])

    from harness.desktop import Desktop
    work = tempfile.mkdtemp(prefix="hm-ui-latency-")
    with Desktop(os.path.join(work, "desktop")) as desktop:
        os.environ.update(desktop.environment())
        if options.stored > 0:
            measure(options.program, desktop, work, options.stored, True, options.samples,
                    "%d torrents stored, all loaded" % options.stored)
        if options.loading > 0:
            measure(options.program, desktop, work, options.loading, False, options.samples,
                    "while %d stored torrents load" % options.loading)


if __name__ == "__main__":
    main()
