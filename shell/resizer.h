// The program's splitter handle: `Resizer`, a templated control that resizes nothing itself but
// keeps one number, its `Value`, which follows a mouse drag along one axis within [`Minimum`,
// `Maximum`]. The main window binds its splitter offset two-way to `Value`. Also here: the
// `SplitOrientation` that picks the axis, the `IResizer` and `IResizerStatics` interfaces, and
// the class's activation factory (which answers the statics too).
#pragma once

#include "xaml/control.h"

#include "rt/activation.h"
#include "rt/property_changed.h"

#include <cstdint>

// The axis a splitter moves along: a `Vertical` splitter is a vertical bar dragged left and
// right (it follows X), a `Horizontal` one a horizontal bar dragged up and down (it follows Y).
enum class SplitOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };

template <> struct rt::type_name<SplitOrientation> {
    static constexpr std::u16string_view value = u"Harrowmere.SplitOrientation";
};

struct IResizer;
// ValueChanged: the splitter as sender, null as arguments.
using ResizerValueChangedHandler =
    rt::TypedEventHandler<rt::com_ptr<IResizer>, rt::com_ptr<rt::IInspectable>>;

// The splitter's own members (its default interface).
struct IResizer : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.IResizer";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.IResizer");

    virtual double Value() = 0;
    virtual void Value(double value) = 0;
    virtual double Minimum() = 0;
    virtual void Minimum(double value) = 0;
    virtual double Maximum() = 0;
    virtual void Maximum(double value) = 0;
    // An empty value reads as Horizontal.
    virtual SplitOrientation Orientation() = 0;
    virtual void Orientation(SplitOrientation value) = 0;
    // Raised whenever `Value` really changes (by a drag, a binding or code).
    virtual rt::event_token ValueChanged(const ResizerValueChangedHandler& handler) = 0;
    // Removes the handler of a token; never fails.
    virtual void ValueChanged(rt::event_token token) noexcept = 0;

  protected:
    ~IResizer() = default;
};

// The class's statics, answered by its activation factory: each getter returns a new reference
// to the process-wide dependency property.
struct IResizerStatics : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.IResizerStatics";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.IResizerStatics");

    virtual xaml::DependencyPropertyRef ValueProperty() = 0;
    virtual xaml::DependencyPropertyRef MinimumProperty() = 0;
    virtual xaml::DependencyPropertyRef MaximumProperty() = 0;
    virtual xaml::DependencyPropertyRef OrientationProperty() = 0;

  protected:
    ~IResizerStatics() = default;
};

// The runtime class "Harrowmere.Resizer". It composes the platform's Control and overrides five
// of its operations (template applied, pointer pressed, moved, released, capture lost); every
// other overridable operation is the composed control's.
//
// A drag: a mouse press starts it (touch, pen and touchpad presses do not) and captures the
// pointer; each move adds the pointer's movement along the axis to the drag's running value,
// holds it within the bounds and writes it to `Value`; release or loss of the capture ends it.
// When the value meets a bound, the start point moves by the overshoot, so the value stays at
// the bound until the pointer comes back to where the bound was reached and then follows it
// again without a jump.
class Resizer final
    : public rt::composes<Resizer, xaml::Control, IResizer, rt::INotifyPropertyChanged,
                          rt::overrides<xaml::IControlOverrides>,
                          rt::overrides<xaml::IFrameworkElementOverrides>,
                          rt::overrides<xaml::IUIElementOverrides>> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.Resizer";

    Resizer();

    // The dependency properties, registered once when the program starts: "Value" (Double,
    // 0.0, raising ValueChanged on change), "Minimum" (Double, 0.0), "Maximum" (Double,
    // 1000.0), "Orientation" (SplitOrientation, Vertical).
    static const xaml::DependencyPropertyRef& ValueProperty();
    static const xaml::DependencyPropertyRef& MinimumProperty();
    static const xaml::DependencyPropertyRef& MaximumProperty();
    static const xaml::DependencyPropertyRef& OrientationProperty();

    // IResizer
    double Value() override;
    void Value(double value) override;
    double Minimum() override;
    void Minimum(double value) override;
    double Maximum() override;
    void Maximum(double value) override;
    SplitOrientation Orientation() override;
    void Orientation(SplitOrientation value) override;
    rt::event_token ValueChanged(const ResizerValueChangedHandler& handler) override;
    void ValueChanged(rt::event_token token) noexcept override;

    // INotifyPropertyChanged: handlers are kept, but the splitter never raises it (bindings
    // follow `Value` through its dependency property).
    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& handler) override;
    void PropertyChanged(rt::event_token token) noexcept override;

    // The overridden operations; each calls the composed control's first.
    void OnApplyTemplate() override;
    void OnPointerPressed(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;
    void OnPointerMoved(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;
    void OnPointerReleased(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;
    void OnPointerCaptureLost(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;

    // The change callback of "Value": raises ValueChanged of the splitter whose value changed
    // (nothing for any other object).
    static void OnValueChanged(const rt::com_ptr<xaml::DependencyObject>& sender,
                               const rt::com_ptr<xaml::DependencyPropertyChangedEventArgs>& args);

  private:
    void RaiseValueChanged();

    bool dragging_ = false;
    // The pointer position (window coordinates) against which the next move is measured.
    xaml::Point startPoint_;
    // The drag's running value before it is written to `Value`.
    double currentValue_ = 0.0;
    rt::event<ResizerValueChangedHandler> valueChanged_;
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
};

// The activation factory of "Harrowmere.Resizer": makes a new splitter and hands out its
// dependency properties. A new factory object is made for each request.
class ResizerFactory final
    : public rt::implements<ResizerFactory, rt::IActivationFactory, IResizerStatics> {
  public:
    static constexpr std::u16string_view runtime_class_name = Resizer::runtime_class_name;

    rt::com_ptr<rt::IInspectable> ActivateInstance() override;

    xaml::DependencyPropertyRef ValueProperty() override { return Resizer::ValueProperty(); }
    xaml::DependencyPropertyRef MinimumProperty() override { return Resizer::MinimumProperty(); }
    xaml::DependencyPropertyRef MaximumProperty() override { return Resizer::MaximumProperty(); }
    xaml::DependencyPropertyRef OrientationProperty() override {
        return Resizer::OrientationProperty();
    }
};
