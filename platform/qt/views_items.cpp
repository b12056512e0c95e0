// Views of item lists, info bars and menus.
#include "qt/qt_text.h"
#include "qt/views.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>

#include <memory>
#include <set>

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
        action->setEnabled(item->IsEnabled());
        rt::com_ptr<xaml::MenuFlyoutItem> strong(item->get_strong());
        QObject::connect(action, &QAction::triggered, action, [strong] { strong->Invoke(); });
    }
}

ListViewView::ListViewView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                           QWidget* parent)
    : ElementView(registry, std::move(element), new QScrollArea(parent)) {
    auto* area = qobject_cast<QScrollArea*>(Widget());
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    items_ = new QWidget(area);
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, items_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    area->setWidget(items_);
}

void ListViewView::RebuildChildren() {
    auto& list = dynamic_cast<xaml::ListViewBase&>(Element());
    const auto before = TakeWidgets(*layout_);
    std::set<QWidget*> kept;
    for (std::uint32_t i = 0; i < list.RealizedCount(); ++i) {
        auto container = list.ContainerFromIndex(i);
        if (!container)
            continue;
        rt::com_ptr<xaml::UIElement> element(
            static_cast<xaml::UIElement*>(container.get())->get_strong());
        if (QWidget* widget = registry_.Present(element, items_)) {
            widget->installEventFilter(this);
            layout_->addWidget(widget);
            kept.insert(widget);
        }
    }
    layout_->addStretch(1);
    DiscardUnused(registry_, before, kept);
}

void ListViewView::Refresh() {
    ElementView::Refresh();
}

bool ListViewView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (widget && mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->pos())) {
            if (auto* view =
                    widget->findChild<ElementView*>(QString(), Qt::FindDirectChildrenOnly)) {
                auto& list = dynamic_cast<xaml::ListViewBase&>(Element());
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

void InfoBarView::Refresh() {
    ElementView::Refresh();
    auto& bar = dynamic_cast<xaml::InfoBar&>(Element());
    title_->setText(ToQString(bar.Title()));
    title_->setVisible(!bar.Title().empty());
    message_->setText(ToQString(bar.Message()));
    message_->setVisible(!bar.Message().empty());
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
