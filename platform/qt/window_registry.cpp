/*
 * Keeps a map from native window handles to the Qt widgets that stand for them. Each entry is a
 * QPointer, so a destroyed widget reads as null rather than as a dangling pointer. DialogParent
 * picks from this map only after it has tried the owner and the active window.
 */
#include "qt/window_registry.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <map>

namespace qt {

namespace {

// Only touched on the GUI thread.
std::map<win32::HWND, QPointer<QWidget>>& Widgets() {
    static std::map<win32::HWND, QPointer<QWidget>> widgets;
    return widgets;
}

} // namespace

void RegisterWindowWidget(win32::HWND hwnd, QWidget* widget) {
    // Registering a handle again replaces its widget.
    Widgets()[hwnd] = widget;
}

void UnregisterWindowWidget(win32::HWND hwnd) {
    Widgets().erase(hwnd);
}

QWidget* WidgetForWindow(win32::HWND hwnd) {
    auto found = Widgets().find(hwnd);
    return found == Widgets().end() ? nullptr : found->second.data();
}

QWidget* DialogParent(win32::HWND owner) {
    if (QWidget* widget = WidgetForWindow(owner))
        return widget;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (const auto& [hwnd, widget] : Widgets())
        if (widget)
            return widget.data();
    return nullptr;
}

} // namespace qt
