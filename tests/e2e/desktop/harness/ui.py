"""The program's window as assistive technologies see it: widgets found by role and accessible
name over AT-SPI, clicked with the pointer, typed into with the keyboard, and read.

The process must run on the desktop first (DISPLAY and DBUS_SESSION_BUS_ADDRESS set before
this module is imported). Nothing is cached: every question goes to the program, so what is
read is what the program shows now.
"""

import re

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from harness.waiting import wait_until  # noqa: E402

Role = Atspi.Role
State = Atspi.StateType

# Limits of the waits, generous for a loaded machine; every wait ends as soon as the state is
# there.
FIND_LIMIT = 30
CHANGE_LIMIT = 60

# Widgets that take part in a walk: deeper than this is a cycle in someone's tree.
_MAX_DEPTH = 60


def _name_matches(pattern, name):
    if pattern is None:
        return True
    if isinstance(pattern, re.Pattern):
        return pattern.search(name or "") is not None
    if callable(pattern):
        return pattern(name or "")
    return (name or "") == pattern


def name_of(widget):
    try:
        return widget.get_name() or ""
    except Exception:
        return ""


def role_of(widget):
    try:
        return widget.get_role()
    except Exception:
        return None


def states_of(widget):
    try:
        return widget.get_state_set()
    except Exception:
        return None


def showing(widget):
    states = states_of(widget)
    return states is not None and states.contains(State.SHOWING) and not states.contains(
        State.DEFUNCT)


def children(widget):
    try:
        count = widget.get_child_count()
    except Exception:
        return []
    found = []
    for index in range(count):
        try:
            child = widget.get_child_at_index(index)
        except Exception:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(root, only_showing=True):
    """Every widget below `root` (not `root` itself), parents before their children. With
    `only_showing`, hidden widgets and everything below them are left out."""
    stack = [(child, 1) for child in reversed(children(root))]
    while stack:
        widget, depth = stack.pop()
        if only_showing and not showing(widget):
            continue
        yield widget
        if depth < _MAX_DEPTH:
            stack.extend((child, depth + 1) for child in reversed(children(widget)))


def extents(widget):
    """(x, y, width, height) on the screen."""
    rect = widget.get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


def center(widget):
    x, y, width, height = extents(widget)
    return x + width // 2, y + height // 2


def text_of(widget):
    """What a widget shows as text: the content of a text widget, else its name."""
    try:
        text = widget.get_text_iface()
        if text is not None:
            return text.get_text(0, text.get_character_count())
    except Exception:
        pass
    return name_of(widget)


def value_of(widget):
    """The current value of a widget with a value (a progress bar)."""
    return widget.get_value_iface().get_current_value()


def describe(widget):
    return "%s %r" % (role_of(widget).value_nick if role_of(widget) else "?", name_of(widget))


class Ui:
    """One running program's widgets."""

    def __init__(self, pid, limit=FIND_LIMIT):
        self.pid = pid
        self.app = wait_until(self._find_application, limit,
                              "the program (pid %d) on the accessibility bus" % pid)
        # The program's answers are never cached here: nothing would keep a cache current.
        self.app.set_cache_mask(Atspi.Cache.NONE)

    def _find_application(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    # -- finding ------------------------------------------------------------------------------

    def windows(self):
        """The program's top-level windows that show (the main window, dialogs, menus)."""
        return [window for window in children(self.app) if showing(window)]

    def find_all(self, role=None, name=None, within=None, only_showing=True):
        roots = [within] if within is not None else [self.app]
        found = []
        for root in roots:
            for widget in walk(root, only_showing):
                if (role is None or role_of(widget) == role) and _name_matches(
                        name, name_of(widget)):
                    found.append(widget)
        return found

    def find(self, role=None, name=None, within=None, limit=FIND_LIMIT, what=None):
        """The first showing widget of `role` whose name is `name` (text, a compiled pattern or
        a test), waited for."""
        def first():
            found = self.find_all(role, name, within)
            return found[0] if found else None
        label = what or "%s %r" % (role.value_nick if role else "widget", getattr(
            name, "pattern", name))
        return wait_until(first, limit, label)

    def absent(self, role=None, name=None, within=None, limit=CHANGE_LIMIT, what=None):
        """Waits until no showing widget of `role` named `name` is left."""
        label = what or "%s %r to go" % (role.value_nick if role else "widget", name)
        wait_until(lambda: not self.find_all(role, name, within), limit, label)

    def window_with(self, role, name, limit=FIND_LIMIT):
        """The top-level window that holds a showing widget of `role` named `name`."""
        def holder():
            for window in self.windows():
                if self.find_all(role, name, window):
                    return window
            return None
        return wait_until(holder, limit, "a window holding %s %r" % (role.value_nick, name))

    # -- acting ---------------------------------------------------------------------------------

    def click(self, widget, at=None):
        """A left click of the pointer at the widget's centre (or at `at`, a point of the
        screen)."""
        x, y = at if at is not None else center(widget)
        Atspi.generate_mouse_event(x, y, "b1c")

    def double_click(self, widget):
        x, y = center(widget)
        Atspi.generate_mouse_event(x, y, "b1d")

    def press(self, widget, action_names=("Press", "press", "click", "Toggle", "toggle")):
        """Performs a widget's own action (press for a button, toggle for a check box), as a
        screen reader user would."""
        actions = widget.get_action_iface()
        if actions is None:
            raise AssertionError("%s has no actions" % describe(widget))
        names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
        for wanted in action_names:
            if wanted in names:
                actions.do_action(names.index(wanted))
                return
        raise AssertionError("%s offers no press action, only %s" % (describe(widget), names))

    def type_text(self, text):
        """Types `text` on the keyboard into the widget that has the focus."""
        Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)

    def key(self, keysym_name, shift=False):
        """Presses and releases one key named as X names it ("Return", "Escape", "Tab"), with
        Shift held when `shift` is true."""
        keysym = _keysym(keysym_name)
        if shift:
            Atspi.generate_keyboard_event(_SHIFT_MASK, None, Atspi.KeySynthType.LOCKMODIFIERS)
        try:
            Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
        finally:
            if shift:
                Atspi.generate_keyboard_event(_SHIFT_MASK, None,
                                              Atspi.KeySynthType.UNLOCKMODIFIERS)

    def focused(self):
        """The widget that has the keyboard focus now (in any window of the program), or
        None."""
        for window in self.windows():
            for widget in walk(window):
                states = states_of(widget)
                if states is not None and states.contains(State.FOCUSED):
                    return widget
        return None

    def wait_focus(self, test, what, limit=FIND_LIMIT):
        """Waits until the focused widget passes `test`; the widget."""
        def found():
            widget = self.focused()
            return widget if widget is not None and test(widget) else None
        return wait_until(found, limit, "the focus on %s" % what)

    def focus_and_type(self, widget, text):
        """Clicks into a text field and types `text`, waiting until the field shows it."""
        self.click(widget)
        wait_until(lambda: states_of(widget).contains(State.FOCUSED), FIND_LIMIT,
                   "the focus in %s" % describe(widget))
        before = text_of(widget)
        self.type_text(text)
        wait_until(lambda: text_of(widget) == before + text, FIND_LIMIT,
                   "%s to show the typed text %r" % (describe(widget), text))

    def write_text(self, widget, text):
        """Puts `text` into a text field through its editable-text interface, as a screen
        reader's dictation does: at once, where typing key by key would race the field's
        completion list."""
        editable = widget.get_editable_text_iface()
        if editable is None:
            raise AssertionError("%s takes no written text" % describe(widget))
        editable.set_text_contents(text)
        wait_until(lambda: text_of(widget) == text, FIND_LIMIT,
                   "%s to show the written text %r" % (describe(widget), text))

    def clear_text(self, widget):
        """Empties a text field from the keyboard (End, then Backspace over its text), waiting
        until it shows nothing."""
        self.click(widget)
        wait_until(lambda: states_of(widget).contains(State.FOCUSED), FIND_LIMIT,
                   "the focus in %s" % describe(widget))
        self.key("End")
        for _ in range(len(text_of(widget))):
            self.key("BackSpace")
        wait_until(lambda: text_of(widget) == "", FIND_LIMIT,
                   "%s to show no text" % describe(widget))

    def replace_text(self, widget, text):
        """Types `text` into a field in place of what it shows."""
        self.clear_text(widget)
        self.type_text(text)
        wait_until(lambda: text_of(widget) == text, FIND_LIMIT,
                   "%s to show the typed text %r" % (describe(widget), text))

    def choose(self, menu_names, item_name):
        """Opens a menu of the menu bars (by its title, or one of several titles) and chooses
        one of its items, as the pointer does."""
        names = (menu_names,) if isinstance(menu_names, str) else tuple(menu_names)
        menu = self.find(Role.MENU_ITEM, lambda n: n in names, what="menu %r" % (names,))
        self.click(menu)
        item = self.find(Role.MENU_ITEM, item_name, what="menu item %r" % item_name)
        self.click(item)
        self.absent(Role.MENU_ITEM, item_name, limit=FIND_LIMIT,
                    what="the menu with %r to close" % item_name)


# X keysyms of the keys the tests press.
_KEYSYMS = {"Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08,
            "Delete": 0xFFFF, "Home": 0xFF50, "End": 0xFF57, "Down": 0xFF54, "Up": 0xFF52,
            "Left": 0xFF51, "Right": 0xFF53, "space": 0x0020, "F10": 0xFFC7}

# The Shift modifier's bit in an X modifier mask.
_SHIFT_MASK = 1


def _keysym(name):
    return _KEYSYMS[name]
