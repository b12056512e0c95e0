#include "xaml/text_controls.h"

namespace xaml {

XAML_DEFINE_PROPERTY(TextBlock, Text, StringType, rt::box_value(rt::hstring()))
XAML_DEFINE_PROPERTY(TextBox, Text, StringType, rt::box_value(rt::hstring()))
XAML_DEFINE_PROPERTY(TextBox, PlaceholderText, StringType, rt::box_value(rt::hstring()))

void TextBox::OnPropertyValueChanged(const DependencyProperty& property,
                                     const rt::com_ptr<rt::IInspectable>& oldValue,
                                     const rt::com_ptr<rt::IInspectable>& newValue) {
    Control::OnPropertyValueChanged(property, oldValue, newValue);
    if (&property == TextProperty().get()) {
        auto sender = AsInspectable();
        m_textChanged(sender, rt::make_self<TextChangedEventArgs>(sender));
    }
}

} // namespace xaml
