// Views of the layout elements: grid, stack panel, content controls, custom
// controls with pointer input, and elements that take no room.
#include "qt/accessibility.h"
#include "qt/model_calls.h"
#include "qt/panel_layouts.h"
#include "qt/qt_text.h"
#include "qt/views.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <memory>
#include <set>

namespace qt {

namespace {

// Returns the element as a FrameworkElement reference, or null when it is another kind of
// UIElement; the Grid attached values below are read only from framework elements.
rt::com_ptr<xaml::FrameworkElement> AsFramework(const rt::com_ptr<xaml::UIElement>& element) {
    auto* framework = dynamic_cast<xaml::FrameworkElement*>(element.get());
    if (!framework)
        return nullptr;
    return framework->get_strong();
}

// Reads a child's Grid row, column, row span and column span; a child that is not a framework
// element gets a value-initialised cell.
GridCell CellOf(const rt::com_ptr<xaml::UIElement>& child) {
    auto framework = AsFramework(child);
    if (!framework)
        return {};
    return {xaml::Grid::GetRow(framework), xaml::Grid::GetColumn(framework),
            xaml::Grid::GetRowSpan(framework), xaml::Grid::GetColumnSpan(framework)};
}

// The one pointer of the mouse, as the model tracks it.
rt::com_ptr<xaml::Pointer> MousePointer() {
    // The pointer is made once, on the first call, and every call returns that same object, so
    // contact state set by one surface is seen by every surface and by the key handler.
    static const auto pointer = rt::make_self<xaml::Pointer>(1u, xaml::PointerDeviceType::Mouse);
    return pointer;
}

// How far one press of an arrow key drags a control, in pixels.
constexpr int kArrowKeyStep = 10;

// A control's surface: mouse input becomes the model's pointer events, sent
// to the element that holds the pointer's capture, else to this element. The
// control is a Tab stop; while it has the focus, each arrow key drags it by a
// step in its direction, as the mouse would (a press, a move, a release), so
// a control the mouse drags (a splitter) moves from the keyboard too.
class PointerSurface final : public QWidget {
  public:
    // Mouse tracking makes Qt send moves with no button held, which hover events and the
    // stale-press check in mouseMoveEvent need; StrongFocus lets both Tab and a click give the
    // focus.
    PointerSurface(QWidget* parent, rt::com_ptr<xaml::UIElement> element)
        : QWidget(parent), element_(std::move(element)) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Each arrow key maps to a step of kArrowKeyStep pixels, so Left gives (-10, 0); any other
        // key goes to QWidget's handler so it can reach the parent.
        QPoint step;
        switch (event->key()) {
        case Qt::Key_Left:
            step = QPoint(-kArrowKeyStep, 0);
            break;
        case Qt::Key_Right:
            step = QPoint(kArrowKeyStep, 0);
            break;
        case Qt::Key_Up:
            step = QPoint(0, -kArrowKeyStep);
            break;
        case Qt::Key_Down:
            step = QPoint(0, kArrowKeyStep);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // Not while the mouse itself holds the control.
        if (MousePointer()->IsInContact())
            return;
        // The drag starts at the centre: on a 100 by 40 surface that is (50, 20), and Left ends it
        // at (40, 20).
        const QPointF from = QRectF(rect()).center();
        // Contact is set before Pressed and cleared before Released, in the same order as the
        // mouse handlers, so the model's handlers see the same pointer state as during a real
        // drag.
        MousePointer()->IsInContact(true);
        Deliver(xaml::PointerEventKind::Pressed, from);
        Deliver(xaml::PointerEventKind::Moved, from + step);
        MousePointer()->IsInContact(false);
        Deliver(xaml::PointerEventKind::Released, from + step);
        // Accepted so the arrow key does not also reach the parent widget.
        event->accept();
    }
    // With the focus, the control stands out in the highlight colour (under what its template
    // draws; a change of focus repaints it).
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Contact is set before delivery, so the Pressed handler already sees the mouse as down.
        MousePointer()->IsInContact(true);
        Deliver(xaml::PointerEventKind::Pressed, event->position());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // No button held, yet the model still has the mouse pressed: its release went
        // elsewhere (another window had the input meanwhile). The press ends there, and the
        // element that held the mouse hears that it lost it.
        if (event->buttons() == Qt::NoButton && MousePointer()->IsInContact()) {
            MousePointer()->IsInContact(false);
            if (auto owner = xaml::UIElement::PointerCaptureOwner(MousePointer()->PointerId()))
                owner->ReleasePointerCapture(MousePointer());
        }
        // Delivered after any stale capture has been released above, so this move goes to this
        // element rather than to the former capture owner.
        Deliver(xaml::PointerEventKind::Moved, event->position());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Cleared before delivery, matching the press, so the Released handler sees the mouse as
        // up.
        MousePointer()->IsInContact(false);
        Deliver(xaml::PointerEventKind::Released, event->position());
        event->accept();
    }
    void enterEvent(QEnterEvent* event) override {
        Deliver(xaml::PointerEventKind::Entered, event->position());
    }
    void leaveEvent(QEvent*) override {
        // A leave event carries no position, so the current cursor position is mapped into this
        // widget's coordinates instead.
        Deliver(xaml::PointerEventKind::Exited, mapFromGlobal(QCursor::pos()).toPointF());
    }

  private:
    void Deliver(xaml::PointerEventKind kind, QPointF local) {
        // Positions reach the model in the top-level window's coordinates, rounded to whole pixels
        // by toPoint.
        const QPointF inWindow = mapTo(window(), local.toPoint());
        auto args = rt::make_self<xaml::PointerRoutedEventArgs>(
            MousePointer(),
            xaml::Point{static_cast<float>(inWindow.x()), static_cast<float>(inWindow.y())});
        // The capture owner is looked up on each delivery, so an element that captures the pointer
        // on Pressed receives the following Moved and Released events instead of this element.
        auto owner = xaml::UIElement::PointerCaptureOwner(MousePointer()->PointerId());
        // An extra reference keeps the element alive for the length of the delivery.
        auto keepAlive = element_;
        CallModel("a pointer event", [&] {
            xaml::UIElement::DeliverPointerEvent(owner ? owner.get() : element_.get(), kind, args);
        });
    }

    // The model element this surface stands for, and the default target of its pointer events.
    rt::com_ptr<xaml::UIElement> element_;
};

} // namespace

// Empties the layout and deletes each layout item while the widgets stay alive and parented; the
// widgets come back in layout order, and items without a widget, such as stretches, are dropped.
std::vector<QWidget*> TakeWidgets(QLayout& layout) {
    std::vector<QWidget*> widgets;
    while (QLayoutItem* taken = layout.takeAt(0)) {
        std::unique_ptr<QLayoutItem> item(taken); // the item only, never its widget
        if (item->widget())
            widgets.push_back(item->widget());
    }
    return widgets;
}

// Discards each widget that was shown before a rebuild but was not placed again, so widgets reused
// for surviving children are left alone.
void DiscardUnused(ViewRegistry& registry, const std::vector<QWidget*>& before,
                   const std::set<QWidget*>& kept) {
    for (QWidget* widget : before)
        if (!kept.count(widget))
            registry.Discard(widget);
}

// Discards every widget of the layout except keep, which may be null to discard them all.
void ClearLayout(ViewRegistry& registry, QLayout& layout, QWidget* keep) {
    for (QWidget* widget : TakeWidgets(layout))
        if (widget != keep)
            registry.Discard(widget);
}

void PanelChildWidgets::Rebuild(ViewRegistry& registry, QWidget* parent,
                                const xaml::UIElementCollection& children,
                                const std::vector<QWidget*>& before, const Place& place) {
    // widgets_ keeps one entry per child, null where the registry presents nothing, so its indices
    // match the collection's indices for Follow.
    widgets_.clear();
    std::set<QWidget*> kept;
    // position counts only placed widgets: for children A, B and C where B has no widget, A is
    // placed at 0 and C at 1.
    int position = 0;
    for (const auto& child : children.Items()) {
        QWidget* widget = registry.Present(child, parent);
        widgets_.emplace_back(widget);
        if (widget) {
            place(widget, position++, child);
            kept.insert(widget);
        }
    }
    DiscardUnused(registry, before, kept);
}

// The layout slot of the child at index is the number of non-null entries before it: for [a, null,
// c] and index 2 the result is 1.
int PanelChildWidgets::PositionOf(std::size_t index) const {
    int position = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (widgets_[i])
            ++position;
    return position;
}

// Applies one collection change in place and returns true, or returns false without changing
// anything so that the caller falls back to a full rebuild. ItemChanged is handled as a removal
// followed by an insertion at the same index.
bool PanelChildWidgets::Follow(ViewRegistry& registry, QWidget* parent,
                               const xaml::UIElementCollection& children,
                               rt::CollectionChange change, std::uint32_t index, const Place& place,
                               const Unplace& unplace) {
    const auto& items = children.Items();
    const bool removes =
        change == rt::CollectionChange::ItemRemoved || change == rt::CollectionChange::ItemChanged;
    const bool inserts =
        change == rt::CollectionChange::ItemInserted || change == rt::CollectionChange::ItemChanged;
    // What is shown must be the children before this change.
    const std::size_t before = items.size() + (removes ? 1 : 0) - (inserts ? 1 : 0);
    // An index is accepted up to the current size for an insertion, and only below the previous
    // size for a removal.
    if (change == rt::CollectionChange::Reset || widgets_.size() != before ||
        index >= (inserts ? items.size() : before))
        return false;
    if (removes) {
        // Held as a QPointer, so a widget already destroyed reads as null and is neither unplaced
        // nor discarded.
        QPointer<QWidget> widget = widgets_[index];
        widgets_.erase(widgets_.begin() + index);
        if (widget) {
            unplace(widget);
            registry.Discard(widget);
        }
    }
    if (inserts) {
        const auto& child = items[index];
        QWidget* widget = registry.Present(child, parent);
        widgets_.insert(widgets_.begin() + index, QPointer<QWidget>(widget));
        // The entry is inserted first, so PositionOf counts the shown siblings before it and
        // yields the layout slot.
        if (widget)
            place(widget, PositionOf(index), child);
    }
    return true;
}

// The layout reads the track definitions through the first callback and writes its computed sizes
// back through the second; both look up the Grid's definitions each time they run.
GridView::GridView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent)
    : ElementView(registry, std::move(element), new QWidget(parent)) {
    layout_ = new GridPanelLayout(
        [this] {
            GridTracks tracks;
            for (const auto& column : Grid().ColumnDefinitions()->Items())
                tracks.columns.push_back(column ? column->Width()
                                                : rt::GridLength{1, rt::GridUnitType::Star});
            for (const auto& row : Grid().RowDefinitions()->Items())
                tracks.rows.push_back(row ? row->Height()
                                          : rt::GridLength{1, rt::GridUnitType::Star});
            return tracks;
        },
        [this](const std::vector<double>& widths, const std::vector<double>& heights) {
            const auto& columns = Grid().ColumnDefinitions()->Items();
            // Sizes are written only for indexes present in both lists, so extra definitions or
            // extra sizes are skipped.
            for (std::size_t i = 0; i < columns.size() && i < widths.size(); ++i)
                if (columns[i])
                    columns[i]->SetActualWidth(widths[i]);
            const auto& rows = Grid().RowDefinitions()->Items();
            for (std::size_t i = 0; i < rows.size() && i < heights.size(); ++i)
                if (rows[i])
                    rows[i]->SetActualHeight(heights[i]);
        });
    Widget()->setLayout(layout_);
}

// The reference form of dynamic_cast throws std::bad_cast when the element is not a Grid.
xaml::Grid& GridView::Grid() const {
    return dynamic_cast<xaml::Grid&>(Element());
}

void GridView::RebuildChildren() {
    // Placement ignores the position, because a grid child's place comes only from its cell.
    children_.Rebuild(registry_, Widget(), *Grid().Children(), TakeWidgets(*layout_),
                      [this](QWidget* widget, int, const rt::com_ptr<xaml::UIElement>& child) {
                          layout_->AddWidget(widget, CellOf(child));
                      });
}

void GridView::OnChildrenChanged(const void* collection, rt::CollectionChange change,
                                 std::uint32_t index) {
    // A child's place in the grid comes from its cell, not its index.
    if (collection == Grid().Children().get() &&
        children_.Follow(
            registry_, Widget(), *Grid().Children(), change, index,
            [this](QWidget* widget, int, const rt::com_ptr<xaml::UIElement>& child) {
                layout_->AddWidget(widget, CellOf(child));
            },
            [this](QWidget* widget) { layout_->removeWidget(widget); }))
        return;
    // Changes to other collections, and changes that Follow refuses, take the base class's
    // handling.
    ElementView::OnChildrenChanged(collection, change, index);
}

// Re-reads the cell of each child that has a view, then invalidates the layout so the next pass
// uses the new cells; children without a view are skipped.
void GridView::UpdateCells() {
    for (const auto& child : Grid().Children()->Items())
        if (ElementView* view = registry_.Find(child.get()))
            layout_->SetCell(view->Widget(), CellOf(child));
    layout_->invalidate();
}

void GridView::Refresh() {
    ElementView::Refresh();
    UpdateCells();
}

void GridView::OnProperty(const xaml::DependencyProperty& property) {
    ElementView::OnProperty(property);
}

StackPanelView::StackPanelView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                               QWidget* parent)
    : ElementView(registry, std::move(element), new QWidget(parent)) {
    // Passing Widget() installs the box layout on it; children sit edge to edge with 4 pixels
    // between them and stack top to bottom until Refresh reads the orientation.
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, Widget());
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
}

void StackPanelView::RebuildChildren() {
    auto& panel = dynamic_cast<xaml::StackPanel&>(Element());
    // TakeWidgets also drops the previous stretch, so each rebuild ends with exactly one trailing
    // stretch.
    children_.Rebuild(registry_, Widget(), *panel.Children(), TakeWidgets(*layout_),
                      [this](QWidget* widget, int, const rt::com_ptr<xaml::UIElement>&) {
                          layout_->addWidget(widget);
                      });
    // Children keep their own size along the stacking direction.
    layout_->addStretch(1);
}

void StackPanelView::OnChildrenChanged(const void* collection, rt::CollectionChange change,
                                       std::uint32_t index) {
    auto& panel = dynamic_cast<xaml::StackPanel&>(Element());
    if (collection == panel.Children().get() &&
        children_.Follow(
            registry_, Widget(), *panel.Children(), change, index,
            [this](QWidget* widget, int position, const rt::com_ptr<xaml::UIElement>&) {
                // The position counts only shown children, so an insertion lands before the
                // trailing stretch added by RebuildChildren.
                layout_->insertWidget(position, widget);
            },
            [this](QWidget* widget) { layout_->removeWidget(widget); }))
        return;
    ElementView::OnChildrenChanged(collection, change, index);
}

void StackPanelView::Refresh() {
    ElementView::Refresh();
    auto& panel = dynamic_cast<xaml::StackPanel&>(Element());
    // Any orientation other than Horizontal stacks top to bottom.
    layout_->setDirection(panel.Orientation() == xaml::Orientation::Horizontal
                              ? QBoxLayout::LeftToRight
                              : QBoxLayout::TopToBottom);
}

ContentControlView::ContentControlView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                       QWidget* parent)
    : ElementView(registry, std::move(element), new QWidget(parent)) {
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, Widget());
    // No margins, so the content fills the control's widget.
    layout_->setContentsMargins(0, 0, 0, 0);
}

void ContentControlView::RebuildChildren() {
    auto& control = dynamic_cast<xaml::ContentControl&>(Element());
    const auto before = TakeWidgets(*layout_);
    std::set<QWidget*> kept;
    // text_ is reset first; afterwards it is non-null only when the content is shown as text,
    // which is how Refresh tells the two forms apart.
    text_ = nullptr;
    auto content = AsElement(control.Content());
    // Content that is an element is presented as a child view; anything else is shown as its text
    // in a new label.
    if (content) {
        if (QWidget* widget = registry_.Present(content, Widget())) {
            layout_->addWidget(widget);
            kept.insert(widget);
        }
    } else {
        text_ = new QLabel(ToQString(control.ContentText()), Widget());
        layout_->addWidget(text_);
        kept.insert(text_);
    }
    DiscardUnused(registry_, before, kept);
}

void ContentControlView::Refresh() {
    ElementView::Refresh();
    auto& control = dynamic_cast<xaml::ContentControl&>(Element());
    const bool showsElement = static_cast<bool>(AsElement(control.Content()));
    // Rebuilds when the shown form no longer matches the content: element content while a label is
    // shown, or non-element content while no label is. If element content gets no widget, text_
    // stays null and no rebuild follows.
    if (showsElement == (text_ != nullptr))
        RebuildChildren();
    if (text_)
        text_->setText(ToQString(control.ContentText()));
    // A selected item (of a list) stands out in the highlight colour.
    if (auto* item = dynamic_cast<xaml::SelectorItem*>(&control)) {
        Widget()->setBackgroundRole(item->IsSelected() ? QPalette::Highlight : QPalette::Window);
        Widget()->setForegroundRole(item->IsSelected() ? QPalette::HighlightedText
                                                       : QPalette::WindowText);
        // The background is filled only while the item is selected, so an unselected item shows
        // what lies behind it.
        Widget()->setAutoFillBackground(item->IsSelected());
        SetAccessibleSelected(*Widget(), item->IsSelected());
    }
}

CustomControlView::CustomControlView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                     QWidget* parent)
    : ElementView(registry, element, new PointerSurface(parent, element)) {
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, Widget());
    layout_->setContentsMargins(0, 0, 0, 0);
    // The surface keeps at least 4 by 4 pixels even when its template shows nothing, so it still
    // has an area for the pointer and the focus highlight.
    Widget()->setMinimumSize(4, 4);
}

void CustomControlView::RebuildChildren() {
    const auto before = TakeWidgets(*layout_);
    std::set<QWidget*> kept;
    auto* control = dynamic_cast<xaml::Control*>(&Element());
    // A shown control has its look: its template is applied before it is drawn.
    if (control && control->IsLive())
        control->ApplyTemplate();
    // Only a template root that the registry presents is shown; without one the surface stays
    // empty.
    if (control)
        if (auto root = control->TemplateRoot())
            if (QWidget* widget = registry_.Present(root, Widget())) {
                // The template draws; the surface itself takes the pointer.
                widget->setAttribute(Qt::WA_TransparentForMouseEvents);
                layout_->addWidget(widget);
                kept.insert(widget);
            }
    DiscardUnused(registry_, before, kept);
}

PlaceholderView::PlaceholderView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                 QWidget* parent)
    : ElementView(registry, std::move(element), new QWidget(parent)) {}

void PlaceholderView::Refresh() {
    // The base Refresh is not called; the widget is only hidden, and Qt layouts give hidden
    // widgets no room.
    if (Widget())
        Widget()->hide();
}

} // namespace qt
