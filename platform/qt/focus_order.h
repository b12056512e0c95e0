// Keyboard focus as the element model's desktop has it: Tab and Shift+Tab walk every control of
// a window in reading order (top to bottom, and left to right within a line), whatever order
// their widgets were made in; a list, a menu bar or a text box is one stop however much it
// holds. The window and the dialog windows of the presenter take their Tab order from here.
#pragma once

#include <vector>

class QWidget;

namespace qt {

// The widgets of `window` that Tab stops at, in reading order: the shown, enabled widgets that
// take the focus by Tab, not looking inside one that does.
std::vector<QWidget*> TabStops(QWidget& window);

// Moves the focus to the stop after (or before) the one that holds it, around the end of the
// window; to the first (or last) stop when none holds it. False when the window has no stop.
bool MoveFocusInReadingOrder(QWidget& window, bool next);

} // namespace qt
