/*
 * Implements the navigation view's behaviour. A tapped item walks up its logical parents to the
 * nearest NavigationView and asks it to invoke the item. The view selects that item when it
 * selects on invoke, then raises ItemInvoked, and a change of SelectedItem clears IsSelected on
 * every other item. The view's two item collections and its settings item are taken on at
 * construction, released in the destructor and reported through ForEachLogicalChild.
 */
#include "xaml/navigation_view.h"

#include "xaml/window.h"

namespace xaml {

// Runs the base tap handling first, then stops at the nearest NavigationView ancestor. An item
// nested in another item's MenuItems therefore invokes only its enclosing view, and an item with
// no such ancestor does nothing more.
void NavigationViewItemBase::OnTapDelivered(const rt::com_ptr<TappedRoutedEventArgs>& args) {
    ContentControl::OnTapDelivered(args);
    for (DependencyObject* node = LogicalParent(); node; node = node->LogicalParent())
        if (auto* view = dynamic_cast<NavigationView*>(node)) {
            view->InvokeItem(get_strong());
            return;
        }
}

NavigationViewItem::NavigationViewItem() : menuItems_(rt::make_self<ObjectCollection>(this)) {}
// Undoes the owner link made in the constructor, because the reference-counted collection can
// outlive this item through MenuItems().
NavigationViewItem::~NavigationViewItem() {
    menuItems_->DetachOwner();
}

void NavigationViewItem::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    NavigationViewItemBase::ForEachLogicalChild(visit);
    menuItems_->VisitChildren(visit);
}

NavigationView::NavigationView()
    : menuItems_(rt::make_self<ObjectCollection>(this)),
      footerMenuItems_(rt::make_self<ObjectCollection>(this)),
      settingsItem_(rt::make_self<NavigationViewItem>()) {
    // The settings item gets a text label and is adopted as a child of the view, since it sits in
    // neither item collection.
    settingsItem_->Content(rt::box_value(rt::hstring(u"Settings")));
    AdoptChild(settingsItem_.get());
}

NavigationView::~NavigationView() {
    menuItems_->DetachOwner();
    footerMenuItems_->DetachOwner();
    ReleaseChild(settingsItem_.get());
}

NavigationViewDisplayMode NavigationView::DisplayMode() {
    // Uses the host window's client width while the view has no width of its own yet (ActualWidth
    // zero or less). Example: with ExpandedModeThresholdWidth 1000 and CompactModeThresholdWidth
    // 600, a width of 800 gives Compact and 500 gives Minimal.
    double width = ActualWidth();
    if (Window* window = HostWindow(); window && width <= 0)
        width = window->ClientSize().Width;
    if (width >= ExpandedModeThresholdWidth())
        return NavigationViewDisplayMode::Expanded;
    if (width >= CompactModeThresholdWidth())
        return NavigationViewDisplayMode::Compact;
    return NavigationViewDisplayMode::Minimal;
}

void NavigationView::InvokeItem(const rt::com_ptr<NavigationViewItemBase>& container) {
    if (!container)
        return;
    // Holds a strong reference so the view stays alive while selection changes and ItemInvoked
    // handlers run, even if one of them releases it.
    auto keepAlive = get_strong();
    const bool isSettings =
        container.get() == static_cast<NavigationViewItemBase*>(settingsItem_.get());
    auto item = container.try_as<NavigationViewItem>();
    // Items that are not NavigationViewItem always select. SelectedItem is set before IsSelected,
    // so the clearing in OnPropertyValueChanged runs first and skips this container.
    if (!item || item->SelectsOnInvoked()) {
        SelectedItem(container->AsInspectable());
        container->IsSelected(true);
    }
    // The invoked item is the container's content, or the container itself when
    // it has none of its own.
    rt::com_ptr<rt::IInspectable> invoked = container->Content();
    if (!invoked)
        invoked = container->AsInspectable();
    // Raised after selection, so handlers already see the new SelectedItem.
    itemInvoked_(get_strong(),
                 rt::make_self<NavigationViewItemInvokedEventArgs>(invoked, container, isSettings));
}

void NavigationView::OnPropertyValueChanged(const DependencyProperty& property,
                                            const rt::com_ptr<rt::IInspectable>& oldValue,
                                            const rt::com_ptr<rt::IInspectable>& newValue) {
    ContentControl::OnPropertyValueChanged(property, oldValue, newValue);
    if (&property == PaneFooterProperty().get() || &property == PaneHeaderProperty().get() ||
        &property == PaneCustomContentProperty().get() ||
        &property == ContentOverlayProperty().get())
        ReparentPropertyChild(*this, oldValue, newValue);
    // One item is selected at a time: the one that becomes the selected item, also when an
    // item was marked selected without being the selected item (as markup does).
    if (&property == SelectedItemProperty().get())
        for (const auto& items : {menuItems_, footerMenuItems_})
            for (const auto& entry : items->Items())
                if (auto item =
                        rt::unbox_value_or<rt::com_ptr<NavigationViewItemBase>>(entry, nullptr))
                    if (!rt::same_object(entry, newValue) && item->IsSelected())
                        item->IsSelected(false);
    // The settings item is in neither collection, so the loop above never reaches it and it is
    // cleared here.
    if (&property == SelectedItemProperty().get() && settingsItem_->IsSelected() &&
        !rt::same_object(settingsItem_, newValue))
        settingsItem_->IsSelected(false);
}

void NavigationView::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    ContentControl::ForEachLogicalChild(visit);
    menuItems_->VisitChildren(visit);
    footerMenuItems_->VisitChildren(visit);
    visit(*settingsItem_);
    for (const auto& element : {PaneFooter(), PaneHeader(), PaneCustomContent(), ContentOverlay()})
        if (element)
            visit(*element);
}

} // namespace xaml
