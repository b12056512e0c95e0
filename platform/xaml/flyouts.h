// Flyouts and menus: FlyoutBase (shown at an element, the attached-flyout
// statics), MenuFlyout with its items, MenuFlyoutItem (Text, Click), and the
// menu bar with its menus.
#pragma once

#include "xaml/control.h"
#include "xaml/element_collection.h"
#include "xaml/interface_macros.h"

namespace xaml {

class MenuFlyoutItemBase;
class MenuBarItem;

XAML_INTERFACE(IFlyoutBase, "374E0726-B2D4-4309-B605-458935F60052",
               "Microsoft.UI.Xaml.Controls.Primitives.IFlyoutBase")

class FlyoutBase : public rt::composes<FlyoutBase, DependencyObject, IFlyoutBase> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.FlyoutBase";

    static const DependencyPropertyRef& AttachedFlyoutProperty();
    static void SetAttachedFlyout(const rt::com_ptr<FrameworkElement>& element,
                                  const rt::com_ptr<FlyoutBase>& value);
    static rt::com_ptr<FlyoutBase> GetAttachedFlyout(const rt::com_ptr<FrameworkElement>& element);
    // Shows the element's attached flyout at the element (nothing without one).
    static void ShowAttachedFlyout(const rt::com_ptr<FrameworkElement>& element);

    // Opens the flyout at an element (one flyout is open at a time: an open one
    // closes first).
    void ShowAt(const rt::com_ptr<FrameworkElement>& placementTarget);
    void Hide();
    bool IsOpen() const { return isOpen_; }
    // The element the flyout was last shown at, while that element lives.
    rt::com_ptr<FrameworkElement> Target() const { return target_.get(); }
    // The flyout that is open now, or null.
    static rt::com_ptr<FlyoutBase> OpenFlyout();

    rt::event_token Opened(const rt::EventHandler<rt::com_ptr<rt::IInspectable>>& handler) {
        return opened_.add(handler);
    }
    void Opened(rt::event_token token) noexcept { opened_.remove(token); }
    rt::event_token Closed(const rt::EventHandler<rt::com_ptr<rt::IInspectable>>& handler) {
        return closed_.add(handler);
    }
    void Closed(rt::event_token token) noexcept { closed_.remove(token); }

  private:
    bool isOpen_ = false;
    // Weak: the element usually holds the flyout (its context or attached flyout), and a strong
    // reference back would keep both alive for good.
    rt::weak_ref<FrameworkElement> target_;
    rt::event<rt::EventHandler<rt::com_ptr<rt::IInspectable>>> opened_;
    rt::event<rt::EventHandler<rt::com_ptr<rt::IInspectable>>> closed_;
};

using MenuFlyoutItems = ElementCollection<rt::com_ptr<MenuFlyoutItemBase>>;

XAML_INTERFACE(IMenuFlyout, "E26E4D09-4A7C-4174-B83B-FA45F54EAA76",
               "Microsoft.UI.Xaml.Controls.IMenuFlyout")

class MenuFlyout final : public rt::composes<MenuFlyout, FlyoutBase, IMenuFlyout> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.MenuFlyout";
    MenuFlyout();
    ~MenuFlyout() override;
    rt::com_ptr<MenuFlyoutItems> Items() const { return items_; }
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    rt::com_ptr<MenuFlyoutItems> items_;
};

XAML_INTERFACE(IMenuFlyoutItemBase, "E8265FDB-3273-4735-94A2-568B84B4ECC9",
               "Microsoft.UI.Xaml.Controls.IMenuFlyoutItemBase")

class MenuFlyoutItemBase : public rt::composes<MenuFlyoutItemBase, Control, IMenuFlyoutItemBase> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase";
};

XAML_INTERFACE(IMenuFlyoutItem, "E22AB2BC-05E4-4E47-94C2-46D0B81C5FD8",
               "Microsoft.UI.Xaml.Controls.IMenuFlyoutItem")

class MenuFlyoutItem : public rt::composes<MenuFlyoutItem, MenuFlyoutItemBase, IMenuFlyoutItem> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.MenuFlyoutItem";
    XAML_PROPERTY(rt::hstring, Text)

    rt::event_token Click(const RoutedEventHandler& handler) { return click_.add(handler); }
    void Click(rt::event_token token) noexcept { click_.remove(token); }

    // The user chose the item: the open flyout closes, then Click is raised.
    void Invoke();

  private:
    rt::event<RoutedEventHandler> click_;
};

using MenuBarItems = ElementCollection<rt::com_ptr<MenuBarItem>>;

XAML_INTERFACE(IMenuBar, "554CF478-97B7-4C3D-8739-76D773CEE6B9",
               "Microsoft.UI.Xaml.Controls.IMenuBar")

class MenuBar final : public rt::composes<MenuBar, Control, IMenuBar> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.MenuBar";
    MenuBar();
    ~MenuBar() override;
    rt::com_ptr<MenuBarItems> Items() const { return items_; }
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    rt::com_ptr<MenuBarItems> items_;
};

XAML_INTERFACE(IMenuBarItem, "61BB12F1-7A60-4C00-9107-ABEAA6686FE0",
               "Microsoft.UI.Xaml.Controls.IMenuBarItem")

class MenuBarItem final : public rt::composes<MenuBarItem, Control, IMenuBarItem> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.MenuBarItem";
    MenuBarItem();
    ~MenuBarItem() override;
    XAML_PROPERTY(rt::hstring, Title)
    rt::com_ptr<MenuFlyoutItems> Items() const { return items_; }
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    rt::com_ptr<MenuFlyoutItems> items_;
};

} // namespace xaml
