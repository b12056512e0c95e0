/*
 * Finds a window's Tab stops in reading order and moves the focus among them. CollectTabStops
 * sorts each parent's shown, non-window children by top and then by left. It recurses only into
 * children that are not stops themselves, so the widgets inside a stop are never listed.
 * MoveFocusInReadingOrder finds the stop that holds the focus and steps forward or back, wrapping
 * around at the ends.
 */
#include "qt/focus_order.h"

#include <QWidget>

#include <algorithm>

namespace qt {

namespace {

bool IsTabStop(const QWidget& widget) {
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled();
}

void CollectTabStops(const QWidget& parent, std::vector<QWidget*>& stops) {
    std::vector<QWidget*> shown;
    for (QObject* object : parent.children())
        if (auto* child = qobject_cast<QWidget*>(object);
            child && !child->isWindow() && !child->isHidden())
            shown.push_back(child);
    // Reading order: a line above comes first; within a line, the left one.
    std::stable_sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        const QRect first = a->geometry();
        const QRect second = b->geometry();
        if (first.top() != second.top())
            return first.top() < second.top();
        return first.left() < second.left();
    });
    for (QWidget* child : shown) {
        // A widget that is not a stop is searched for stops inside it.
        if (IsTabStop(*child))
            stops.push_back(child);
        else
            CollectTabStops(*child, stops);
    }
}

} // namespace

std::vector<QWidget*> TabStops(QWidget& window) {
    std::vector<QWidget*> stops;
    CollectTabStops(window, stops);
    return stops;
}

bool MoveFocusInReadingOrder(QWidget& window, bool next) {
    const std::vector<QWidget*> stops = TabStops(window);
    if (stops.empty())
        return false;
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // The stop that holds the focus: the focused widget itself or one around it (a list whose
    // row has the focus).
    std::ptrdiff_t at = -1;
    if (QWidget* focused = window.focusWidget())
        for (std::ptrdiff_t i = 0; i < count; ++i)
            if (stops[static_cast<std::size_t>(i)] == focused ||
                stops[static_cast<std::size_t>(i)]->isAncestorOf(focused)) {
                at = i;
                break;
            }
    std::ptrdiff_t target = 0;
    if (at < 0)
        target = next ? 0 : count - 1;
    else
        target = (at + (next ? 1 : count - 1)) % count;
    stops[static_cast<std::size_t>(target)]->setFocus(next ? Qt::TabFocusReason
                                                           : Qt::BacktabFocusReason);
    return true;
}

} // namespace qt
