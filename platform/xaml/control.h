// Control: a templated element. Its look is a ControlTemplate, taken from its
// Style or from the style that the resources hold under its DefaultStyleKey; the
// template is applied when the control first enters a shown tree (or on
// ApplyTemplate), then OnApplyTemplate runs. Input reaches a control through its
// overridable operations (IControlOverrides). ContentControl adds one content.
#pragma once

#include "xaml/data_template.h"
#include "xaml/framework_element.h"
#include "xaml/interface_macros.h"

namespace xaml {

class Brush;

struct IControlOverrides : rt::IInspectable {
    static constexpr rt::guid iid{"E734CDBA-9BBA-4BBA-8988-F351EFFE4299"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Controls.IControlOverrides";
    virtual void OnPointerEntered(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerPressed(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerMoved(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerReleased(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerExited(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerCaptureLost(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerCanceled(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnPointerWheelChanged(const rt::com_ptr<PointerRoutedEventArgs>& e) = 0;
    virtual void OnTapped(const rt::com_ptr<TappedRoutedEventArgs>& e) = 0;

  protected:
    ~IControlOverrides() = default;
};

XAML_INTERFACE(IControl, "74AC3BD2-11F7-49B2-A73A-08D20B43A53D",
               "Microsoft.UI.Xaml.Controls.IControl")

class Control : public rt::composes<Control, FrameworkElement, IControl, IControlOverrides> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.Control";

    Control();
    ~Control() override;

    XAML_PROPERTY(bool, IsEnabled)
    XAML_PROPERTY(xaml::Thickness, Padding)
    static const DependencyPropertyRef& TemplateProperty();
    rt::com_ptr<ControlTemplate> Template();
    void Template(const rt::com_ptr<ControlTemplate>& value);
    static const DependencyPropertyRef& DefaultStyleKeyProperty();

    // Applies the style and template if that has not happened yet; true when a
    // template tree was made.
    bool ApplyTemplate();
    // The root of the applied template's tree, or null.
    rt::com_ptr<UIElement> TemplateRoot() const { return templateRoot_; }

    void OnPointerEntered(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerPressed(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerMoved(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerReleased(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerExited(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerCaptureLost(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerCanceled(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnPointerWheelChanged(const rt::com_ptr<PointerRoutedEventArgs>&) override {}
    void OnTapped(const rt::com_ptr<TappedRoutedEventArgs>&) override {}

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    // The key of the style that gives the control its look (a boxed string:
    // its class name).
    rt::com_ptr<rt::IInspectable> DefaultStyleKey() { return GetValue(DefaultStyleKeyProperty()); }
    void DefaultStyleKey(const rt::com_ptr<rt::IInspectable>& value) {
        SetValue(DefaultStyleKeyProperty(), value);
    }
    // An element of that name in the applied template, or null.
    rt::com_ptr<DependencyObject> GetTemplateChild(const rt::hstring& name);

    void OnPointerEvent(PointerEventKind kind,
                        const rt::com_ptr<PointerRoutedEventArgs>& args) override;
    void OnEnteredLiveTree() override;
    // The DefaultStyleKey when the control has one, else its class name.
    rt::com_ptr<rt::IInspectable> ImplicitStyleKey() override;
    void OnTapDelivered(const rt::com_ptr<TappedRoutedEventArgs>& args) override { OnTapped(args); }

  private:
    rt::com_ptr<UIElement> templateRoot_;
    bool templateApplied_ = false;
};

XAML_INTERFACE(IContentControl, "E6D50443-621E-5360-856A-75B01E1FCD22",
               "Microsoft.UI.Xaml.Controls.IContentControl")

// A control with one content: an element (a logical child) or any object.
class ContentControl : public rt::composes<ContentControl, Control, IContentControl> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ContentControl";
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Content)

    // The content as a text, when it is a boxed string (what a presenter shows).
    rt::hstring ContentText();

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;
};

// Makes the child that an object-typed property holds (when it is a
// DependencyObject) a logical child of `owner`, and tells the presenter.
void ReparentPropertyChild(DependencyObject& owner, const rt::com_ptr<rt::IInspectable>& oldValue,
                           const rt::com_ptr<rt::IInspectable>& newValue);
// Visits the object a property holds when it is a DependencyObject.
void VisitPropertyChild(const rt::com_ptr<rt::IInspectable>& value,
                        const std::function<void(DependencyObject&)>& visit);

} // namespace xaml
