// Views of item lists, info bars and menus.
#include "qt/accessibility.h"
#include "qt/qt_text.h"
#include "qt/views.h"

#include "xaml/automation_properties.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace qt {

namespace {

QColor SeverityColor(xaml::InfoBarSeverity severity) {
    switch (severity) {
    case xaml::InfoBarSeverity::Success:
        return QColor(0x0f, 0x7b, 0x0f);
    case xaml::InfoBarSeverity::Warning:
        return QColor(0x9d, 0x5d, 0x00);
    case xaml::InfoBarSeverity::Error:
        return QColor(0xc4, 0x2b, 0x1c);
    default:
        return QColor(0x00, 0x5f, 0xb8);
    }
}

} // namespace

void FillMenu(QMenu& menu, const xaml::MenuFlyoutItems& items) {
    for (const auto& entry : items.Items()) {
        auto* item = dynamic_cast<xaml::MenuFlyoutItem*>(entry.get());
        if (!item) {
            if (entry && entry->Visibility() == xaml::Visibility::Visible)
                menu.addSeparator();
            continue;
        }
        if (item->Visibility() != xaml::Visibility::Visible)
            continue;
        QAction* action = menu.addAction(ToQString(item->Text()));
        SetAccessibleActionName(*action, ToQString(xaml::AutomationProperties::GetName(*item)));
        action->setEnabled(item->IsEnabled());
        rt::com_ptr<xaml::MenuFlyoutItem> strong(item->get_strong());
        QObject::connect(action, &QAction::triggered, action, [strong] { strong->Invoke(); });
    }
}

namespace {

// How long after a new collection is drawn the rows around its view follow.
constexpr int kBufferDelayMs = 1;

// The scroll area of a list: its size hint shows a few rows, or all of a short
// list.
class ListScrollArea final : public QAbstractScrollArea {
  public:
    ListScrollArea(QWidget* parent, xaml::ListViewBase& list)
        : QAbstractScrollArea(parent), list_(list) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

  protected:
    QSize viewportSizeHint() const override {
        constexpr double kRowsHinted = 10;
        const double extent = list_.ItemExtent();
        const double rows = std::min<double>(kRowsHinted, list_.ItemCount());
        return {QAbstractScrollArea::viewportSizeHint().width(),
                static_cast<int>(std::ceil(std::max(1.0, rows) * extent))};
    }

  private:
    xaml::ListViewBase& list_;
};

} // namespace

namespace {

// Assistive technologies read a widget's children in the order of its child list, and a row
// made for an item inserted above others would come after them there: the rows are put in
// their order on the screen (raising a widget moves it to the end of its parent's list; the
// rows do not overlap, so nothing else changes).
void KeepChildOrder(const QWidget& parent, const std::vector<QWidget*>& rows) {
    const QObjectList& children = parent.children();
    qsizetype last = -1;
    bool ordered = true;
    for (QWidget* row : rows) {
        const qsizetype at = children.indexOf(row);
        if (at < last) {
            ordered = false;
            break;
        }
        last = at;
    }
    if (!ordered)
        for (QWidget* row : rows)
            row->raise();
}

} // namespace

ListViewView::ListViewView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                           QWidget* parent)
    : ElementView(registry, element,
                  new ListScrollArea(parent, dynamic_cast<xaml::ListViewBase&>(*element))) {
    area_ = static_cast<QAbstractScrollArea*>(Widget());
    SetAccessibleRole(*area_, QAccessible::List);
    // The rows of recycled containers stay in the viewport, hidden, for their next items.
    SetAccessibleShownChildrenOnly(*area_->viewport());
    area_->viewport()->installEventFilter(this);
    QObject::connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this](int) { ReportViewport(); });
}

xaml::ListViewBase& ListViewView::List() const {
    return dynamic_cast<xaml::ListViewBase&>(Element());
}

void ListViewView::RebuildChildren() {
    PlaceRows();
}

void ListViewView::Refresh() {
    ElementView::Refresh();
}

void ListViewView::ReportViewport() {
    if (placing_)
        return;
    {
        UpdatingScope scope(placing_);
        auto keepAlive = ElementRef();
        List().SetViewport(area_->verticalScrollBar()->value(), area_->viewport()->height());
    }
    PlaceRows();
}

void ListViewView::PlaceRows() {
    if (placing_)
        return;
    auto& list = List();
    std::set<const xaml::DependencyObject*> realized;
    int measured = 0;
    {
        UpdatingScope scope(placing_);
        QWidget* viewport = area_->viewport();
        const double extent = list.ItemExtent();
        const double offset = list.VerticalOffset();
        QScrollBar* bar = area_->verticalScrollBar();
        {
            const QSignalBlocker quiet(bar);
            const int height = viewport->height();
            bar->setRange(0,
                          std::max(0, static_cast<int>(std::ceil(list.ExtentHeight())) - height));
            bar->setPageStep(std::max(1, height));
            bar->setSingleStep(std::max(1, static_cast<int>(extent)));
            bar->setValue(static_cast<int>(std::lround(offset)));
        }
        std::vector<QWidget*> shown; // the realised rows, top to bottom
        const std::uint32_t first = list.FirstRealizedIndex();
        for (std::uint32_t i = first; i < first + list.RealizedCount(); ++i) {
            auto container = list.ContainerFromIndex(i);
            if (!container)
                continue;
            rt::com_ptr<xaml::UIElement> row(
                static_cast<xaml::UIElement*>(container.get())->get_strong());
            QWidget* widget = registry_.Present(row, viewport);
            if (!widget)
                continue;
            QPointer<QWidget>& known = rows_[container.get()];
            if (known != widget) {
                // A new row: rows of one template are measured as they are made.
                known = widget;
                SetAccessibleRole(*widget, QAccessible::ListItem);
                widget->installEventFilter(this);
                measured = std::max(measured, widget->sizeHint().height());
            }
            const double top = i * extent - offset;
            widget->setGeometry(0, static_cast<int>(std::lround(top)), viewport->width(),
                                static_cast<int>(std::lround(extent)));
            widget->show();
            shown.push_back(widget);
            realized.insert(container.get());
        }
        KeepChildOrder(*viewport, shown);
        // Recycled containers keep their widgets for their next items; the
        // widgets of containers the list let go are discarded.
        std::set<const xaml::DependencyObject*> recycled;
        list.ForEachRecycledContainer(
            [&](xaml::SelectorItem& container) { recycled.insert(&container); });
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (realized.count(it->first)) {
                ++it;
            } else if (recycled.count(it->first) && it->second) {
                it->second->hide();
                ++it;
            } else {
                registry_.Discard(it->second);
                it = rows_.erase(it);
            }
        }
    }
    // The rows around the view of a new collection follow once it is drawn.
    if (list.HasPendingBuffer() && !bufferQueued_) {
        bufferQueued_ = true;
        // A timer, not a queued call: it runs after the drawing that is queued now.
        QTimer::singleShot(kBufferDelayMs, this, [this] {
            bufferQueued_ = false;
            auto keepAlive = ElementRef();
            List().RealizeBuffer();
        });
    }
    // Rows are laid out as tall as the tallest realised row: a first or a
    // taller measurement moves the rows and may realise others.
    if (measured > 0 && (!list.HasMeasuredItemExtent() || measured > list.ItemExtent() + 0.5)) {
        auto keepAlive = ElementRef();
        list.SetItemExtent(measured);
    }
}

bool ListViewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Resize) {
        ReportViewport();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched != Widget()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (widget && mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->pos())) {
            if (auto* view =
                    widget->findChild<ElementView*>(QString(), Qt::FindDirectChildrenOnly)) {
                auto& list = List();
                const std::int32_t index = list.IndexFromContainer(view->Element());
                if (index >= 0) {
                    auto keepAlive = ElementRef();
                    list.ClickItem(static_cast<std::uint32_t>(index));
                    return true;
                }
            }
        }
    }
    return ElementView::eventFilter(watched, event);
}

InfoBarView::InfoBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                         QWidget* parent)
    : ElementView(registry, std::move(element), new QFrame(parent)) {
    auto* frame = qobject_cast<QFrame*>(Widget());
    frame->setObjectName(QStringLiteral("InfoBar"));
    // A group of what it says and holds, named by its title (a frame would read as a window).
    SetAccessibleRole(*frame, QAccessible::Grouping);
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, frame);
    row->setContentsMargins(12, 8, 8, 8);
    auto* column = new QBoxLayout(QBoxLayout::TopToBottom);
    title_ = new QLabel(frame);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    message_ = new QLabel(frame);
    message_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(message_);
    content_ = new QBoxLayout(QBoxLayout::TopToBottom);
    column->addLayout(content_);
    row->addLayout(column, 1);
    close_ = new QToolButton(frame);
    close_->setText(QStringLiteral("\u2715"));
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setAutoRaise(true);
    row->addWidget(close_, 0, Qt::AlignTop);
    QObject::connect(close_, &QToolButton::clicked, this,
                     [this] { dynamic_cast<xaml::InfoBar&>(Element()).IsOpen(false); });
}

void InfoBarView::RebuildChildren() {
    auto& bar = dynamic_cast<xaml::InfoBar&>(Element());
    const auto before = TakeWidgets(*content_);
    std::set<QWidget*> kept;
    if (auto content = AsElement(bar.Content()))
        if (QWidget* widget = registry_.Present(content, Widget())) {
            content_->addWidget(widget);
            kept.insert(widget);
        }
    DiscardUnused(registry_, before, kept);
}

QString InfoBarView::AccessibleName() const {
    if (QString name = ElementView::AccessibleName(); !name.isEmpty())
        return name;
    return ToQString(dynamic_cast<xaml::InfoBar&>(Element()).Title());
}

void InfoBarView::Refresh() {
    ElementView::Refresh();
    auto& bar = dynamic_cast<xaml::InfoBar&>(Element());
    title_->setText(ToQString(bar.Title()));
    title_->setVisible(!bar.Title().empty());
    // A text given as the bar's content shows below the message.
    const rt::hstring contentText =
        rt::try_unbox_value<rt::hstring>(bar.Content()).value_or(rt::hstring());
    const QString message =
        ToQString(bar.Message()) +
        (!bar.Message().empty() && !contentText.empty() ? QStringLiteral("\n") : QString()) +
        ToQString(contentText);
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    close_->setVisible(bar.IsClosable());
    const QColor accent = SeverityColor(bar.Severity());
    Widget()->setStyleSheet(
        QStringLiteral("#InfoBar { border-left: 4px solid %1; }").arg(accent.name()));
    Widget()->setVisible(bar.IsOpen() && bar.Visibility() == xaml::Visibility::Visible);
    const bool hasContentElement = static_cast<bool>(AsElement(bar.Content()));
    if (hasContentElement != (content_->count() > 0))
        RebuildChildren();
}

MenuBarView::MenuBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                         QWidget* parent)
    : ElementView(registry, std::move(element), new QMenuBar(parent)) {
    bar_ = qobject_cast<QMenuBar*>(Widget());
    bar_->setNativeMenuBar(false);
}

void MenuBarView::RebuildChildren() {
    // The bar's clear() only drops the menus' actions: the menus it made are
    // its children and go too (later: one of them may be handling a click).
    for (QMenu* menu : bar_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        menu->deleteLater();
    bar_->clear();
    auto& bar = dynamic_cast<xaml::MenuBar&>(Element());
    for (const auto& entry : bar.Items()->Items()) {
        if (!entry || entry->Visibility() != xaml::Visibility::Visible)
            continue;
        QMenu* menu = bar_->addMenu(ToQString(entry->Title()));
        // A menu whose title is a symbol is named by what it holds.
        const QString name = ToQString(xaml::AutomationProperties::GetName(*entry));
        SetAccessibleActionName(*menu->menuAction(), name);
        menu->setAccessibleName(name);
        FillMenu(*menu, *entry->Items());
    }
}

void MenuBarView::Refresh() {
    ElementView::Refresh();
}

void MenuBarView::OnProperty(const xaml::DependencyProperty& property) {
    // A menu's or an item's text or state changed: the menus are made again.
    ElementView::OnProperty(property);
    RebuildChildren();
}

} // namespace qt
