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

Each case runs twice: first with Qt's accessibility bridge on (as a screen reader user has it;
the widgets are found and the changes read over AT-SPI, whose questions the window answers on
its UI thread too), then with the bridge off (as a user without one has it, whom the goal is
for): the program again on the same stored torrents, given the same input at the places the
first run found, timed from the input to the change of the screen's pixels alone.
"""

import argparse
import contextlib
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


def time_until(act, done):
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


def differs(screen, region, seen):
    """A test of whether the region shows what none of the images in `seen` does."""
    return lambda: screen.grab(region) not in seen


def left_part(region, width=200):
    """The left end of a list: the rows' marks and names, not their (moving) progress bars."""
    x, y, w, h = region
    return (x, y, min(width, w), h)


def row_strip(region):
    """The left end of a row, beside its name: its mark shows there, no progress bar moves."""
    x, y, width, height = region
    return (x + 2, y + 2, min(24, max(1, width - 4)), max(1, height - 4))


class ScreenBench:
    """The inputs of Bench at the places a run with the accessibility bridge found, each timed
    until the screen changes where its result shows: no question goes to the program."""

    def __init__(self, ui_module, screen, places):
        self.U = ui_module
        self.screen = screen
        self.places = places

    def click_at(self, name):
        x, y, width, height = self.places[name]
        self.U.Atspi.generate_mouse_event(x + width // 2, y + height // 2, "b1c")

    def typed(self, text):
        self.U.Atspi.generate_keyboard_event(0, text, self.U.Atspi.KeySynthType.STRING)

    def key(self, name):
        self.U.Atspi.generate_keyboard_event(self.U._keysym(name), None,
                                             self.U.Atspi.KeySynthType.SYM)

    def still(self, region, seconds=0.6):
        """The images a region shows while nothing is asked of the program (a text cursor
        blinks): a change is an image not among them."""
        seen = set()
        end = time.perf_counter() + seconds
        while time.perf_counter() < end:
            seen.add(self.screen.grab(region))
            time.sleep(0.01)
        return seen

    def timed(self, act, region, seen=None):
        seen = seen if seen is not None else {self.screen.grab(region)}
        return time_until(act, differs(self.screen, region, seen))

    def row_clicks(self, samples):
        strip = row_strip(self.places["row"])
        return [self.timed(lambda: self.click_at("row"), strip) for _ in range(samples)]

    def file_filter_keys(self, samples):
        field = self.places["file filter"]
        self.click_at("file filter")
        times = []
        for i in range(samples):
            seen = self.still(field)
            act = (lambda: self.typed("x")) if i % 2 == 0 else (lambda: self.key("BackSpace"))
            times.append(self.timed(act, field, seen))
        return times

    def filter_keys(self, samples, stored):
        wide = "torrent %d" % ((stored - 1) // 10)
        narrow = "torrent %d" % (stored - 1)
        names = left_part(self.places["torrent list"])
        self.click_at("torrent filter")
        self.key("End")
        self.typed(wide)
        # The list shows the wide filter's rows once it stops changing.
        self.U.wait_until(lambda: len(self.still(names, 0.3)) == 1, 30, "the filtered list")
        times = []
        for i in range(samples):
            act = (lambda: self.typed(narrow[-1])) if i % 2 == 0 else (
                lambda: self.key("BackSpace"))
            times.append(self.timed(act, names))
        return times

    def page_switches(self, samples):
        names = left_part(self.places["torrent list"])
        times = []
        for i in range(samples):
            tab = "folder tab" if i % 2 == 0 else "torrents tab"
            times.append(self.timed(lambda: self.click_at(tab), names))
        return times


class Bench:
    def __init__(self, ui, screen):
        from harness import ui as U
        self.U = U
        self.ui = ui
        self.screen = screen

    def timed(self, act, done):
        return time_until(act, done)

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
            strip = row_strip((x, y, width, height))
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
        places = {"torrent list": U.extents(torrent_list), "torrent filter": U.extents(
            torrent_filter), "torrents tab": U.extents(torrents_tab)}
        places["row"] = U.extents(bench.shown_rows(torrent_list)[0])
        results = [("click on a torrent row", bench.row_clicks(torrent_list, 2 * (samples // 2)))]
        # The file filter shows with the files of the one marked torrent.
        marked = bench.shown_rows(torrent_list)[0]
        ui.click(marked)
        file_filter = ui.find(U.Role.TEXT, "Filter Files")
        places["file filter"] = U.extents(file_filter)
        results.append(("file filter key", bench.file_filter_keys(file_filter, samples)))
        ui.click(marked)
        results.append(("torrent filter key",
                         bench.filter_keys(torrent_filter, torrent_list, samples, stored)))
        folder_tab = window.tab(FOLDER_TAB)
        places["folder tab"] = U.extents(folder_tab)
        ui.click(folder_tab)
        folder_list = ui.find(U.Role.LIST, "Torrent folder")
        ui.click(torrents_tab)
        U.wait_until(lambda: U.showing(torrent_list), 30, "the torrent page")
        results.append(("page switch", bench.page_switches(torrents_tab, folder_tab,
                                                           torrent_list, folder_list, samples)))
        if not wait_loaded:
            print("%d of %d torrents loaded when the input ended" % (
                max(0, loaded_count(home.database)), stored))
        report(title + ", accessibility bridge on", results)
        return places
    finally:
        program.stop()


@contextlib.contextmanager
def bus_name_hidden(display_name):
    """The X root window's AT_SPI_BUS property (the accessibility bus's address) taken away
    while it lasts, then put back."""
    from Xlib import X, display
    connection = display.Display(display_name)
    root = connection.screen().root
    atom = connection.intern_atom("AT_SPI_BUS")
    kept = root.get_full_property(atom, X.AnyPropertyType)
    root.delete_property(atom)
    connection.sync()
    try:
        yield
    finally:
        if kept is not None:
            root.change_property(atom, kept.property_type, kept.format, kept.value)
        connection.sync()
        connection.close()


def accessibility_status(desktop, enabled=None):
    """The desktop's org.a11y.Status IsEnabled, set first when `enabled` is given."""
    status = ("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties")
    if enabled is not None:
        desktop.call(*status, "Set", "string:org.a11y.Status", "string:IsEnabled",
                     "variant:boolean:%s" % ("true" if enabled else "false"))
    reply = desktop.call(*status, "Get", "string:org.a11y.Status", "string:IsEnabled") or ""
    return "boolean true" in reply


@contextlib.contextmanager
def accessibility_status_off(desktop):
    kept = accessibility_status(desktop)
    accessibility_status(desktop, False)
    try:
        yield
    finally:
        accessibility_status(desktop, kept)


def on_accessibility_bus(U, pid):
    desktop = U.Atspi.get_desktop(0)
    for app in U.children(desktop):
        try:
            if app.get_process_id() == pid:
                return True
        except Exception:
            continue
    return False


def measure_screen(program_path, desktop, work, stored, wait_loaded, samples, title, places):
    """The inputs of `measure` with the accessibility bridge off, at the places it found."""
    from harness import ui as U
    from harness.program import Home, Program
    from harness.x11 import top_windows_of

    home = Home(os.path.join(work, "home-%d-screen" % stored))
    store_magnets(home.database, stored)
    # Qt turns its bridge on when asked (which this Program does not do), when the X root
    # window names the accessibility bus or when the desktop says accessibility is on: neither
    # holds while the program starts.
    with bus_name_hidden(desktop.display), accessibility_status_off(desktop):
        program = Program(program_path, desktop, home, (), log_folder=work, accessibility=False)
        U.wait_until(lambda: top_windows_of(desktop.display, program.pid), 300, "the window")
    try:
        if wait_loaded:
            U.wait_until(lambda: loaded_count(home.database) >= stored, 900,
                         "%d torrents loaded" % stored, interval=0.5)
        screen = Screen(desktop.display)
        bench = ScreenBench(U, screen, places)
        names = left_part(places["torrent list"])
        # The list shows its rows once its names stop changing (and are not blank).
        U.wait_until(lambda: len(bench.still(names, 0.3)) == 1 and len(
            set(screen.grab(row_strip(places["row"])))) > 1, 120, "the torrent list")
        bridge = "on" if on_accessibility_bus(U, program.pid) else "off"
        results = [("click on a torrent row", bench.row_clicks(2 * (samples // 2)))]
        bench.click_at("row")  # the one marked torrent shows its files
        U.wait_until(lambda: len(bench.still(names, 0.3)) == 1, 30, "the file list")
        results.append(("file filter key", bench.file_filter_keys(samples)))
        bench.click_at("row")
        results.append(("torrent filter key", bench.filter_keys(samples, stored)))
        results.append(("page switch", bench.page_switches(samples)))
        if not wait_loaded:
            print("%d of %d torrents loaded when the input ended" % (
                max(0, loaded_count(home.database)), stored))
        report("%s, accessibility bridge %s (screen only)" % (title, bridge), results)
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
        cases = []
        if options.stored > 0:
            cases.append((options.stored, True, "%d torrents stored, all loaded" % options.stored))
        if options.loading > 0:
            cases.append((options.loading, False,
                          "while %d stored torrents load" % options.loading))
        for count, wait_loaded, title in cases:
            places = measure(options.program, desktop, work, count, wait_loaded, options.samples,
                             title)
            measure_screen(options.program, desktop, work, count, wait_loaded, options.samples,
                           title, places)


if __name__ == "__main__":
    main()
