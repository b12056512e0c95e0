/*
 * Extends the base property-change handling so that each change of Text raises TextChanged, with
 * new event args whose source is the text box.
 */
#include "xaml/text_controls.h"

namespace xaml {

void TextBox::OnPropertyValueChanged(const DependencyProperty& property,
                                     const rt::com_ptr<rt::IInspectable>& oldValue,
                                     const rt::com_ptr<rt::IInspectable>& newValue) {
    Control::OnPropertyValueChanged(property, oldValue, newValue);
    if (&property == TextProperty().get()) {
        auto sender = AsInspectable();
        textChanged_(sender, rt::make_self<TextChangedEventArgs>(sender));
    }
}

} // namespace xaml
