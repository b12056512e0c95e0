#include "xaml/info_bar.h"

namespace xaml {

XAML_DEFINE_PROPERTY(InfoBar, IsOpen, BooleanType, rt::box_value(false))
XAML_DEFINE_PROPERTY(InfoBar, Severity, MetadataType(u"Microsoft.UI.Xaml.Controls.InfoBarSeverity"),
                     rt::box_value(InfoBarSeverity::Informational))
XAML_DEFINE_PROPERTY(InfoBar, IsIconVisible, BooleanType, rt::box_value(true))
XAML_DEFINE_PROPERTY(InfoBar, IsClosable, BooleanType, rt::box_value(true))
XAML_DEFINE_PROPERTY(InfoBar, Title, StringType, rt::box_value(rt::hstring()))
XAML_DEFINE_PROPERTY(InfoBar, Message, StringType, rt::box_value(rt::hstring()))
XAML_DEFINE_PROPERTY(InfoBar, Content, ObjectType, nullptr)
XAML_DEFINE_PROPERTY(InfoBar, IconSource, MetadataType(u"Microsoft.UI.Xaml.Controls.IconSource"),
                     nullptr)
XAML_DEFINE_PROPERTY(InfoBar, ContentTemplate, MetadataType(u"Microsoft.UI.Xaml.DataTemplate"),
                     nullptr)
XAML_DEFINE_PROPERTY(InfoBar, CloseButtonStyle, MetadataType(u"Microsoft.UI.Xaml.Style"), nullptr)
XAML_DEFINE_PROPERTY(InfoBar, CloseButtonCommandParameter, ObjectType, nullptr)
XAML_DEFINE_PROPERTY(InfoBar, CloseButtonCommand, MetadataType(u"Microsoft.UI.Xaml.Input.ICommand"),
                     nullptr)
XAML_DEFINE_PROPERTY(InfoBar, ActionButton,
                     MetadataType(u"Microsoft.UI.Xaml.Controls.Primitives.ButtonBase"), nullptr)

void InfoBar::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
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
