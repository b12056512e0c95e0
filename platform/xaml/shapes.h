// Colours, brushes and shapes: SolidColorBrush (one colour) and Shape/Rectangle
// (filled with a brush).
#pragma once

#include "xaml/framework_element.h"
#include "xaml/interface_macros.h"

namespace xaml {

// A colour as four 8-bit channels in A, R, G, B order; ParseColor builds it in that order, and a
// default Color has alpha 0.
struct Color {
    std::uint8_t A = 0;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    // Defaulted equality compares the four channels member by member.
    friend bool operator==(const Color&, const Color&) = default;
};

XAML_INTERFACE(IBrush, "6EAB2D0A-C7F4-4620-A86C-6620AAB33165", "Microsoft.UI.Xaml.Media.IBrush")

class Brush : public rt::composes<Brush, DependencyObject, IBrush> {
  public:
    // The type registry uses this name as the type's full name and as the base name of
    // SolidColorBrush.
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Media.Brush";
    XAML_PROPERTY(double, Opacity)
};

XAML_INTERFACE(ISolidColorBrush, "468F5688-DC85-4787-99E5-85DB231730E4",
               "Microsoft.UI.Xaml.Media.ISolidColorBrush")

class SolidColorBrush final : public rt::composes<SolidColorBrush, Brush, ISolidColorBrush> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Media.SolidColorBrush";
    SolidColorBrush() = default;
    // Sets the colour through the Color property; ValueFromString uses this to turn colour text
    // into a brush.
    explicit SolidColorBrush(xaml::Color color) { Color(color); }
    XAML_PROPERTY(xaml::Color, Color)
};

XAML_INTERFACE(IShape, "805C39AA-FA8A-5E0B-9847-4AB81B42A3DF", "Microsoft.UI.Xaml.Shapes.IShape")

class Shape : public rt::composes<Shape, FrameworkElement, IShape> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Shapes.Shape";
    // Fill and Stroke both default to null, as their property definitions set.
    XAML_PROPERTY(rt::com_ptr<Brush>, Fill)
    XAML_PROPERTY(rt::com_ptr<Brush>, Stroke)
};

XAML_INTERFACE(IRectangle, "69BA365F-A8B7-4F55-BB5F-D57617CC8B3C",
               "Microsoft.UI.Xaml.Shapes.IRectangle")

class Rectangle final : public rt::composes<Rectangle, Shape, IRectangle> {
  public:
    // Adds nothing to Shape; it is the constructible shape, since the registry lists Shape as
    // abstract.
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Shapes.Rectangle";
};

} // namespace xaml

// Gives Color the same type name that its property metadata and ValueFromString use.
template <> struct rt::type_name<xaml::Color> {
    static constexpr std::u16string_view value = u"Windows.UI.Color";
};
