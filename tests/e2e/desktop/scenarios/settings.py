"""The settings page: another language translates every caption at once and stays after a
restart; the port dialog stores the typed port; the UPnP box writes its setting; the Style
flyout's Dark makes the window dark, and it stays dark after a restart."""

from harness import store
from harness.ui import Role, State, states_of, text_of
from harness.waiting import wait_until

# Captions of the window in English and in German, as the window shows them.
CAPTIONS = [
    (Role.PAGE_TAB, "Torrent Activity", "Torrent-Aktivität"),
    (Role.PAGE_TAB, "Torrent Directory", "Torrent-Ordner"),
    (Role.PAGE_TAB, "Style", "Stil"),
    (Role.PAGE_TAB, "Hide to tray", "In den Infobereich minimieren"),
    (Role.CHECK_BOX, "Open port with UPnP", "Port per UPnP öffnen"),
    (Role.PANEL, "TCP Port", "TCP-Port"),
]


def shows_captions(ui, column):
    return all(ui.find_all(role, caption[column]) for role, *caption in CAPTIONS)


def pick_language(s, window, language):
    ui = window.ui
    ui.click(ui.find(Role.COMBO_BOX))
    item = ui.find(None, language, what="the language %r in the open list" % language)
    ui.click(item)


def run(s):
    program, window = s.start()
    ui = window.ui
    database = s.home.database

    with s.step("the settings page shows, in English"):
        window.show_settings()
        assert shows_captions(ui, 0), "an English caption is missing"

    with s.step("German translates every caption at once"):
        pick_language(s, window, "Deutsch")
        wait_until(lambda: shows_captions(ui, 1), 30, "every caption in German")
        assert not any(ui.find_all(role, english) for role, english, _ in CAPTIONS)
        assert store.setting(database, "LANG") == "7", store.setting(database, "LANG")

    with s.step("the port dialog stores the typed port"):
        ui.click(window.settings_button("TCP-Port"))
        dialog = window.dialog(Role.TEXT, "TCP-Port")
        field = ui.find(Role.TEXT, "TCP-Port", within=dialog)
        assert text_of(field) == "7008", text_of(field)
        ui.replace_text(field, "6881")
        window.press_button("OK", within=dialog)
        window.no_dialog()
        wait_until(lambda: store.setting(database, "TCPPORT") == "6881", 30,
                   "TCPPORT to be 6881")

    with s.step("the UPnP box writes its setting"):
        box = ui.find(Role.CHECK_BOX, "Port per UPnP öffnen")
        assert states_of(box).contains(State.CHECKED)
        ui.click(box)
        wait_until(lambda: store.setting(database, "UPNPNAT") == "0", 30, "UPNPNAT to be 0")
        assert not states_of(box).contains(State.CHECKED)

    with s.step("Dark in the Style flyout makes the window dark"):
        window.wait_theme("light", s.desktop)
        window.choose_style("Dunkel", item="Stil")
        window.wait_theme("dark", s.desktop)
        assert store.setting(database, "THEME") == "2", store.setting(database, "THEME")
        s.shoot("desktop-settings-dark-german")

    program, window = s.close_and_restart(program, window)
    ui = window.ui

    with s.step("after a restart: German, dark, the stored port, UPnP off"):
        ui.find(Role.PAGE_TAB, "Torrent-Aktivität")
        window.wait_theme("dark", s.desktop)
        # The main menu is named by its items, in German too.
        window.show_settings(menu="Öffnen, Magnet, Einstellungen", item="Einstellungen")
        wait_until(lambda: shows_captions(ui, 1), 30, "every caption in German")
        assert ui.find_all(Role.PUSH_BUTTON, "6881"), "the port button shows 6881"
        box = ui.find(Role.CHECK_BOX, "Port per UPnP öffnen")
        assert not states_of(box).contains(State.CHECKED)
