// Input: routed event arguments, pointers and their positions, tap arguments and
// cursors. The presenter makes these from its own input events; tests make them
// directly.
#pragma once

#include "xaml/interface_macros.h"

#include "rt/rt.h"

#include "rt/boxing.h"

namespace xaml {

class UIElement;

// Coordinates are floats; equality compares X and Y exactly.
struct Point {
    float X = 0;
    float Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Float sizes; FrameworkElement::Arrange narrows its double lengths into them.
struct Size {
    float Width = 0;
    float Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Fixed numeric values for each kind of pointer device.
enum class PointerDeviceType : std::int32_t { Touch = 0, Pen = 1, Mouse = 2, Touchpad = 3 };

XAML_INTERFACE(IRoutedEventArgs, "C46BC81E-493E-4B81-8251-62ECE1DFACD4",
               "Microsoft.UI.Xaml.IRoutedEventArgs")

class RoutedEventArgs : public rt::implements<RoutedEventArgs, IRoutedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.RoutedEventArgs";
    RoutedEventArgs() = default;
    // Records the element where the event started; the default constructor leaves it null.
    explicit RoutedEventArgs(rt::com_ptr<rt::IInspectable> originalSource)
        : originalSource_(std::move(originalSource)) {}
    rt::com_ptr<rt::IInspectable> OriginalSource() const { return originalSource_; }
    // The source can be replaced after construction.
    void OriginalSource(rt::com_ptr<rt::IInspectable> value) { originalSource_ = std::move(value); }

  private:
    rt::com_ptr<rt::IInspectable> originalSource_;
};

using RoutedEventHandler =
    rt::delegate<rt::com_ptr<rt::IInspectable>, rt::com_ptr<RoutedEventArgs>>;

XAML_INTERFACE(IPointer, "65C74E11-5E66-49EE-BEF2-F46010EB412A", "Microsoft.UI.Xaml.Input.IPointer")

// One pointer (a mouse, a finger, a pen) as the input system tracks it.
class Pointer final : public rt::implements<Pointer, IPointer> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Input.Pointer";
    // The id and device type are fixed at construction; the contact state starts false and is
    // changed through the setter.
    Pointer(std::uint32_t id, xaml::PointerDeviceType deviceType)
        : id_(id), deviceType_(deviceType) {}
    std::uint32_t PointerId() const { return id_; }
    xaml::PointerDeviceType PointerDeviceType() const { return deviceType_; }
    // Pressed (a button down, a finger on the screen).
    bool IsInContact() const { return inContact_; }
    void IsInContact(bool value) { inContact_ = value; }

  private:
    std::uint32_t id_;
    xaml::PointerDeviceType deviceType_;
    bool inContact_ = false;
};

XAML_INTERFACE(IPointerPoint, "A88410DA-501C-46EE-A77F-A74ACF58BA1E",
               "Microsoft.UI.Input.IPointerPoint")

class PointerPoint final : public rt::implements<PointerPoint, IPointerPoint> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Input.PointerPoint";
    // A snapshot: every value is set here and none has a setter.
    PointerPoint(std::uint32_t id, xaml::Point position, bool inContact)
        : id_(id), position_(position), inContact_(inContact) {}
    std::uint32_t PointerId() const { return id_; }
    xaml::Point Position() const { return position_; }
    bool IsInContact() const { return inContact_; }

  private:
    std::uint32_t id_;
    xaml::Point position_;
    bool inContact_;
};

XAML_INTERFACE(IPointerRoutedEventArgs, "6A11E0E6-9A7E-4132-922E-1D313524C35B",
               "Microsoft.UI.Xaml.Input.IPointerRoutedEventArgs")

// A pointer event: the pointer and where it is, in window coordinates.
class PointerRoutedEventArgs final
    : public rt::composes<PointerRoutedEventArgs, RoutedEventArgs, IPointerRoutedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Input.PointerRoutedEventArgs";
    // The position is stored in window coordinates; GetCurrentPoint converts it relative to an
    // element.
    PointerRoutedEventArgs(rt::com_ptr<xaml::Pointer> pointer, xaml::Point windowPosition)
        : pointer_(std::move(pointer)), position_(windowPosition) {}

    rt::com_ptr<xaml::Pointer> Pointer() const { return pointer_; }
    // The position relative to an element, or to the window for null.
    rt::com_ptr<PointerPoint> GetCurrentPoint(UIElement* relativeTo) const;
    // Handled starts false and belongs to this argument object only.
    bool Handled() const { return handled_; }
    void Handled(bool value) { handled_ = value; }

  private:
    rt::com_ptr<xaml::Pointer> pointer_;
    xaml::Point position_;
    bool handled_ = false;
};

XAML_NAMED_INTERFACE(ITappedRoutedEventArgs, "Microsoft.UI.Xaml.Input.ITappedRoutedEventArgs")

class TappedRoutedEventArgs final
    : public rt::composes<TappedRoutedEventArgs, RoutedEventArgs, ITappedRoutedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Input.TappedRoutedEventArgs";
    // Without an argument, the tap is reported as coming from a mouse.
    explicit TappedRoutedEventArgs(
        xaml::PointerDeviceType deviceType = xaml::PointerDeviceType::Mouse)
        : deviceType_(deviceType) {}
    xaml::PointerDeviceType PointerDeviceType() const { return deviceType_; }
    bool Handled() const { return handled_; }
    void Handled(bool value) { handled_ = value; }

  private:
    xaml::PointerDeviceType deviceType_;
    bool handled_ = false;
};

using TappedEventHandler =
    rt::delegate<rt::com_ptr<rt::IInspectable>, rt::com_ptr<TappedRoutedEventArgs>>;

// The shape values are fixed numbers and are not contiguous: no shape has the value 2.
enum class InputSystemCursorShape : std::int32_t {
    Arrow = 0,
    Cross = 1,
    Hand = 3,
    Help = 4,
    IBeam = 5,
    SizeAll = 6,
    SizeNortheastSouthwest = 7,
    SizeNorthSouth = 8,
    SizeNorthwestSoutheast = 9,
    SizeWestEast = 10,
    UniversalNo = 11,
    UpArrow = 12,
    Wait = 13,
};

// The identifier is derived from the interface name.
XAML_NAMED_INTERFACE(IInputCursor, "Microsoft.UI.Input.IInputCursor")

class InputCursor : public rt::implements<InputCursor, IInputCursor> {
  public:
    // Has no members of its own; InputSystemCursor composes over it.
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Input.InputCursor";
};

XAML_INTERFACE(IInputSystemCursor, "B6A76F96-C564-4974-9907-974F991EB952",
               "Microsoft.UI.Input.IInputSystemCursor")

// One of the system's cursor shapes.
class InputSystemCursor final
    : public rt::composes<InputSystemCursor, InputCursor, IInputSystemCursor> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Input.InputSystemCursor";
    // A static factory that makes a cursor of the given shape.
    static rt::com_ptr<InputSystemCursor> Create(InputSystemCursorShape shape) {
        return rt::make_self<InputSystemCursor>(shape);
    }
    explicit InputSystemCursor(InputSystemCursorShape shape) : shape_(shape) {}
    InputSystemCursorShape CursorShape() const { return shape_; }

  private:
    InputSystemCursorShape shape_;
};

} // namespace xaml

// Maps Size and Point to the platform's foundation type names.
template <> struct rt::type_name<xaml::Size> {
    static constexpr std::u16string_view value = u"Windows.Foundation.Size";
};
template <> struct rt::type_name<xaml::Point> {
    static constexpr std::u16string_view value = u"Windows.Foundation.Point";
};
