// How presented widgets appear to assistive technologies (on Linux, over AT-SPI): with a role
// and a meaningful name. Qt knows both for its own controls (a button is named by its text);
// here is what it cannot know: the role of a widget that stands for a list, a list row or a
// window, the name of a menu entry whose visible text is a symbol ("☰"), and the name of a
// list row, which is what the row shows. InstallAccessibility makes Qt ask this file first.
#pragma once

#include <QAccessible>
#include <QString>

class QAction;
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

// Marks a menu shown as an element's flyout, made with the element's window as its parent:
// assistive technologies find it, while it shows, among that window's children.
void SetAccessibleFlyout(QMenu& menu);

// What a widget shows as text, for a name: the texts of its labels, buttons and text fields
// that show, in the order they were made, joined by ", ".
QString ShownTextOf(const QWidget& widget);

} // namespace qt
