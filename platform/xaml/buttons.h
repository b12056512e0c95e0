// Buttons: ButtonBase (Click), Button, ToggleButton with its nullable IsChecked,
// CheckBox, and the RadioButtons group (items, SelectedIndex).
#pragma once

#include "xaml/control.h"
#include "xaml/element_collection.h"
#include "xaml/interface_macros.h"

#include <optional>

namespace xaml {

XAML_INTERFACE(IButtonBase, "98AF2D6A-685F-40AC-8502-5AE3D28DFBEE",
               "Microsoft.UI.Xaml.Controls.Primitives.IButtonBase")

class ButtonBase : public rt::composes<ButtonBase, ContentControl, IButtonBase> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.ButtonBase";
    // Returns the token that the overload below takes to remove this handler.
    rt::event_token Click(const RoutedEventHandler& handler) { return click_.add(handler); }
    void Click(rt::event_token token) noexcept { click_.remove(token); }

    // The user pressed the button (presenter, tests): raises Click when enabled.
    void PerformClick();

  protected:
    // PerformClick calls this only after its enabled check and while holding a strong reference;
    // overrides update state and then call this base to raise Click.
    virtual void OnClick();

  private:
    // Invoked by OnClick with the button as both sender and the RoutedEventArgs source.
    rt::event<RoutedEventHandler> click_;
};

XAML_INTERFACE(IButton, "DD91FE53-43D1-4D70-A6BF-30F9082D6CD5",
               "Microsoft.UI.Xaml.Controls.IButton")

class Button final : public rt::composes<Button, ButtonBase, IButton> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.Button";
};

XAML_INTERFACE(IToggleButton, "38F6CAA3-F53D-49FC-81AA-F77252054A09",
               "Microsoft.UI.Xaml.Controls.Primitives.IToggleButton")

class ToggleButton : public rt::composes<ToggleButton, ButtonBase, IToggleButton> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.ToggleButton";
    // Nullable: a boxed Boolean, or null for the undetermined state.
    static const DependencyPropertyRef& IsCheckedProperty();
    // A boxed bool gives its value; null or any other value gives nullopt.
    std::optional<bool> IsChecked();
    // nullopt stores null in the property, which is the undetermined state.
    void IsChecked(std::optional<bool> value);
    XAML_PROPERTY(bool, IsThreeState)

  protected:
    // Moves to the next checked state before calling the base, so Click handlers see the new
    // state.
    void OnClick() override;
};

XAML_INTERFACE(ICheckBox, "C5830000-4C9D-5FDD-9346-674C71CD80C5",
               "Microsoft.UI.Xaml.Controls.ICheckBox")

class CheckBox final : public rt::composes<CheckBox, ToggleButton, ICheckBox> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.CheckBox";
};

XAML_INTERFACE(IRadioButtons, "966DAF80-EE85-5D90-B6B3-80BEC9134673",
               "Microsoft.UI.Xaml.Controls.IRadioButtons")

// A group of choices of which one (SelectedIndex, -1 for none) is chosen.
class RadioButtons final : public rt::composes<RadioButtons, Control, IRadioButtons> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.RadioButtons";
    // The item collection is created with this group as its owner.
    RadioButtons();
    // Detaches the owner, so a collection still held through Items no longer refers to the
    // destroyed group.
    ~RadioButtons() override;
    // Returns the group's own collection, so changing it changes the group's items.
    rt::com_ptr<ObjectCollection> Items() const { return items_; }
    XAML_PROPERTY(std::int32_t, SelectedIndex)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Header)
    // The chosen item, or null.
    rt::com_ptr<rt::IInspectable> SelectedItem();
    // Visits the Control's logical children first, then each item in the collection.
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    // Set in the constructor and never reassigned.
    rt::com_ptr<ObjectCollection> items_;
};

} // namespace xaml
