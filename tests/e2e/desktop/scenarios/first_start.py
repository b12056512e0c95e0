"""First start: the torrents page with an empty list; the settings page shows the default
torrent folder, port 7008 and the UPnP box checked."""

from harness.ui import Role, State, states_of


def run(s):
    program, window = s.start()
    ui = window.ui

    with s.step("the torrents page shows an empty list"):
        torrents = window.torrent_list()
        assert states_of(window.tab("Torrent Activity")).contains(State.SELECTED)
        assert window.rows(torrents) == [], window.row_names(torrents)

    with s.step("the settings page shows the defaults"):
        window.show_settings()
        folder = ui.find(Role.PANEL, "Torrent Directory")
        folder_button = ui.find(Role.PUSH_BUTTON, lambda n: n and n != "Close", within=folder)
        assert ui_name(folder_button) == s.home.torrent_folder, ui_name(folder_button)
        port = ui.find(Role.PANEL, "TCP Port")
        port_button = ui.find(Role.PUSH_BUTTON, lambda n: n and n != "Close", within=port)
        assert ui_name(port_button) == "7008", ui_name(port_button)
        upnp = ui.find(Role.CHECK_BOX, "Open port with UPnP")
        assert states_of(upnp).contains(State.CHECKED)


def ui_name(widget):
    from harness.ui import name_of
    return name_of(widget)
