"""The window from the keyboard alone: Tab walks every control in reading order and Shift+Tab
walks back; the arrow keys move between the rows of a list and Space marks a torrent (showing
its files) and a file; the menu bars open, walk and close from the keyboard, F10 reaches them;
the splitter moves with the arrow keys; a dialog opens with the focus in its text box, its text
selected, where Enter presses OK and Escape closes it."""

import re

from harness import store
from harness import ui as U
from harness.ui import Role
from harness.waiting import wait_until
from harness.window import MAIN_MENU, SELECTED_MENU, row_name_starts

FIRST = "Keyed Album"
SECOND = "Typed Link"
FILES = [("a.bin", 1 << 20), ("b.bin", 1 << 20), ("c.bin", 1 << 20)]

# The stops of the torrents page in reading order, from the torrent list on, as stop_of names
# them: the list, the splitter, the file filter, the file list's menu bar, the file list, the
# navigation items, the main menu bar, the torrent filter.
MAIN_BAR = "menu bar [%s, %s, Select, Registry, Help]" % (MAIN_MENU, SELECTED_MENU)
FILE_BAR = "menu bar [Select, Priority]"
CYCLE = ["list Torrents", "splitter", "text Filter Files", FILE_BAR, "list Files",
         "tab Torrent Activity", "tab Torrent Directory", "tab Style", "tab Hide to tray",
         MAIN_BAR, "text Filter Torrent List"]


def stop_of(widget):
    """The Tab stop that holds the focused widget, named for the comparisons above."""
    role = U.role_of(widget)
    if role == Role.LIST_ITEM:
        widget = widget.get_parent().get_parent()  # the row, in the list's view, in the list
        role = U.role_of(widget)
    if role == Role.MENU_BAR:
        return "menu bar [%s]" % ", ".join(U.name_of(item) for item in U.children(widget))
    if role == Role.LIST:
        return "list " + U.name_of(widget)
    if role == Role.PAGE_TAB:
        return "tab " + U.name_of(widget)
    if role == Role.TEXT:
        return "text " + U.name_of(widget)
    if U.name_of(widget) == "Splitter":
        return "splitter"
    if role == Role.PUSH_BUTTON:
        return "button " + U.name_of(widget)
    return U.describe(widget)


def at_stop(ui, stop):
    return ui.wait_focus(lambda widget: stop_of(widget) == stop, repr(stop))


def tab_to(ui, stop, limit=20):
    """Presses Tab until the focus is on `stop`."""
    for _ in range(limit):
        focused = ui.focused()
        if focused is not None and stop_of(focused) == stop:
            return focused
        before = focused
        ui.key("Tab")
        wait_until(lambda: ui.focused() is not None and ui.focused() != before, U.FIND_LIMIT,
                   "the focus to move on from %s" % (before and stop_of(before)))
    raise AssertionError("Tab did not reach %r" % stop)


def focused_row(ui, pattern, what):
    """Waits until the focus is on a list row whose name matches `pattern`."""
    return ui.wait_focus(lambda widget: U.role_of(widget) == Role.LIST_ITEM and re.search(
        pattern, U.name_of(widget)) is not None, what)


def open_menu_item(ui, name):
    """With a menu open from the keyboard, presses Down until its item `name` is the focused
    one."""
    popup = ui.find(Role.POPUP_MENU, what="an open menu")
    for _ in range(10):
        marked = [item for item in U.children(popup)
                  if U.states_of(item).contains(U.State.FOCUSED)
                  or U.states_of(item).contains(U.State.SELECTED)]
        if marked and U.name_of(marked[0]) == name:
            return popup
        before = [U.name_of(item) for item in marked]
        ui.key("Down")
        wait_until(lambda: [U.name_of(item) for item in U.children(popup)
                            if U.states_of(item).contains(U.State.FOCUSED)
                            or U.states_of(item).contains(U.State.SELECTED)] != before,
                   U.FIND_LIMIT, "Down to move in the open menu")
    raise AssertionError("Down did not reach the menu item %r" % name)


def run(s):
    swarm = s.swarm({FIRST: FILES, SECOND: [("single.bin", 1 << 20)]})
    first = swarm[FIRST]
    # Nothing changes on the rows while the keys walk them.
    swarm.limit_upload(1)
    program, window = s.start(first.torrent)
    ui = window.ui
    window.torrent_row(FIRST)

    with s.step("Tab reaches the torrent list, whose first row takes the focus; Space marks it"):
        tab_to(ui, "list Torrents")
        focused_row(ui, "^" + re.escape(FIRST), "the row of %r" % FIRST)
        ui.key("space")
        wait_until(lambda: len(window.rows(window.file_list())) == 3, 30, "the three file rows")

    with s.step("Tab walks every control in reading order and comes round"):
        for stop in CYCLE[1:] + CYCLE[:1]:
            ui.key("Tab")
            at_stop(ui, stop)

    with s.step("Shift+Tab walks them back"):
        for stop in reversed(CYCLE):
            ui.key("Tab", shift=True)
            at_stop(ui, stop)

    with s.step("the arrow keys move between file rows and Space marks the focused file"):
        tab_to(ui, "list Files")
        shown = [U.name_of(row).split(",")[0] for row in window.rows(window.file_list())]
        focused_row(ui, "^" + re.escape(shown[0]) + ",", "the first file row")
        ui.key("Down")
        focused_row(ui, "^" + re.escape(shown[1]) + ",", "the second file row")
        ui.key("Down")
        focused_row(ui, "^" + re.escape(shown[2]) + ",", "the third file row")
        ui.key("Up")
        focused_row(ui, "^" + re.escape(shown[1]) + ",", "the second file row again")
        ui.key("space")
        marked = shown[1].rsplit("/", 1)[-1]

    with s.step("the file menus open from the keyboard and set the marked file's priority"):
        ui.key("Tab", shift=True)
        at_stop(ui, FILE_BAR)
        ui.key("Right")
        ui.key("Return")
        open_menu_item(ui, "High")
        ui.key("Return")
        wait_until(lambda: U.name_of(window.file_row(marked)).endswith(" High"), 30,
                   "the %s row to say High" % marked)
        for other, _ in FILES:
            if other != marked:
                assert not U.name_of(window.file_row(other)).endswith(" High"), other
        at_stop(ui, FILE_BAR)

    with s.step("in an open menu Left and Right open the menus beside it; Escape closes it"):
        ui.key("Down")
        open_menu_item(ui, "High")  # Priority opened again, its first item marked
        ui.key("Left")
        wait_until(lambda: ui.find_all(Role.MENU_ITEM, "All"), U.FIND_LIMIT,
                   "the Select menu to open")
        assert not ui.find_all(Role.MENU_ITEM, "High")
        ui.key("Escape")
        ui.absent(Role.POPUP_MENU, limit=U.FIND_LIMIT, what="the menu to close")
        at_stop(ui, FILE_BAR)

    with s.step("the splitter moves with the arrow keys"):
        tab_to(ui, "splitter")
        listing = window.torrent_list()
        width = U.extents(listing)[2]
        for _ in range(3):
            ui.key("Right")
        wait_until(lambda: U.extents(listing)[2] == width + 30, 30,
                   "the torrent list to widen by 30 (from %d)" % width)
        ui.key("Left")
        wait_until(lambda: U.extents(listing)[2] == width + 20, 30,
                   "the torrent list to narrow by 10")

    with s.step("F10 reaches the main menu bar, whose menu opens the magnet dialog"):
        ui.key("F10")
        at_stop(ui, MAIN_BAR)
        ui.key("Return")
        open_menu_item(ui, "Magnet")
        ui.key("Return")
        dialog = window.dialog(Role.TEXT, "Magnet Link")
        field = at_stop(ui, "text Magnet Link")
        assert U.text_of(field) == "", U.text_of(field)

    with s.step("Enter in the dialog's text box presses OK: the typed link is added"):
        ui.type_text(swarm[SECOND].magnet)
        wait_until(lambda: U.text_of(field) == swarm[SECOND].magnet, U.FIND_LIMIT,
                   "the field to show the link")
        ui.key("Return")
        window.no_dialog()
        window.torrent_row(SECOND)
        # The keyboard is back where it was.
        at_stop(ui, MAIN_BAR)

    with s.step("Escape closes the dialog and adds nothing"):
        ui.key("Return")
        open_menu_item(ui, "Magnet")
        ui.key("Return")
        dialog = window.dialog(Role.TEXT, "Magnet Link")
        field = at_stop(ui, "text Magnet Link")
        ui.type_text("magnet:?xt=urn:btih:" + "ab" * 20)
        wait_until(lambda: U.text_of(field) != "", U.FIND_LIMIT, "the field to show text")
        ui.key("Escape")
        window.no_dialog()
        at_stop(ui, MAIN_BAR)
        names = window.row_names(window.torrent_list())
        assert len(names) == 2, names
        assert any(row_name_starts(FIRST)(n) for n in names), names
        del dialog

    with s.step("the port dialog starts with the stored port selected: typing replaces it"):
        ui.key("Return")
        open_menu_item(ui, "Settings")
        ui.key("Return")
        tab_to(ui, "button 7008")
        ui.key("space")
        window.dialog(Role.TEXT, "TCP Port")
        field = at_stop(ui, "text TCP Port")
        assert U.text_of(field) == "7008", U.text_of(field)
        ui.type_text("6881")
        wait_until(lambda: U.text_of(field) == "6881", U.FIND_LIMIT,
                   "the typed port in place of the stored one (it shows %r)" % U.text_of(field))
        ui.key("Return")
        window.no_dialog()
        wait_until(lambda: store.setting(s.home.database, "TCPPORT") == "6881", 30,
                   "the port 6881 to be stored")
