/*
 * Implements clicking for the button family and item access for RadioButtons. PerformClick checks
 * IsEnabled and then calls the virtual OnClick; overrides change state before the base raises
 * Click.
 */
#include "xaml/buttons.h"

namespace xaml {

void ButtonBase::PerformClick() {
    if (!IsEnabled())
        return;
    // Keeps the button alive even if a Click handler drops the last other reference.
    auto keepAlive = get_strong();
    OnClick();
}

void ButtonBase::OnClick() {
    auto sender = AsInspectable();
    click_(sender, rt::make_self<RoutedEventArgs>(sender));
}

std::optional<bool> ToggleButton::IsChecked() {
    return rt::try_unbox_value<bool>(GetValue(IsCheckedProperty()));
}

void ToggleButton::IsChecked(std::optional<bool> value) {
    SetValue(IsCheckedProperty(), value ? rt::box_value(*value) : nullptr);
}

void ToggleButton::OnClick() {
    // Unchecked -> checked -> (undetermined, for a three-state button) -> unchecked.
    const std::optional<bool> now = IsChecked();
    // A null (undetermined) state goes to unchecked, and so does a checked two-state button.
    if (now == false)
        IsChecked(true);
    else if (now == true && IsThreeState())
        IsChecked(std::nullopt);
    else
        IsChecked(false);
    ButtonBase::OnClick();
}

RadioButtons::RadioButtons() : items_(rt::make_self<ObjectCollection>(this)) {}
RadioButtons::~RadioButtons() {
    items_->DetachOwner();
}

rt::com_ptr<rt::IInspectable> RadioButtons::SelectedItem() {
    const std::int32_t index = SelectedIndex();
    // -1, or an index past the end such as 3 with three items, gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= items_->Items().size())
        return nullptr;
    return items_->Items()[static_cast<std::size_t>(index)];
}

void RadioButtons::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    items_->VisitChildren(visit);
}

} // namespace xaml
