"""The program's main window as a user finds their way around it: pages, menus, lists, rows,
dialogs and the colours the rows show. Names are the English captions unless a step gives
others (after a change of language).
"""

import re

from harness import ui as U
from harness.ui import Role
from harness.waiting import wait_until
from harness.x11 import close_window_of

TORRENTS_TAB = "Torrent Activity"
FOLDER_TAB = "Torrent Directory"
# The two menus whose titles are symbols are named by their items' texts.
MAIN_MENU = "Open, Magnet, Settings"
SELECTED_MENU = "Pause selected, Resume selected, View selected, Delete selected"

# The state a row's colour mark tells: which channels of the colour stand out.
COLOURS = {
    frozenset("b"): "downloading",
    frozenset("g"): "finished",
    frozenset("gb"): "paused",
    frozenset("rb"): "metadata",
    frozenset("rg"): "checking",
}


def colour_name(rgb):
    """The state a row mark's colour stands for (over a light or a dark background)."""
    top = max(rgb)
    raised = frozenset(c for c, v in zip("rgb", rgb) if v >= top - 12)
    if min(rgb) >= top - 12:
        return "none"
    return COLOURS.get(raised, "other %r" % (rgb,))


def row_name_starts(name):
    """A test of a row's accessible name ("<name>, <size>...") by the name it starts with."""
    return lambda text: text == name or text.startswith(name + ", ")


class MainWindow:
    def __init__(self, program, limit=60):
        self.program = program
        self.ui = U.Ui(program.pid, limit=limit)
        self.frame = self.ui.find(Role.FRAME, "Harrowmere", limit=limit,
                                  what="the main window")

    # -- pages ----------------------------------------------------------------------------

    def tab(self, name):
        return self.ui.find(Role.PAGE_TAB, name)

    def show_torrents(self, tab_name=TORRENTS_TAB):
        self.ui.click(self.tab(tab_name))
        return self.torrent_list()

    def show_folder(self, tab_name=FOLDER_TAB):
        self.ui.click(self.tab(tab_name))
        return self.ui.find(Role.LIST, "Torrent folder")

    def show_settings(self, menu=MAIN_MENU, item="Settings"):
        self.choose(menu, item)
        # On Linux a choice is named by what it shows (the current language).
        return self.ui.find(Role.COMBO_BOX)

    def settings_button(self, panel_name):
        """The button of a settings panel (the torrent folder, the TCP port): it shows the
        setting."""
        panel = self.ui.find(Role.PANEL, panel_name)
        return self.ui.find(Role.PUSH_BUTTON, lambda n: n and n != "Close", within=panel,
                            what="the button of %r" % panel_name)

    def choose_style(self, choice, item="Style"):
        """Taps the navigation pane's Style item and picks `choice` in its flyout."""
        self.ui.click(self.tab(item))
        popup = self.open_menu()
        self.ui.click(self.ui.find(Role.MENU_ITEM, choice, within=popup,
                                   what="style %r" % choice))
        wait_until(lambda: not U.showing(popup), U.FIND_LIMIT,
                   "the Style flyout to close after %r" % choice)

    def brightness(self, desktop):
        """The mean brightness (0 to 255) of the window's background: points along its right
        edge, inside the content, where no control stands."""
        x, y, width, height = U.extents(self.frame)
        pixels = desktop.pixels()
        points = [pixels.at(x + width - 8, y + height * step // 10) for step in range(3, 10)]
        return sum(sum(point) / 3 for point in points) / len(points)

    def wait_theme(self, theme, desktop, limit=U.FIND_LIMIT):
        """Waits until the window is dark or light as a whole."""
        def shows():
            level = self.brightness(desktop)
            return level < 100 if theme == "dark" else level > 160
        wait_until(shows, limit, "the window to turn %s" % theme)

    # -- menus ----------------------------------------------------------------------------
    # -- menus ----------------------------------------------------------------------------

    def menu_bar(self, near):
        """The menu bar that stands beside a widget (the torrent filter or the file filter)."""
        field = self.ui.find(Role.TEXT, near)
        bar = self.ui.find(Role.MENU_BAR, within=field.get_parent())
        return bar

    def choose(self, menu, item, near=None):
        """Opens the menu `menu` of the torrents page's menu bar (or of the bar beside the field
        named `near`) and clicks its item `item`."""
        within = self.menu_bar(near) if near else None
        entry = self.ui.find(Role.MENU_ITEM, menu, within=within, what="menu %r" % menu)
        self.ui.click(entry)
        popup = self.open_menu()
        self.ui.click(self.ui.find(Role.MENU_ITEM, item, within=popup,
                                   what="menu item %r" % item))
        wait_until(lambda: not U.showing(popup), U.FIND_LIMIT,
                   "the menu to close after %r" % item)

    def open_menu(self):
        """The menu that is open now (a menu of a menu bar, or a flyout)."""
        return self.ui.find(Role.POPUP_MENU, what="an open menu")

    # -- lists ----------------------------------------------------------------------------

    def torrent_list(self):
        return self.ui.find(Role.LIST, "Torrents")

    def file_list(self):
        return self.ui.find(Role.LIST, "Files")

    def rows(self, list_widget):
        return self.ui.find_all(Role.LIST_ITEM, None, list_widget)

    def row_names(self, list_widget):
        return [U.name_of(row) for row in self.rows(list_widget)]

    def torrent_row(self, name, limit=U.CHANGE_LIMIT):
        listing = self.torrent_list()
        return self.ui.find(Role.LIST_ITEM, row_name_starts(name), within=listing, limit=limit,
                            what="the torrent row %r" % name)

    def file_row(self, name, limit=U.CHANGE_LIMIT):
        """The row of the file `name` (a file row shows its path in the torrent)."""
        listing = self.file_list()
        pattern = re.compile(r"(^|/)%s(, |$)" % re.escape(name))
        return self.ui.find(Role.LIST_ITEM, pattern, within=listing, limit=limit,
                            what="the file row %r" % name)

    def progress_of(self, row):
        """A torrent row's progress bar, as a share of 1."""
        bar = self.ui.find(Role.PROGRESS_BAR, within=row, what="the row's progress bar")
        value = bar.get_value_iface()
        low, high = value.get_minimum_value(), value.get_maximum_value()
        return (value.get_current_value() - low) / (high - low) if high > low else 0.0

    def colour_of(self, row, desktop):
        """The state the row's colour mark shows, as read from the screen."""
        x, y, width, height = U.extents(row)
        return colour_name(desktop.pixels().at(x + 3, y + height // 2))

    def wait_colour(self, row_name, colour, desktop, limit=U.CHANGE_LIMIT):
        """Waits until the row's mark shows `colour` (rows are rebuilt: found anew each time)."""
        seen = []

        def shows():
            now = self.colour_of(self.torrent_row(row_name, limit=5), desktop)
            if not seen or seen[-1] != now:
                seen.append(now)
            return now == colour
        try:
            wait_until(shows, limit, "the row %r to turn %s" % (row_name, colour))
        except AssertionError as error:
            raise AssertionError("%s; it showed %s" % (error, " then ".join(seen))) from None

    # -- dialogs --------------------------------------------------------------------------

    def dialog(self, holding_role=None, holding_name=None, limit=U.FIND_LIMIT):
        """The open dialog (or message box) window, optionally the one holding a widget."""
        def found():
            for window in self.ui.windows():
                if U.role_of(window) in (Role.DIALOG, Role.ALERT, Role.FILE_CHOOSER):
                    if holding_role is None or self.ui.find_all(holding_role, holding_name,
                                                                window):
                        return window
            return None
        return wait_until(found, limit, "a dialog holding %s %r" % (
            holding_role.value_nick if holding_role else "anything", holding_name))

    def no_dialog(self, limit=U.FIND_LIMIT):
        wait_until(lambda: not [w for w in self.ui.windows() if U.role_of(w) in (
            Role.DIALOG, Role.ALERT, Role.FILE_CHOOSER)], limit, "the dialog to close")

    def press_button(self, name, within=None):
        button = self.ui.find(Role.PUSH_BUTTON, name, within=within)
        self.ui.click(button)

    # -- the window -----------------------------------------------------------------------

    def showing(self):
        return U.showing(self.frame)

    def close(self, desktop, limit=60, main_only=False):
        """Closes the window the way its title bar's close button does and waits until the
        program has ended: its exit code. With `main_only` only the main window is asked, not a
        dialog open over it. A program still running after `limit` seconds leaves its threads'
        stacks beside its log and fails the step."""
        wait_until(lambda: close_window_of(desktop.display, self.program.pid, main_only),
                   U.FIND_LIMIT, "a window of the program to ask to close")
        try:
            wait_until(lambda: not self.program.running(), limit,
                       "the program to end after its window was closed")
        except AssertionError:
            self.program.keep_stacks("the window was asked to close %d s before" % limit)
            raise
        return self.program.process.returncode
