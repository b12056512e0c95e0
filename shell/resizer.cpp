/*
 * Keeps a splitter handle's position as a number. Four dependency properties are registered once
 * during static initialisation, and the accessors read and write them through the composed
 * control's value store. The change callback of Value raises the splitter's own ValueChanged. The
 * pointer overrides turn a mouse drag into writes of Value: a press records the start point and
 * the running value, each move adds the movement along the axis and clamps it, and a release or
 * capture loss ends the drag.
 */
#include "shell/resizer.h"

namespace {

// The type names the registrations carry: Double as a primitive, and the enum and the owning class
// by their runtime class names as metadata types.
const xaml::TypeName kDoubleType{rt::hstring(u"Double"), xaml::TypeKind::Primitive};
const xaml::TypeName kOrientationType{rt::hstring(u"Harrowmere.SplitOrientation"),
                                      xaml::TypeKind::Metadata};
const xaml::TypeName kOwnerType{rt::hstring(Resizer::runtime_class_name), xaml::TypeKind::Metadata};

// Registers one property owned by this class; a property registered without a callback gets a null
// change callback.
xaml::DependencyPropertyRef
RegisterResizerProperty(std::u16string_view name, const xaml::TypeName& type,
                        rt::com_ptr<rt::IInspectable> defaultValue,
                        xaml::PropertyChangedCallback changed = nullptr) {
    return xaml::DependencyProperty::Register(
        rt::hstring(name), type, kOwnerType,
        xaml::PropertyMetadata::Create(std::move(defaultValue), std::move(changed)));
}

// Registered while the program starts, before any splitter or application object exists, and
// held until the process ends normally.
const xaml::DependencyPropertyRef g_valueProperty = RegisterResizerProperty(
    u"Value", kDoubleType, rt::PropertyValue::CreateDouble(0.0), &Resizer::OnValueChanged);
// Minimum and Maximum have no change callback, so a new bound does not move the current Value; it
// is applied only on the next drag move.
const xaml::DependencyPropertyRef g_minimumProperty =
    RegisterResizerProperty(u"Minimum", kDoubleType, rt::PropertyValue::CreateDouble(0.0));
const xaml::DependencyPropertyRef g_maximumProperty =
    RegisterResizerProperty(u"Maximum", kDoubleType, rt::PropertyValue::CreateDouble(1000.0));
const xaml::DependencyPropertyRef g_orientationProperty = RegisterResizerProperty(
    u"Orientation", kOrientationType, rt::box_value(SplitOrientation::Vertical));

// The coordinate of a point along the splitter's axis: X for Vertical, Y for Horizontal.
float& AlongAxis(xaml::Point& point, SplitOrientation orientation) {
    // Returns a reference, so the caller can shift that coordinate of its own copy of the point;
    // any value other than Horizontal takes X.
    return orientation != SplitOrientation::Horizontal ? point.X : point.Y;
}

} // namespace

Resizer::Resizer() {
    // The default style key is the runtime class name as a string, the key under which the
    // control's style is found.
    DefaultStyleKey(rt::PropertyValue::CreateString(rt::hstring(runtime_class_name)));
}

const xaml::DependencyPropertyRef& Resizer::ValueProperty() {
    return g_valueProperty;
}

const xaml::DependencyPropertyRef& Resizer::MinimumProperty() {
    return g_minimumProperty;
}

const xaml::DependencyPropertyRef& Resizer::MaximumProperty() {
    return g_maximumProperty;
}

const xaml::DependencyPropertyRef& Resizer::OrientationProperty() {
    return g_orientationProperty;
}

double Resizer::Value() {
    return rt::unbox_value<double>(GetValue(ValueProperty()));
}

void Resizer::Value(double value) {
    SetValue(ValueProperty(), rt::PropertyValue::CreateDouble(value));
}

double Resizer::Minimum() {
    return rt::unbox_value<double>(GetValue(MinimumProperty()));
}

void Resizer::Minimum(double value) {
    SetValue(MinimumProperty(), rt::PropertyValue::CreateDouble(value));
}

double Resizer::Maximum() {
    return rt::unbox_value<double>(GetValue(MaximumProperty()));
}

void Resizer::Maximum(double value) {
    SetValue(MaximumProperty(), rt::PropertyValue::CreateDouble(value));
}

SplitOrientation Resizer::Orientation() {
    const auto value = GetValue(OrientationProperty());
    return value ? rt::unbox_value<SplitOrientation>(value) : SplitOrientation::Horizontal;
}

void Resizer::Orientation(SplitOrientation value) {
    SetValue(OrientationProperty(), rt::box_value(value));
}

rt::event_token Resizer::ValueChanged(const ResizerValueChangedHandler& handler) {
    return valueChanged_.add(handler);
}

void Resizer::ValueChanged(rt::event_token token) noexcept {
    valueChanged_.remove(token);
}

rt::event_token Resizer::PropertyChanged(const rt::PropertyChangedEventHandler& handler) {
    return propertyChanged_.add(handler);
}

void Resizer::PropertyChanged(rt::event_token token) noexcept {
    propertyChanged_.remove(token);
}

void Resizer::OnValueChanged(const rt::com_ptr<xaml::DependencyObject>& sender,
                             const rt::com_ptr<xaml::DependencyPropertyChangedEventArgs>&) {
    // get_self yields null for a sender that is not a Resizer, and then nothing is raised.
    if (auto* resizer = rt::get_self<Resizer>(sender))
        resizer->RaiseValueChanged();
}

void Resizer::RaiseValueChanged() {
    // Handlers receive the splitter through its IResizer interface, with null arguments.
    valueChanged_(get_strong().as<IResizer>(), rt::com_ptr<rt::IInspectable>());
}

void Resizer::OnApplyTemplate() {
    Control::OnApplyTemplate();
    // Chosen here only: a later change of Orientation shows once the template is applied again.
    const auto shape = Orientation() != SplitOrientation::Horizontal
                           ? xaml::InputSystemCursorShape::SizeWestEast
                           : xaml::InputSystemCursorShape::SizeNorthSouth;
    ProtectedCursor(xaml::InputSystemCursor::Create(shape));
}

void Resizer::OnPointerPressed(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) {
    Control::OnPointerPressed(e);
    // Touch, pen and touchpad presses start nothing and stay unhandled.
    if (e->Pointer()->PointerDeviceType() != xaml::PointerDeviceType::Mouse)
        return;
    // The start point is taken relative to the whole window (null element), and the running value
    // starts from the current Value, so a drag continues from wherever a binding or code left it.
    dragging_ = true;
    startPoint_ = e->GetCurrentPoint(nullptr)->Position();
    currentValue_ = Value();
    // A refused capture does not stop the drag: it follows the moves that still reach the
    // control.
    (void)CapturePointer(e->Pointer());
    e->Handled(true);
}

void Resizer::OnPointerMoved(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) {
    Control::OnPointerMoved(e);
    const SplitOrientation orientation = Orientation();
    if (!dragging_)
        return;
    xaml::Point p = e->GetCurrentPoint(nullptr)->Position();
    // Orientation is read on every move, so a change during a drag switches the axis at once.
    float& along = AlongAxis(p, orientation);
    const float delta = along - AlongAxis(startPoint_, orientation);
    currentValue_ += delta;
    // Minimum is tested first, so with Minimum > Maximum every value below Minimum is raised
    // to it. At a bound the point moves by the overshoot, so the next move is measured from
    // where the bound was reached.
    const double minimum = Minimum();
    // With Minimum 0, Maximum 1000 and a running value of 990 at X 100, a move to X 120 gives
    // 1010; the maximum branch moves X back by 10 to 110 and stores 1000, so a later move to X 105
    // yields 995.
    if (minimum > currentValue_) {
        along += static_cast<float>(minimum - currentValue_);
        currentValue_ = minimum;
    } else if (const double maximum = Maximum(); currentValue_ > maximum) {
        along -= static_cast<float>(currentValue_ - maximum);
        currentValue_ = maximum;
    }
    // Written on every move, even while the value stays at the same bound.
    Value(currentValue_);
    // The point, possibly shifted by the clamp, becomes the reference for the next move.
    startPoint_ = p;
    e->Handled(true);
}

void Resizer::OnPointerReleased(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) {
    Control::OnPointerReleased(e);
    // A release without a mouse press before it is left to the composed control and stays
    // unhandled.
    if (!dragging_)
        return;
    dragging_ = false;
    ReleasePointerCapture(e->Pointer());
    e->Handled(true);
}

void Resizer::OnPointerCaptureLost(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) {
    Control::OnPointerCaptureLost(e);
    // Only clears the flag and leaves the event unhandled; later moves are ignored until a new
    // mouse press.
    dragging_ = false;
}

rt::com_ptr<rt::IInspectable> ResizerFactory::ActivateInstance() {
    return rt::make<Resizer>().as<rt::IInspectable>();
}
