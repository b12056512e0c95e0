/*
 * Binds model elements to Qt widgets. ViewRegistry maps each element to at most one ElementView,
 * which lives as a child object of its widget. The view filters the widget's events to report
 * size, offset and context menus back to the element. On property or children changes it
 * re-applies visibility, accessible name, cursor, size, margin, theme palette and enabled state.
 * Present reuses a view whose widget already sits under the requested parent, and otherwise
 * discards the old widget and builds a new one.
 */
#include "qt/element_view.h"

#include "qt/model_calls.h"
#include "qt/qt_text.h"
#include "qt/themes.h"

#include "xaml/automation_properties.h"
#include "xaml/control.h"
#include "xaml/flyouts.h"

#include <QCursor>
#include <QEvent>

#include <cmath>

namespace qt {

namespace {

Qt::CursorShape CursorShapeOf(xaml::InputSystemCursorShape shape) {
    using S = xaml::InputSystemCursorShape;
    switch (shape) {
    case S::Cross:
        return Qt::CrossCursor;
    case S::Hand:
        return Qt::PointingHandCursor;
    case S::Help:
        return Qt::WhatsThisCursor;
    case S::IBeam:
        return Qt::IBeamCursor;
    case S::SizeAll:
        return Qt::SizeAllCursor;
    case S::SizeNortheastSouthwest:
        return Qt::SizeBDiagCursor;
    case S::SizeNorthSouth:
        return Qt::SizeVerCursor;
    case S::SizeNorthwestSoutheast:
        return Qt::SizeFDiagCursor;
    case S::SizeWestEast:
        return Qt::SizeHorCursor;
    case S::UniversalNo:
        return Qt::ForbiddenCursor;
    case S::UpArrow:
        return Qt::UpArrowCursor;
    case S::Wait:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// Gives the element behind an object, or null for a null object or one that is not a UIElement.
rt::com_ptr<xaml::UIElement> AsElement(const rt::com_ptr<rt::IInspectable>& object) {
    if (!object)
        return nullptr;
    if (auto* element = rt::get_self<xaml::UIElement>(object))
        return element->get_strong();
    return nullptr;
}

// The view is parented to its widget, so it is deleted with it; registryAlive_ lets that deletion
// skip a registry that is already gone.
ElementView::ElementView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                         QWidget* widget)
    : QObject(widget), registry_(registry), registryAlive_(registry.Alive()),
      element_(std::move(element)), widget_(widget) {
    registry_.Add(*this);
    widget->installEventFilter(this);
}

bool ElementView::eventFilter(QObject* watched, QEvent* event) {
    // Only the watched widget's events are reported; events of any other object pass through
    // untouched.
    if (watched != widget_)
        return false;
    return CallModel("an element's widget event", false, [&] { return ReportEvent(event); });
}

bool ElementView::ReportEvent(QEvent* event) {
    switch (event->type()) {
    // The size and the offset from the top-level window go back to the element; returning false
    // lets the widget handle the event too.
    case QEvent::Resize:
    case QEvent::Move: {
        if (auto* framework = dynamic_cast<xaml::FrameworkElement*>(element_.get()))
            framework->SetActualSize(widget_->width(), widget_->height());
        const QPoint offset = widget_->mapTo(widget_->window(), QPoint(0, 0));
        element_->WindowOffset(
            xaml::Point{static_cast<float>(offset.x()), static_cast<float>(offset.y())});
        return false;
    }
    case QEvent::ContextMenu: {
        auto* framework = dynamic_cast<xaml::FrameworkElement*>(element_.get());
        auto flyout = element_->ContextFlyout();
        // The menu event is taken only when a FrameworkElement has a context flyout; otherwise the
        // widget gets it.
        if (!framework || !flyout)
            return false;
        flyout->ShowAt(framework->get_strong());
        return true;
    }
    default:
        return false;
    }
}

ElementView::~ElementView() {
    if (*registryAlive_)
        registry_.Remove(*this);
}

void ElementView::OnProperty(const xaml::DependencyProperty&) {
    Refresh();
}

void ElementView::OnChildrenChanged(const void*, rt::CollectionChange, std::uint32_t) {
    RebuildChildren();
    Refresh();
}

void ElementView::RefreshVisibility() {
    // Held back while its phase of an item template has not run yet.
    if (QWidget* widget = Widget())
        widget->setVisible(element_->Visibility() == xaml::Visibility::Visible &&
                           !element_->IsRenderingSuspended());
}

QString ElementView::AccessibleName() const {
    return ToQString(xaml::AutomationProperties::GetName(*element_));
}

void ElementView::Refresh() {
    QWidget* widget = Widget();
    if (!widget)
        return;
    UpdatingScope scope(updating_);
    RefreshVisibility();
    if (const QString name = AccessibleName(); widget->accessibleName() != name)
        widget->setAccessibleName(name);
    // Only a cursor the element asks for replaces the widget's own (a text
    // box keeps its text cursor).
    if (auto cursor = element_->Cursor()) {
        if (auto* system = rt::get_self<xaml::InputSystemCursor>(cursor.as<rt::IInspectable>()))
            widget->setCursor(CursorShapeOf(system->CursorShape()));
        cursorSet_ = true;
    } else if (cursorSet_) {
        // cursorSet_ remembers whether this view set a cursor, so the cursor is unset only to undo
        // the view's own.
        widget->unsetCursor();
        cursorSet_ = false;
    }
    auto* framework = dynamic_cast<xaml::FrameworkElement*>(element_.get());
    if (!framework)
        return;
    const double width = framework->Width();
    const double height = framework->Height();
    // A finite positive size fixes the widget to that size, truncated (a Width of 120.7 gives
    // 120); NaN, infinity or 0 releases the maximum again.
    if (std::isfinite(width) && width > 0)
        widget->setFixedWidth(static_cast<int>(width));
    else
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    if (std::isfinite(height) && height > 0)
        widget->setFixedHeight(static_cast<int>(height));
    else
        widget->setMaximumHeight(QWIDGETSIZE_MAX);
    // The element's margin keeps its content (or, for a panel, its children) off its edges.
    const xaml::Thickness margin = framework->Margin();
    widget->setContentsMargins(static_cast<int>(margin.Left), static_cast<int>(margin.Top),
                               static_cast<int>(margin.Right), static_cast<int>(margin.Bottom));
    const auto theme = framework->RequestedTheme();
    // The palette changes only when the requested theme does: Default sets a plain QPalette, and
    // any other theme gets that theme's palette over a filled background.
    if (theme != paletteTheme_) {
        paletteTheme_ = theme;
        if (theme == xaml::ElementTheme::Default) {
            widget->setPalette(QPalette());
        } else {
            widget->setPalette(PaletteFor(IsDark(theme)));
            widget->setAutoFillBackground(true);
        }
    }
    if (auto* control = dynamic_cast<xaml::Control*>(element_.get()))
        widget->setEnabled(control->IsEnabled());
}

ElementView* ViewRegistry::Find(const xaml::DependencyObject* element) const {
    auto found = views_.find(element);
    return found == views_.end() ? nullptr : found->second;
}

void ViewRegistry::Add(ElementView& view) {
    // One view per element: adding a second view for the same element replaces the first in the
    // map.
    views_[&view.Element()] = &view;
}

void ViewRegistry::Remove(ElementView& view) {
    auto found = views_.find(&view.Element());
    // Erases only when the entry still points at this view, so removing a view that a newer one
    // replaced leaves the newer one in place.
    if (found != views_.end() && found->second == &view)
        views_.erase(found);
}

QWidget* ViewRegistry::Present(const rt::com_ptr<xaml::UIElement>& element, QWidget* parent) {
    if (!element)
        return nullptr;
    // A view whose widget already sits under `parent` is reused as it is; a widget elsewhere is
    // discarded, and a new view is built in either case.
    if (ElementView* view = Find(element.get())) {
        if (view->Widget() && view->Widget()->parentWidget() == parent)
            return view->Widget();
        if (view->Widget())
            Discard(view->Widget());
    }
    ElementView* view = CreateView(*this, element, parent);
    view->RebuildChildren();
    view->Refresh();
    return view->Widget();
}

void ViewRegistry::Discard(QWidget* widget) {
    if (!widget)
        return;
    // Every view under the widget leaves the registry first, so Find stops returning them before
    // the widget is deleted later.
    for (ElementView* view : widget->findChildren<ElementView*>())
        Remove(*view);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

ElementView* ViewRegistry::NearestView(xaml::DependencyObject* object) const {
    // Walks up the logical parents until one has a view, so a child with no view of its own is
    // served by its nearest presented ancestor.
    for (; object; object = object->LogicalParent())
        if (ElementView* view = Find(object))
            return view;
    return nullptr;
}

QWidget* ViewRegistry::WindowWidgetOf(QWidget* widget) const {
    return widget ? widget->window() : nullptr;
}

} // namespace qt
