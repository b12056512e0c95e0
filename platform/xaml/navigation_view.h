// NavigationView: a pane of navigation items (MenuItems, FooterMenuItems and
// the built-in settings item) beside one content. Invoking an item raises
// ItemInvoked.
#pragma once

#include "xaml/control.h"
#include "xaml/element_collection.h"
#include "xaml/interface_macros.h"
#include "xaml/style.h"

namespace xaml {

enum class NavigationViewDisplayMode : std::int32_t { Minimal = 0, Compact = 1, Expanded = 2 };
enum class NavigationViewPaneDisplayMode : std::int32_t {
    Auto = 0,
    Left = 1,
    Top = 2,
    LeftCompact = 3,
    LeftMinimal = 4,
};
enum class NavigationViewBackButtonVisible : std::int32_t { Collapsed = 0, Visible = 1, Auto = 2 };
enum class NavigationViewOverflowLabelMode : std::int32_t { MoreLabel = 0, NoLabel = 1 };
enum class NavigationViewSelectionFollowsFocus : std::int32_t { Disabled = 0, Enabled = 1 };
enum class NavigationViewShoulderNavigationEnabled : std::int32_t {
    WhenSelectionFollowsFocus = 0,
    Always = 1,
    Never = 2,
};

// Declares the item base's interface by identifier and runtime name for the composes base below.
XAML_INTERFACE(INavigationViewItemBase, "FCB373A5-CD58-4694-A5D3-2290CE0DCBFB",
               "Microsoft.UI.Xaml.Controls.INavigationViewItemBase")

class NavigationViewItemBase
    : public rt::composes<NavigationViewItemBase, ContentControl, INavigationViewItemBase> {
  public:
    // The metadata table keys this type's row by this name through Name<T>, so markup finds the
    // class under it.
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase";
    // Set by InvokeItem when the item selects. The owning view clears it whenever another object
    // becomes its SelectedItem.
    XAML_PROPERTY(bool, IsSelected)

  protected:
    // A tap on the item also invokes it in its navigation view.
    void OnTapDelivered(const rt::com_ptr<TappedRoutedEventArgs>& args) override;
};

XAML_INTERFACE(INavigationViewItem, "72B3C147-EC4E-423B-8899-70C7DFB03E20",
               "Microsoft.UI.Xaml.Controls.INavigationViewItem")

class NavigationViewItem final
    : public rt::composes<NavigationViewItem, NavigationViewItemBase, INavigationViewItem> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.NavigationViewItem";
    // Creates the MenuItems collection with this item as owner; the destructor detaches it again.
    NavigationViewItem();
    ~NavigationViewItem() override;

    // Plain stored properties; of these, only SelectsOnInvoked is read by the view, and when
    // false, InvokeItem raises ItemInvoked without selecting.
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Icon)
    XAML_PROPERTY(bool, SelectsOnInvoked)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, MenuItemsSource)
    XAML_PROPERTY(bool, IsExpanded)
    XAML_PROPERTY(bool, IsChildSelected)
    XAML_PROPERTY(bool, HasUnrealizedChildren)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, InfoBadge)
    // The width of the item in a compact pane.
    double CompactPaneLength() const { return 48.0; }
    // Returns the item's own collection, not a copy. Children appended to it are reported as
    // logical children of this item.
    rt::com_ptr<ObjectCollection> MenuItems() const { return menuItems_; }

    // Reports the base children first, then every entry of MenuItems.
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    // Made in the constructor, so it is never null during the item's life.
    rt::com_ptr<ObjectCollection> menuItems_;
};

XAML_NAMED_INTERFACE(INavigationViewItemInvokedEventArgs,
                     "Microsoft.UI.Xaml.Controls.INavigationViewItemInvokedEventArgs")

class NavigationViewItemInvokedEventArgs final
    : public rt::implements<NavigationViewItemInvokedEventArgs,
                            INavigationViewItemInvokedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.NavigationViewItemInvokedEventArgs";
    // Built by InvokeItem. invokedItem is the container's content, or the container itself when it
    // has none.
    NavigationViewItemInvokedEventArgs(rt::com_ptr<rt::IInspectable> invokedItem,
                                       rt::com_ptr<NavigationViewItemBase> container,
                                       bool isSettingsInvoked)
        : item_(std::move(invokedItem)), container_(std::move(container)),
          isSettings_(isSettingsInvoked) {}
    rt::com_ptr<rt::IInspectable> InvokedItem() const { return item_; }
    rt::com_ptr<NavigationViewItemBase> InvokedItemContainer() const { return container_; }
    // True only when the container is the view's own settings item, compared by identity.
    bool IsSettingsInvoked() const { return isSettings_; }

  private:
    rt::com_ptr<rt::IInspectable> item_;
    rt::com_ptr<NavigationViewItemBase> container_;
    bool isSettings_;
};

// Declared ahead because the handler type names NavigationView as its sender before the class is
// defined.
class NavigationView;
using NavigationViewItemInvokedEventHandler =
    rt::TypedEventHandler<rt::com_ptr<NavigationView>,
                          rt::com_ptr<NavigationViewItemInvokedEventArgs>>;

XAML_INTERFACE(INavigationView, "09C7CB4A-D8BB-4888-9B8B-7B5BF4973611",
               "Microsoft.UI.Xaml.Controls.INavigationView")

class NavigationView final : public rt::composes<NavigationView, ContentControl, INavigationView> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.NavigationView";
    // Makes both collections with this view as owner and makes the settings item, labels it and
    // adopts it as a child. The destructor releases all three.
    NavigationView();
    ~NavigationView() override;

    // Both collections are shared, not copied. Their entries are logical children of the view, and
    // their NavigationViewItemBase entries take part in the single-selection rule.
    rt::com_ptr<ObjectCollection> MenuItems() const { return menuItems_; }
    rt::com_ptr<ObjectCollection> FooterMenuItems() const { return footerMenuItems_; }
    // The built-in settings item (shown while IsSettingsVisible).
    rt::com_ptr<rt::IInspectable> SettingsItem() const { return settingsItem_->AsInspectable(); }

    // ExpandedModeThresholdWidth and CompactModeThresholdWidth feed DisplayMode. Setting
    // SelectedItem deselects every other item, and PaneFooter, PaneHeader, PaneCustomContent and
    // ContentOverlay are reparented to the view when they change.
    XAML_PROPERTY(bool, IsPaneOpen)
    XAML_PROPERTY(NavigationViewPaneDisplayMode, PaneDisplayMode)
    XAML_PROPERTY(double, CompactPaneLength)
    XAML_PROPERTY(double, OpenPaneLength)
    XAML_PROPERTY(bool, IsSettingsVisible)
    XAML_PROPERTY(NavigationViewBackButtonVisible, IsBackButtonVisible)
    XAML_PROPERTY(bool, IsBackEnabled)
    XAML_PROPERTY(rt::com_ptr<UIElement>, PaneFooter)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, SelectedItem)
    XAML_PROPERTY(rt::com_ptr<xaml::Style>, PaneToggleButtonStyle)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, MenuItemsSource)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, MenuItemContainerStyleSelector)
    XAML_PROPERTY(rt::com_ptr<xaml::Style>, MenuItemContainerStyle)
    XAML_PROPERTY(bool, IsTitleBarAutoPaddingEnabled)
    XAML_PROPERTY(bool, IsPaneToggleButtonVisible)
    XAML_PROPERTY(rt::com_ptr<DataTemplate>, HeaderTemplate)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Header)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, FooterMenuItemsSource)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, MenuItemTemplateSelector)
    XAML_PROPERTY(double, ExpandedModeThresholdWidth)
    XAML_PROPERTY(rt::com_ptr<DataTemplate>, MenuItemTemplate)
    XAML_PROPERTY(double, CompactModeThresholdWidth)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, AutoSuggestBox)
    XAML_PROPERTY(bool, AlwaysShowHeader)
    XAML_PROPERTY(NavigationViewShoulderNavigationEnabled, ShoulderNavigationEnabled)
    XAML_PROPERTY(NavigationViewSelectionFollowsFocus, SelectionFollowsFocus)
    XAML_PROPERTY(rt::hstring, PaneTitle)
    XAML_PROPERTY(rt::com_ptr<UIElement>, PaneHeader)
    XAML_PROPERTY(rt::com_ptr<UIElement>, PaneCustomContent)
    XAML_PROPERTY(NavigationViewOverflowLabelMode, OverflowLabelMode)
    XAML_PROPERTY(bool, IsPaneVisible)
    XAML_PROPERTY(rt::com_ptr<UIElement>, ContentOverlay)
    // Follows the window's width: Expanded from ExpandedModeThresholdWidth on,
    // Compact from CompactModeThresholdWidth, else Minimal.
    NavigationViewDisplayMode DisplayMode();
    // Values the control's template reads; the presenter draws without them.
    rt::com_ptr<rt::IInspectable> TemplateSettings() const { return nullptr; }

    // Adds a handler that InvokeItem calls with this view and the event arguments. The returned
    // token removes it through the overload below.
    rt::event_token ItemInvoked(const NavigationViewItemInvokedEventHandler& handler) {
        return itemInvoked_.add(handler);
    }
    void ItemInvoked(rt::event_token token) noexcept { itemInvoked_.remove(token); }

    // The user invoked an item of this view (presenter, tests): it becomes the
    // selected item when it selects on invoke, then ItemInvoked is raised.
    void InvokeItem(const rt::com_ptr<NavigationViewItemBase>& container);

    // Visits the content, MenuItems, FooterMenuItems, the settings item, then whichever pane
    // elements are set, in that order.
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    // Calls the base first, then reparents the pane elements and enforces the single selected item
    // when SelectedItem changes.
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;

  private:
    rt::com_ptr<ObjectCollection> menuItems_;
    rt::com_ptr<ObjectCollection> footerMenuItems_;
    // Created by the constructor and never replaced, so comparisons by identity against it stay
    // valid.
    rt::com_ptr<NavigationViewItem> settingsItem_;
    // Raised only from InvokeItem.
    rt::event<NavigationViewItemInvokedEventHandler> itemInvoked_;
};

} // namespace xaml

// Gives each enumeration its full runtime type name. #Enum turns the enumeration's name into text,
// which joins the prefixed literal, so NavigationViewDisplayMode becomes
// Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode.
#define XAML_ENUM_TYPE_NAME(Enum)                                                                  \
    template <> struct rt::type_name<xaml::Enum> {                                                 \
        static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.Controls." #Enum;         \
    };
// Applied once to each enumeration above. The helper macro is undefined right after, so it does
// not leak to includers.
XAML_ENUM_TYPE_NAME(NavigationViewDisplayMode)
XAML_ENUM_TYPE_NAME(NavigationViewPaneDisplayMode)
XAML_ENUM_TYPE_NAME(NavigationViewBackButtonVisible)
XAML_ENUM_TYPE_NAME(NavigationViewOverflowLabelMode)
XAML_ENUM_TYPE_NAME(NavigationViewSelectionFollowsFocus)
XAML_ENUM_TYPE_NAME(NavigationViewShoulderNavigationEnabled)
#undef XAML_ENUM_TYPE_NAME
