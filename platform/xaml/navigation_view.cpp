#include "xaml/navigation_view.h"

#include "xaml/window.h"

namespace xaml {

XAML_DEFINE_PROPERTY(NavigationViewItemBase, IsSelected, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(NavigationViewItem, Icon,
                     MetadataType(u"Microsoft.UI.Xaml.Controls.IconElement"), nullptr)
XAML_DEFINE_PROPERTY(NavigationViewItem, SelectsOnInvoked, BooleanType, rt::box_value(true))
XAML_DEFINE_PROPERTY(NavigationViewItem, MenuItemsSource, ObjectType, nullptr)
XAML_DEFINE_PROPERTY(NavigationViewItem, IsExpanded, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(NavigationViewItem, IsChildSelected, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(NavigationViewItem, HasUnrealizedChildren, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(NavigationViewItem, InfoBadge,
                     MetadataType(u"Microsoft.UI.Xaml.Controls.InfoBadge"), nullptr)

#define NAV_PROPERTY(Name, Type, Default) XAML_DEFINE_PROPERTY(NavigationView, Name, Type, Default)
NAV_PROPERTY(IsPaneOpen, BooleanType, rt::box_value(true))
NAV_PROPERTY(PaneDisplayMode,
             MetadataType(u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode"),
             rt::box_value(NavigationViewPaneDisplayMode::Auto))
NAV_PROPERTY(CompactPaneLength, DoubleType, rt::box_value(48.0))
NAV_PROPERTY(OpenPaneLength, DoubleType, rt::box_value(320.0))
NAV_PROPERTY(IsSettingsVisible, BooleanType, rt::box_value(true))
NAV_PROPERTY(IsBackButtonVisible,
             MetadataType(u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible"),
             rt::box_value(NavigationViewBackButtonVisible::Auto))
NAV_PROPERTY(IsBackEnabled, BooleanType, rt::box_value(false))
NAV_PROPERTY(PaneFooter, MetadataType(u"Microsoft.UI.Xaml.UIElement"), nullptr)
NAV_PROPERTY(SelectedItem, ObjectType, nullptr)
NAV_PROPERTY(PaneToggleButtonStyle, MetadataType(u"Microsoft.UI.Xaml.Style"), nullptr)
NAV_PROPERTY(MenuItemsSource, ObjectType, nullptr)
NAV_PROPERTY(MenuItemContainerStyleSelector,
             MetadataType(u"Microsoft.UI.Xaml.Controls.StyleSelector"), nullptr)
NAV_PROPERTY(MenuItemContainerStyle, MetadataType(u"Microsoft.UI.Xaml.Style"), nullptr)
NAV_PROPERTY(IsTitleBarAutoPaddingEnabled, BooleanType, rt::box_value(true))
NAV_PROPERTY(IsPaneToggleButtonVisible, BooleanType, rt::box_value(true))
NAV_PROPERTY(HeaderTemplate, MetadataType(u"Microsoft.UI.Xaml.DataTemplate"), nullptr)
NAV_PROPERTY(Header, ObjectType, nullptr)
NAV_PROPERTY(FooterMenuItemsSource, ObjectType, nullptr)
NAV_PROPERTY(MenuItemTemplateSelector,
             MetadataType(u"Microsoft.UI.Xaml.Controls.DataTemplateSelector"), nullptr)
NAV_PROPERTY(ExpandedModeThresholdWidth, DoubleType, rt::box_value(1008.0))
NAV_PROPERTY(MenuItemTemplate, MetadataType(u"Microsoft.UI.Xaml.DataTemplate"), nullptr)
NAV_PROPERTY(CompactModeThresholdWidth, DoubleType, rt::box_value(641.0))
NAV_PROPERTY(AutoSuggestBox, MetadataType(u"Microsoft.UI.Xaml.Controls.AutoSuggestBox"), nullptr)
NAV_PROPERTY(AlwaysShowHeader, BooleanType, rt::box_value(true))
NAV_PROPERTY(ShoulderNavigationEnabled,
             MetadataType(u"Microsoft.UI.Xaml.Controls.NavigationViewShoulderNavigationEnabled"),
             rt::box_value(NavigationViewShoulderNavigationEnabled::Never))
NAV_PROPERTY(SelectionFollowsFocus,
             MetadataType(u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus"),
             rt::box_value(NavigationViewSelectionFollowsFocus::Disabled))
NAV_PROPERTY(PaneTitle, StringType, rt::box_value(rt::hstring()))
NAV_PROPERTY(PaneHeader, MetadataType(u"Microsoft.UI.Xaml.UIElement"), nullptr)
NAV_PROPERTY(PaneCustomContent, MetadataType(u"Microsoft.UI.Xaml.UIElement"), nullptr)
NAV_PROPERTY(OverflowLabelMode,
             MetadataType(u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode"),
             rt::box_value(NavigationViewOverflowLabelMode::MoreLabel))
NAV_PROPERTY(IsPaneVisible, BooleanType, rt::box_value(true))
NAV_PROPERTY(ContentOverlay, MetadataType(u"Microsoft.UI.Xaml.UIElement"), nullptr)
#undef NAV_PROPERTY

void NavigationViewItemBase::OnTapDelivered(const rt::com_ptr<TappedRoutedEventArgs>& args) {
    ContentControl::OnTapDelivered(args);
    for (DependencyObject* node = LogicalParent(); node; node = node->LogicalParent())
        if (auto* view = dynamic_cast<NavigationView*>(node)) {
            view->InvokeItem(rt::com_ptr<NavigationViewItemBase>(get_strong()));
            return;
        }
}

NavigationViewItem::NavigationViewItem() : m_menuItems(rt::make_self<ObjectCollection>(this)) {}
NavigationViewItem::~NavigationViewItem() {
    m_menuItems->DetachOwner();
}

void NavigationViewItem::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    NavigationViewItemBase::ForEachLogicalChild(visit);
    m_menuItems->VisitChildren(visit);
}

NavigationView::NavigationView()
    : m_menuItems(rt::make_self<ObjectCollection>(this)),
      m_footerMenuItems(rt::make_self<ObjectCollection>(this)),
      m_settingsItem(rt::make_self<NavigationViewItem>()) {
    m_settingsItem->Content(rt::box_value(rt::hstring(u"Settings")));
    AdoptChild(m_settingsItem.get());
}

NavigationView::~NavigationView() {
    m_menuItems->DetachOwner();
    m_footerMenuItems->DetachOwner();
    ReleaseChild(m_settingsItem.get());
}

NavigationViewDisplayMode NavigationView::DisplayMode() {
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
    auto keepAlive = get_strong();
    const bool isSettings =
        container.get() == static_cast<NavigationViewItemBase*>(m_settingsItem.get());
    auto item = container.try_as<NavigationViewItem>();
    if (!item || item->SelectsOnInvoked()) {
        SelectedItem(container->AsInspectable());
        container->IsSelected(true);
    }
    // The invoked item is the container's content, or the container itself when
    // it has none of its own.
    rt::com_ptr<rt::IInspectable> invoked = container->Content();
    if (!invoked)
        invoked = container->AsInspectable();
    m_itemInvoked(
        rt::com_ptr<NavigationView>(get_strong()),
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
    if (&property == SelectedItemProperty().get())
        if (auto old = rt::unbox_value_or<rt::com_ptr<NavigationViewItemBase>>(oldValue, nullptr))
            if (!rt::same_object(oldValue, newValue))
                old->IsSelected(false);
}

void NavigationView::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    ContentControl::ForEachLogicalChild(visit);
    m_menuItems->VisitChildren(visit);
    m_footerMenuItems->VisitChildren(visit);
    visit(*m_settingsItem);
    for (const auto& element : {PaneFooter(), PaneHeader(), PaneCustomContent(), ContentOverlay()})
        if (element)
            visit(*element);
}

} // namespace xaml
