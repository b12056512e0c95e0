// Views of the navigation view: a pane of items (menu items, footer items and
// the settings item) beside its content. A click on an item is a tap on it,
// which also invokes it in its navigation view.
#include "qt/accessibility.h"
#include "qt/eliding_label.h"
#include "qt/model_calls.h"
#include "qt/qt_text.h"
#include "qt/views.h"

#include "xaml/navigation_view.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <memory>
#include <set>

namespace qt {

// An item of the pane is a flat checkable push button. A click raises Tapped on the element
// through CallModel and then refreshes the button; clicks that arrive while updating_ is set are
// ignored.
NavigationItemView::NavigationItemView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                       QWidget* parent)
    : ElementView(registry, std::move(element), new QPushButton(parent)) {
    auto* button = qobject_cast<QPushButton*>(Widget());
    // Each item switches what the window shows, the way a tab does (a checkable button
    // would read as a check box).
    SetAccessibleRole(*button, QAccessible::PageTab);
    button->setFlat(true);
    // Being checkable lets the checked state show the selection; Refresh sets it from the item's
    // IsSelected.
    button->setCheckable(true);
    // As wide as the pane, whatever its caption: a caption that does not fit is cut.
    button->setSizePolicy(QSizePolicy::Ignored, button->sizePolicy().verticalPolicy());
    // A flat row; the selected item stands out on the base colour with an accent edge.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding: 8px 12px; border: none; border-radius: 4px; }"
        "QPushButton:hover { background-color: palette(midlight); }"
        "QPushButton:checked { background-color: palette(base); font-weight: 600;"
        " border-left: 3px solid palette(highlight); padding-left: 9px; }"));
    QObject::connect(button, &QPushButton::clicked, this, [this] {
        if (updating_)
            return;
        // Holds a reference to the element for as long as the model call runs.
        auto keepAlive = ElementRef();
        CallModel("a tap on a navigation item", [this] {
            Element().RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
            // A click toggles a checkable button's checked state by itself; refreshing afterwards
            // sets it back to whatever IsSelected says after the tap.
            Refresh();
        });
    });
}

void NavigationItemView::Refresh() {
    ElementView::Refresh();
    auto* button = qobject_cast<QPushButton*>(Widget());
    auto& item = dynamic_cast<xaml::NavigationViewItemBase&>(Element());
    // updating_ stays set until the end of this method, so the caption and checked state are
    // written without the clicked handler acting.
    UpdatingScope scope(updating_);
    SetElidedCaption(*button, ToQString(item.ContentText()));
    button->setChecked(item.IsSelected());
}

QString NavigationItemView::AccessibleName() const {
    if (QString name = ElementView::AccessibleName(); !name.isEmpty())
        return name;
    // The whole caption, also while the button shows it cut.
    return ToQString(dynamic_cast<xaml::NavigationViewItemBase&>(Element()).ContentText());
}

// The caption is cut to the button's width, so each resize cuts the full ContentText again to the
// new width.
bool NavigationItemView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Widget() && event->type() == QEvent::Resize)
        if (auto* button = qobject_cast<QPushButton*>(Widget()))
            SetElidedCaption(
                *button,
                ToQString(dynamic_cast<xaml::NavigationViewItemBase&>(Element()).ContentText()));
    return ElementView::eventFilter(watched, event);
}

// Lays out the pane on the left and the content on the right. The content layout has stretch 1, so
// it takes all the width the pane's fixed width leaves over.
NavigationViewView::NavigationViewView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                       QWidget* parent)
    : ElementView(registry, std::move(element), new QWidget(parent)) {
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, Widget());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pane_ = new QWidget(Widget());
    pane_->setObjectName(QStringLiteral("NavigationPane"));
    paneLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, pane_);
    paneLayout_->setContentsMargins(4, 4, 4, 4);
    paneLayout_->setSpacing(2);
    title_ = new QLabel(pane_);
    row->addWidget(pane_);
    contentLayout_ = new QBoxLayout(QBoxLayout::TopToBottom);
    row->addLayout(contentLayout_, 1);
}

xaml::NavigationView& NavigationViewView::View() const {
    return dynamic_cast<xaml::NavigationView&>(Element());
}

// Empties both layouts and places the current items again. Widgets that were in the layouts but
// are not placed again are passed to DiscardUnused.
void NavigationViewView::RebuildChildren() {
    std::vector<QWidget*> before;
    for (QLayout* layout :
         {static_cast<QLayout*>(paneLayout_), static_cast<QLayout*>(contentLayout_)})
        while (QLayoutItem* taken = layout->takeAt(0)) {
            // takeAt hands over the layout item, and the unique_ptr deletes it. For widgets only
            // the wrapper goes, and the stretch's spacer from the last rebuild is deleted here
            // too.
            std::unique_ptr<QLayoutItem> item(taken);
            // The title label belongs to this view, not to the registry, so it is kept out of the
            // discard list and added back first.
            if (item->widget() && item->widget() != title_)
                before.push_back(item->widget());
        }
    std::set<QWidget*> kept;
    auto place = [&](const rt::com_ptr<rt::IInspectable>& object, QWidget* parent,
                     QBoxLayout& layout) {
        if (auto element = AsElement(object))
            if (QWidget* widget = registry_.Present(element, parent)) {
                layout.addWidget(widget);
                kept.insert(widget);
            }
    };
    auto& view = View();
    paneLayout_->addWidget(title_);
    for (const auto& item : view.MenuItems()->Items())
        place(item, pane_, *paneLayout_);
    // The stretch sits between the menu items and the footer, pushing the footer items and the
    // settings item to the bottom of the pane.
    paneLayout_->addStretch(1);
    for (const auto& item : view.FooterMenuItems()->Items())
        place(item, pane_, *paneLayout_);
    if (view.IsSettingsVisible())
        place(view.SettingsItem(), pane_, *paneLayout_);
    // The content is parented to the outer widget, not the pane, so hiding the pane leaves it
    // shown.
    place(view.Content(), Widget(), *contentLayout_);
    DiscardUnused(registry_, before, kept);
}

void NavigationViewView::Refresh() {
    ElementView::Refresh();
    auto& view = View();
    title_->setText(ToQString(view.PaneTitle()));
    title_->setVisible(!view.PaneTitle().empty());
    pane_->setVisible(view.IsPaneVisible());
    // A length that is not finite or not positive leaves the pane at its previous fixed width.
    const double length = view.IsPaneOpen() ? view.OpenPaneLength() : view.CompactPaneLength();
    if (std::isfinite(length) && length > 0)
        pane_->setFixedWidth(static_cast<int>(length));
}

// Content and IsSettingsVisible change which widgets are shown, so they need a rebuild; every
// property, those two included, then refreshes the title and pane.
void NavigationViewView::OnProperty(const xaml::DependencyProperty& property) {
    const auto& name = property.Name();
    if (name == u"Content" || name == u"IsSettingsVisible")
        RebuildChildren();
    Refresh();
}

} // namespace qt
