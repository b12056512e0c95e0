// How presented widgets appear to assistive technologies (on Linux, over AT-SPI): with a role
// and a meaningful name. Qt knows both for its own controls (a button is named by its text);
// here is what it cannot know: the role of a widget that stands for a list, a list row or a
// window, the name of a menu entry whose visible text is a symbol ("☰"), the name and mark of a
// list row, which is what the row shows, and a progress bar's value as a percentage.
// InstallAccessibility makes Qt ask this file first.
#pragma once

#include <QAccessible>
#include <QString>

class QAction;
class QComboBox;
class QMenu;
class QWidget;

namespace qt {

// Makes Qt use this file's accessible interfaces (once per process; later calls do nothing).
void InstallAccessibility();

// The role a widget reports (a plain widget reports none of its own). Set it before the
// widget is shown: Qt keeps the first interface it made for a widget.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

// Makes a widget that keeps hidden children for later use (a list's viewport with the rows of
// its recycled containers) list only the children that show to assistive technologies, so
// that what they read matches the screen. Set it before the widget is shown.
void SetAccessibleShownChildrenOnly(QWidget& widget);

// The name a menu entry reports instead of its text; an empty name gives the text back.
// Set it before the entry is shown.
void SetAccessibleActionName(QAction& action, const QString& name);

// Makes a choice (a combo box) read its accessible name as its name, as Qt's own does not on
// Linux (where it reads its current value as its name). Set it before the box is shown.
void SetAccessibleChoice(QComboBox& box);

// Whether a list row is marked (selected), as its state tells assistive technologies.
void SetAccessibleSelected(QWidget& row, bool selected);

// The name of a menu whose title is a symbol and that has no name of its own: the texts of its
// items (what it shows when open), joined by ", ". Empty for a title of words.
QString SymbolMenuName(const QString& title, const QStringList& itemTexts);

// Marks a menu shown as an element's flyout, made with the element's window as its parent:
// assistive technologies find it, while it shows, among that window's children.
void SetAccessibleFlyout(QMenu& menu);

// What a widget shows as text, for a name: the texts of its labels, buttons and text fields
// and the percentages of its progress bars that show, in the order they were made, joined by
// ", ".
QString ShownTextOf(const QWidget& widget);

} // namespace qt
