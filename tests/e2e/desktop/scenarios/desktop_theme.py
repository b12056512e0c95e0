"""The "Default" style follows the desktop's light or dark preference while the program runs:
each change the settings portal announces turns the window, also after "Default" was chosen
again from the Style menu, and also in a run that started with "Light" stored; "Light" stays
light whatever the desktop prefers."""

from harness.waiting import wait_until

LIGHT, DARK = 2, 1


def prefer(s, scheme):
    """The desktop's preference changes, as its settings announce it."""
    reply = s.desktop.call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.harrowmere.TestDesktop", "SetColorScheme", "uint32:%d" % scheme)
    assert reply is not None, "the settings portal did not take the change"


def run(s):
    program, window = s.start()

    with s.step("the window starts light, as the desktop states no preference"):
        window.wait_theme("light", s.desktop)

    with s.step("the desktop turns dark, and so does the window"):
        prefer(s, DARK)
        window.wait_theme("dark", s.desktop)

    with s.step("the desktop turns light again, and so does the window"):
        prefer(s, LIGHT)
        window.wait_theme("light", s.desktop)

    with s.step("Default chosen from the Style menu keeps following the desktop"):
        window.choose_style("Default")
        prefer(s, DARK)
        window.wait_theme("dark", s.desktop)
        prefer(s, LIGHT)
        window.wait_theme("light", s.desktop)

    with s.step("Light stays light when the desktop turns dark"):
        window.choose_style("Light")
        prefer(s, DARK)
        wait_until(lambda: s.desktop.calls("org.freedesktop.portal.Desktop", "SetColorScheme"),
                   30, "the change recorded")
        window.wait_theme("light", s.desktop)

    program, window = s.close_and_restart(program, window)

    with s.step("a start with Light stored is light although the desktop prefers dark"):
        window.wait_theme("light", s.desktop)

    with s.step("Default chosen in that run takes the desktop's preference and follows it"):
        window.choose_style("Default")
        window.wait_theme("dark", s.desktop)
        prefer(s, LIGHT)
        window.wait_theme("light", s.desktop)
        prefer(s, DARK)
        window.wait_theme("dark", s.desktop)
