// AutomationProperties: what assistive technologies learn of an element besides what it shows.
// Name is the element's accessible name, set on any element in markup as
// AutomationProperties.Name="..." (an icon-only control names what it does); the presenter
// gives it to the element's widget, in place of the name the widget would take from its text.
#pragma once

#include "xaml/dependency_object.h"
#include "xaml/property_helpers.h"

namespace xaml {

class AutomationProperties final {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Automation.AutomationProperties";

    static const DependencyPropertyRef& NameProperty();
    // The element's accessible name; empty when it has none of its own.
    static rt::hstring GetName(DependencyObject& element);
    static void SetName(DependencyObject& element, const rt::hstring& name);

    AutomationProperties() = delete;
};

} // namespace xaml
