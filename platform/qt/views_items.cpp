// Views of item lists, info bars and menus.
#include "qt/accessibility.h"
#include "qt/model_calls.h"
#include "qt/qt_text.h"
#include "qt/views.h"

#include "xaml/automation_properties.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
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
        QObject::connect(action, &QAction::triggered, action, [strong] {
            CallModel("a menu item's choice", [&] { strong->Invoke(); });
        });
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
    viewport_ = area_->viewport();
    area_->setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(*area_, QAccessible::List);
    // The rows of recycled containers stay in the viewport, hidden, for their next items.
    SetAccessibleShownChildrenOnly(*area_->viewport());
    area_->viewport()->installEventFilter(this);
    QObject::connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        CallModel("a list's scrolling", [this] { ReportViewport(); });
    });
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
    bool refocus = false;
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
        // widgets of containers the list let go are discarded. A row that goes
        // while it has the focus hands it to the list first (else it would
        // move on to the next control), and the current row takes it back.
        std::set<const xaml::DependencyObject*> recycled;
        list.ForEachRecycledContainer(
            [&](xaml::SelectorItem& container) { recycled.insert(&container); });
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (realized.count(it->first)) {
                ++it;
                continue;
            }
            if (it->second && it->second->hasFocus()) {
                area_->setFocus(Qt::OtherFocusReason);
                refocus = true;
            }
            if (recycled.count(it->first) && it->second) {
                it->second->hide();
                ++it;
            } else {
                registry_.Discard(it->second);
                it = rows_.erase(it);
            }
        }
    }
    if (refocus && area_->hasFocus())
        FocusCurrentRow();
    // The rows around the view of a new collection follow once it is drawn.
    if (list.HasPendingBuffer() && !bufferQueued_) {
        bufferQueued_ = true;
        // A timer, not a queued call: it runs after the drawing that is queued now.
        QTimer::singleShot(kBufferDelayMs, this, [this] {
            bufferQueued_ = false;
            auto keepAlive = ElementRef();
            CallModel("a list's rows around its view", [this] { List().RealizeBuffer(); });
        });
    }
    // Rows are laid out as tall as the tallest realised row: a first or a
    // taller measurement moves the rows and may realise others.
    if (measured > 0 && (!list.HasMeasuredItemExtent() || measured > list.ItemExtent() + 0.5)) {
        auto keepAlive = ElementRef();
        list.SetItemExtent(measured);
    }
}

QWidget* ListViewView::CurrentRow() const {
    if (current_ < 0)
        return nullptr;
    auto container = List().ContainerFromIndex(static_cast<std::uint32_t>(current_));
    if (!container)
        return nullptr;
    auto found = rows_.find(container.get());
    if (found == rows_.end() || !found->second || found->second->isHidden())
        return nullptr;
    return found->second;
}

void ListViewView::FocusCurrentRow() {
    if (QWidget* row = CurrentRow())
        row->setFocus(Qt::OtherFocusReason);
}

void ListViewView::MakeCurrent(int index) {
    current_ = index;
    // Scrolled so that the whole row shows (the scroll bar tells the list its new view).
    const double extent = List().ItemExtent();
    const int top = static_cast<int>(std::floor(index * extent));
    const int bottom = static_cast<int>(std::ceil((index + 1) * extent));
    QScrollBar* bar = area_->verticalScrollBar();
    const int height = area_->viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + height)
        bar->setValue(bottom - height);
    FocusCurrentRow();
}

bool ListViewView::OnKey(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    auto& list = List();
    const auto count = static_cast<int>(list.ItemCount());
    if (count == 0)
        return false;
    const int page = std::max(
        1, static_cast<int>(area_->viewport()->height() / std::max(1.0, list.ItemExtent())) - 1);
    const int current = std::clamp(current_, -1, count - 1);
    int target = current;
    switch (key.key()) {
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_Up:
        target = std::max(0, current - 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    case Qt::Key_PageUp:
        target = current - page;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0) {
            auto keepAlive = ElementRef();
            list.ClickItem(static_cast<std::uint32_t>(current));
        }
        return true;
    default:
        return false;
    }
    MakeCurrent(std::clamp(target, 0, count - 1));
    return true;
}

bool ListViewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && event->type() == QEvent::Resize) {
        CallModel("a list's resizing", [this] { ReportViewport(); });
        return false;
    }
    const bool onRow = watched != Widget() && watched != viewport_;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == Widget() || onRow)
            return CallModel("a key in a list", true,
                             [&] { return OnKey(*static_cast<QKeyEvent*>(event)); });
        break;
    case QEvent::FocusIn:
        // Tab reaches the list: its current row (at first, the first row) takes the focus,
        // scrolled into view. A click leaves that to the row clicked; the focus coming back
        // to the window goes to the current row where it shows.
        if (watched == Widget() && !placing_) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const auto count = static_cast<int>(List().ItemCount());
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && count > 0)
                MakeCurrent(std::clamp(current_, 0, count - 1));
            else if (reason != Qt::MouseFocusReason)
                FocusCurrentRow();
        } else if (onRow)
            static_cast<QWidget*>(watched)->update();
        break;
    case QEvent::FocusOut:
        if (onRow)
            static_cast<QWidget*>(watched)->update();
        break;
    case QEvent::Paint:
        // The row that has the focus is framed (drawn under the row's content).
        if (onRow && static_cast<QWidget*>(watched)->hasFocus()) {
            auto* row = static_cast<QWidget*>(watched);
            QPainter painter(row);
            painter.setPen(QPen(row->palette().color(QPalette::WindowText), 1, Qt::DashLine));
            painter.drawRect(row->rect().adjusted(0, 0, -1, -1));
        }
        break;
    default:
        break;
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
                    // The clicked row is the current one from now on.
                    current_ = index;
                    if (QWidget* focused = QApplication::focusWidget();
                        focused && (focused == area_ || area_->isAncestorOf(focused)))
                        widget->setFocus(Qt::MouseFocusReason);
                    auto keepAlive = ElementRef();
                    CallModel("a click on a list item",
                              [&] { list.ClickItem(static_cast<std::uint32_t>(index)); });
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
    QObject::connect(close_, &QToolButton::clicked, this, [this] {
        CallModel("an info bar's closing",
                  [this] { dynamic_cast<xaml::InfoBar&>(Element()).IsOpen(false); });
    });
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

namespace {

// A menu bar that the keyboard reaches: it is one Tab stop; while it has the focus, one of its
// menus is marked, Left and Right mark the one beside it, and Enter, Space or Down open it with
// its first item marked. In an open menu, Up and Down walk its items, Left and Right open the
// menus beside it, Enter chooses and Escape closes it, leaving the focus on the bar.
class KeyboardMenuBar final : public QMenuBar {
  public:
    explicit KeyboardMenuBar(QWidget* parent) : QMenuBar(parent) {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    bool event(QEvent* event) override {
        // Tab leaves the bar for the next control (the bar itself would take it as Right).
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                return QWidget::event(event);
        }
        return QMenuBar::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QList<QAction*> menus = Menus();
        if (MenuOpen() || menus.isEmpty()) {
            // A menu is open: the bar's own keys (Left and Right move to the menus beside).
            QMenuBar::keyPressEvent(event);
            if (const int open = menus.indexOf(activeAction()); open >= 0)
                marked_ = open;
            return;
        }
        marked_ = std::clamp(marked_, 0, static_cast<int>(menus.size()) - 1);
        const bool leftToRight = layoutDirection() == Qt::LeftToRight;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool forward = (event->key() == Qt::Key_Right) == leftToRight;
            const auto count = static_cast<int>(menus.size());
            marked_ = (marked_ + (forward ? 1 : count - 1)) % count;
            update();
            return;
        }
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            OpenMarked(menus[marked_]);
            return;
        default:
            QMenuBar::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        QMenuBar::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QMenuBar::focusOutEvent(event);
        update();
    }

    void paintEvent(QPaintEvent* event) override {
        QMenuBar::paintEvent(event);
        const QList<QAction*> menus = Menus();
        if (!hasFocus() || MenuOpen() || menus.isEmpty())
            return;
        const QAction* marked = menus[std::clamp(marked_, 0, static_cast<int>(menus.size()) - 1)];
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(actionGeometry(const_cast<QAction*>(marked)).adjusted(1, 1, -1, -1));
    }

  private:
    bool MenuOpen() const {
        const QAction* active = activeAction();
        return active && active->menu() && active->menu()->isVisible();
    }

    // The menus the bar shows, in their order.
    QList<QAction*> Menus() const {
        QList<QAction*> menus;
        for (QAction* action : actions())
            if (action->isVisible() && !action->isSeparator())
                menus.push_back(action);
        return menus;
    }

    void OpenMarked(QAction* action) {
        setActiveAction(action);
        if (QMenu* menu = action->menu())
            for (QAction* item : menu->actions())
                if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                    menu->setActiveAction(item);
                    break;
                }
    }

    // The index among Menus() of the menu the keyboard marks (kept across rebuilds of the
    // menus, which happen whenever a caption changes).
    int marked_ = 0;
};

} // namespace

MenuBarView::MenuBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                         QWidget* parent)
    : ElementView(registry, std::move(element), new KeyboardMenuBar(parent)) {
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
        FillMenu(*menu, *entry->Items());
        // A menu whose title is a symbol is named by what it holds: the name it is given, else
        // its items' texts (in the language they show in).
        QString name = ToQString(xaml::AutomationProperties::GetName(*entry));
        if (name.isEmpty()) {
            QStringList items;
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    items << action->text();
            name = SymbolMenuName(menu->title(), items);
        }
        SetAccessibleActionName(*menu->menuAction(), name);
        menu->setAccessibleName(name);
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
