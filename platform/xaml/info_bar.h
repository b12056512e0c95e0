// InfoBar: a titled message with a severity, optional content and a close button.
#pragma once

#include "xaml/buttons.h"
#include "xaml/interface_macros.h"
#include "xaml/style.h"

namespace xaml {

// Fixed numeric values for the severities, from least to most severe.
enum class InfoBarSeverity : std::int32_t {
    Informational = 0,
    Success = 1,
    Warning = 2,
    Error = 3
};

// A marker interface that gives InfoBar its identifier in QueryInterface.
XAML_INTERFACE(IInfoBar, "9F2C6006-7837-4283-B82D-9344CD920C92",
               "Microsoft.UI.Xaml.Controls.IInfoBar")

class InfoBar final : public rt::composes<InfoBar, Control, IInfoBar> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.InfoBar";
    XAML_PROPERTY(bool, IsOpen)
    XAML_PROPERTY(InfoBarSeverity, Severity)
    XAML_PROPERTY(bool, IsIconVisible)
    XAML_PROPERTY(bool, IsClosable)
    XAML_PROPERTY(rt::hstring, Title)
    XAML_PROPERTY(rt::hstring, Message)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Content)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, IconSource)
    XAML_PROPERTY(rt::com_ptr<DataTemplate>, ContentTemplate)
    XAML_PROPERTY(rt::com_ptr<xaml::Style>, CloseButtonStyle)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, CloseButtonCommandParameter)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, CloseButtonCommand)
    XAML_PROPERTY(rt::com_ptr<ButtonBase>, ActionButton)
    // Values the control's template reads; the presenter draws without them.
    rt::com_ptr<rt::IInspectable> TemplateSettings() const { return nullptr; }

    // Adds Content and ActionButton to the logical children, so name lookup and arrangement reach
    // them.
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    // Reparents the old and new value whenever Content or ActionButton changes.
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;
};

} // namespace xaml

// Gives the enum the runtime type name under which rt identifies it.
template <> struct rt::type_name<xaml::InfoBarSeverity> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.Controls.InfoBarSeverity";
};
