// The Qt top-level widgets that stand for native windows, so that dialogs,
// show commands and title-bar wishes find the widget of a window handle.
#pragma once

#include "win32/types.h"

class QWidget;

namespace qt {

void RegisterWindowWidget(win32::HWND hwnd, QWidget* widget);
void UnregisterWindowWidget(win32::HWND hwnd);
// The widget of a window, or null.
QWidget* WidgetForWindow(win32::HWND hwnd);
// The widget a dialog should be modal over: the owner's widget, else the active
// window, else any presented window (null when there is none).
QWidget* DialogParent(win32::HWND owner);

} // namespace qt
