// FrameworkElement: names and name lookup through name scopes, the inherited
// data context with DataContextChanged, sizes (explicit and actual), the
// requested theme, styles and resources, and the layout overrides.
#pragma once

#include "xaml/interface_macros.h"
#include "xaml/ui_element.h"

#include <cmath>

namespace xaml {

class Style;
class ResourceDictionary;

enum class ElementTheme : std::int32_t { Default = 0, Light = 1, Dark = 2 };

// The space around an element (Margin) or inside a control's border (Padding),
// one length per side.
struct Thickness {
    double Left = 0.0;
    double Top = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;
    friend bool operator==(const Thickness&, const Thickness&) = default;
};

XAML_NAMED_INTERFACE(IDataContextChangedEventArgs, "Microsoft.UI.Xaml.IDataContextChangedEventArgs")

class DataContextChangedEventArgs final
    : public rt::implements<DataContextChangedEventArgs, IDataContextChangedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.DataContextChangedEventArgs";
    explicit DataContextChangedEventArgs(rt::com_ptr<rt::IInspectable> newValue)
        : newValue_(std::move(newValue)) {}
    rt::com_ptr<rt::IInspectable> NewValue() const { return newValue_; }
    bool Handled() const { return handled_; }
    void Handled(bool value) { handled_ = value; }

  private:
    rt::com_ptr<rt::IInspectable> newValue_;
    bool handled_ = false;
};

class FrameworkElement;
using DataContextChangedEventHandler =
    rt::TypedEventHandler<rt::com_ptr<FrameworkElement>, rt::com_ptr<DataContextChangedEventArgs>>;

XAML_INTERFACE(IFrameworkElement, "A71DBA37-1511-499B-8E7D-C0E83578ACEF",
               "Microsoft.UI.Xaml.IFrameworkElement")

struct IFrameworkElementOverrides : rt::IInspectable {
    static constexpr rt::guid iid{"8C05020B-4AFA-4F0C-B50B-16F5FD478AA4"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.IFrameworkElementOverrides";
    virtual xaml::Size MeasureOverride(xaml::Size availableSize) = 0;
    virtual xaml::Size ArrangeOverride(xaml::Size finalSize) = 0;
    // The control's template has been applied (its parts can be found).
    virtual void OnApplyTemplate() = 0;
    virtual bool GoToElementStateCore(const rt::hstring& stateName, bool useTransitions) = 0;

  protected:
    ~IFrameworkElementOverrides() = default;
};

class FrameworkElement : public rt::composes<FrameworkElement, UIElement, IFrameworkElement,
                                             IFrameworkElementOverrides> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.FrameworkElement";

    FrameworkElement();
    ~FrameworkElement() override;

    XAML_PROPERTY(rt::hstring, Name)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Tag)
    // Inherited: an element without a value of its own shows its parent's.
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, DataContext)
    XAML_PROPERTY(double, Width)
    XAML_PROPERTY(double, Height)
    XAML_PROPERTY(xaml::ElementTheme, RequestedTheme)
    XAML_PROPERTY(xaml::Thickness, Margin)

    static const DependencyPropertyRef& StyleProperty();
    rt::com_ptr<xaml::Style> Style();
    void Style(const rt::com_ptr<xaml::Style>& value);

    // The element's own resources (made on first use).
    rt::com_ptr<ResourceDictionary> Resources();
    void Resources(const rt::com_ptr<ResourceDictionary>& value);

    // The theme in force: the nearest requested theme up the tree, else the
    // application's.
    xaml::ElementTheme ActualTheme();

    double ActualWidth() const { return actualWidth_; }
    double ActualHeight() const { return actualHeight_; }
    // Set by layout (and by a presenter that measured the element itself).
    void SetActualSize(double width, double height);

    // The element of that name in this element's name scope (the nearest
    // name-scope root above it, or its tree's root), or null. Nested scopes
    // (realised item templates, control templates) keep their names to themselves.
    rt::com_ptr<rt::IInspectable> FindName(const rt::hstring& name);

    rt::event_token DataContextChanged(const DataContextChangedEventHandler& handler) {
        return dataContextChanged_.add(handler);
    }
    void DataContextChanged(rt::event_token token) noexcept { dataContextChanged_.remove(token); }

    xaml::Size MeasureOverride(xaml::Size availableSize) override;
    xaml::Size ArrangeOverride(xaml::Size finalSize) override;
    void OnApplyTemplate() override {}
    bool GoToElementStateCore(const rt::hstring&, bool) override { return false; }

    // Layout: places the element at (x, y) in a slot of the given size.
    void Arrange(double x, double y, double width, double height);
    // Looks up a resource by key in this element's resources and up the tree,
    // then in the application's; null when absent.
    rt::com_ptr<rt::IInspectable> FindResource(const rt::com_ptr<rt::IInspectable>& key);

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    // Places the logical children inside the element's own slot; by default each
    // child element gets the whole slot.
    virtual void ArrangeChildren(double x, double y, double width, double height);
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;
    void OnEnteredLiveTree() override;
    // The key under which the resources may hold the element's implicit style:
    // its class name.
    virtual rt::com_ptr<rt::IInspectable> ImplicitStyleKey();
    // Without an explicit Style, applies the style that the resources (up the
    // tree, then the application's) hold under ImplicitStyleKey; looked up once.
    void ApplyImplicitStyle();

  private:
    rt::event<DataContextChangedEventHandler> dataContextChanged_;
    rt::com_ptr<xaml::Style> implicitStyle_;
    bool implicitStyleLooked_ = false;
    rt::com_ptr<ResourceDictionary> resources_;
    double actualWidth_ = 0;
    double actualHeight_ = 0;
};

// Finds `name` below (and at) `scopeRoot` without entering nested name scopes.
rt::com_ptr<rt::IInspectable> FindNameInScope(DependencyObject& scopeRoot, const rt::hstring& name);

} // namespace xaml

template <> struct rt::type_name<xaml::ElementTheme> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.ElementTheme";
};
template <> struct rt::type_name<xaml::Thickness> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.Thickness";
};
