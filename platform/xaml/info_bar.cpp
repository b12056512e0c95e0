/*
 * Keeps the InfoBar's Content and ActionButton in its logical tree: they are visited after the
 * Control's own children, and reparented whenever either property changes.
 */
#include "xaml/info_bar.h"

namespace xaml {

void InfoBar::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    // Content may be any object, so VisitPropertyChild decides whether it is visited; ActionButton
    // is visited only when set.
    VisitPropertyChild(Content(), visit);
    if (auto button = ActionButton())
        visit(*button);
}

void InfoBar::OnPropertyValueChanged(const DependencyProperty& property,
                                     const rt::com_ptr<rt::IInspectable>& oldValue,
                                     const rt::com_ptr<rt::IInspectable>& newValue) {
    Control::OnPropertyValueChanged(property, oldValue, newValue);
    if (&property == ContentProperty().get() || &property == ActionButtonProperty().get())
        ReparentPropertyChild(*this, oldValue, newValue);
}

} // namespace xaml
