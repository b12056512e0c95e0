"""Screenshots of every page, light and dark, and of every dialog, kept in the build folder's
screenshots/ (desktop-<page>-<theme>.png, desktop-dialog-<dialog>.png); the removal question
is kept by the pause_resume_delete scenario, which has a torrent that asks it. The magnet dialog
is kept again holding a link of 200 characters (as wide as a dialog may be, its field across
it), and the navigation pane in German, whose long captions are cut and read whole."""

import os

from harness import ui as U
from harness.ui import Role
from harness.waiting import wait_until
from harness.window import MAIN_MENU

NAME = "Sample Album"


def dialog_shot(s, window, name, open_it, holding, close_with="Cancel"):
    """Opens a dialog, keeps its screenshot and closes it again."""
    with s.step("the %s dialog" % name):
        open_it()
        dialog = window.dialog(*holding)
        s.shoot("desktop-dialog-" + name)
        if close_with is None:
            window.ui.key("Escape")
        else:
            window.press_button(close_with, within=dialog)
        window.no_dialog()


def run(s):
    swarm = s.swarm({NAME: [("01 Opening.flac", 600000), ("02 Closing.flac", 400000),
                            ("cover.jpg", 50000)]})
    # The folder page lists what the folder held at the window's last full refresh: an entry
    # of the user's own is there from the start.
    os.makedirs(s.home.torrent_folder, exist_ok=True)
    with open(os.path.join(s.home.torrent_folder, "Read me.txt"), "w") as note:
        note.write("Torrents are saved here.\n")
    program, window = s.start(swarm[NAME].torrent)
    ui = window.ui

    with s.step("the torrent finishes and is marked"):
        window.wait_colour(NAME, "finished", s.desktop, limit=120)
        ui.click(window.torrent_row(NAME))
        wait_until(lambda: len(window.rows(window.file_list())) == 3, 30, "its file rows")

    for theme, choice in (("light", "Light"), ("dark", "Dark")):
        with s.step("the pages in %s" % theme):
            window.choose_style(choice)
            window.wait_theme(theme, s.desktop)
            window.show_torrents()
            window.file_row("01 Opening.flac")
            s.shoot("desktop-torrents-" + theme)
            entries = window.show_folder()
            wait_until(lambda: window.rows(entries), 60, "the folder's entries")
            s.shoot("desktop-folder-" + theme)
            # Settings is an item of the torrents page's main menu.
            window.show_torrents()
            window.show_settings()
            window.settings_button("TCP Port")
            s.shoot("desktop-settings-" + theme)

    window.show_torrents()
    window.show_settings()
    dialog_shot(s, window, "tcp-port", lambda: ui.click(window.settings_button("TCP Port")),
                (Role.TEXT, "TCP Port"))
    window.show_torrents()
    dialog_shot(s, window, "magnet", lambda: window.choose(MAIN_MENU, "Magnet"),
                (Role.TEXT, "Magnet Link"))
    with s.step("the magnet dialog with a link of 200 characters"):
        link = "magnet:?xt=urn:btih:" + "0123456789abcdef" * 11 + "0123"
        assert len(link) == 200
        window.choose(MAIN_MENU, "Magnet")
        dialog = window.dialog(Role.TEXT, "Magnet Link")
        field = ui.find(Role.TEXT, "Magnet Link", within=dialog)
        ui.focus_and_type(field, link)
        _, _, dialog_width, _ = U.extents(dialog)
        _, _, field_width, _ = U.extents(field)
        assert 320 <= dialog_width <= 548, dialog_width
        assert field_width >= dialog_width - 40, (field_width, dialog_width)
        s.shoot("desktop-dialog-magnet-long-link")
        window.press_button("Cancel", within=dialog)
        window.no_dialog()
    dialog_shot(s, window, "about", lambda: window.choose("Help", "About"),
                (Role.PUSH_BUTTON, "OK"), close_with="OK")
    dialog_shot(s, window, "open", lambda: window.choose(MAIN_MENU, "Open"),
                (Role.PUSH_BUTTON, "Open"), close_with="Cancel")
    dialog_shot(s, window, "hide-to-tray", lambda: ui.click(window.tab("Hide to tray")),
                (Role.PUSH_BUTTON, "OK"))

    with s.step("the navigation pane in German"):
        window.show_torrents()
        window.show_settings()
        ui.click(ui.find(Role.COMBO_BOX))
        ui.click(ui.find(None, "Deutsch", what="German in the open list"))
        # The whole caption is read, though the pane shows it cut.
        hide = window.tab("In den Infobereich minimieren")
        _, _, width, _ = U.extents(hide)
        assert width <= 170, width
        s.shoot("desktop-navigation-de")
