/*
 * Reads and writes the attached accessible-name property of any element through the typed property
 * helpers.
 */
#include "xaml/automation_properties.h"

namespace xaml {

rt::hstring AutomationProperties::GetName(DependencyObject& element) {
    return ValueAs<rt::hstring>(element, NameProperty());
}

void AutomationProperties::SetName(DependencyObject& element, const rt::hstring& name) {
    SetValueAs(element, NameProperty(), name);
}

} // namespace xaml
