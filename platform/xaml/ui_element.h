// UIElement: visibility, taps, pointer input with capture, the cursor, layout
// requests, the context flyout and the Loaded/Unloaded events of the live tree.
#pragma once

#include "xaml/dependency_object.h"
#include "xaml/input.h"
#include "xaml/interface_macros.h"
#include "xaml/property_helpers.h"

namespace xaml {

class FlyoutBase;

enum class Visibility : std::int32_t { Visible = 0, Collapsed = 1 };

// What the presenter hands an element: the kind of pointer event.
enum class PointerEventKind {
    Entered,
    Pressed,
    Moved,
    Released,
    Exited,
    CaptureLost,
    Canceled,
    WheelChanged,
};

XAML_INTERFACE(IUIElement, "F67617A7-E855-4C93-B3A1-FC7BCED4A768", "Microsoft.UI.Xaml.IUIElement")

// Overridable operations of every element.
struct IUIElementOverrides : rt::IInspectable {
    static constexpr rt::guid iid{"083F997F-B2B4-4D58-BB95-DE7D665B16C4"};
    static constexpr std::u16string_view interface_name = u"Microsoft.UI.Xaml.IUIElementOverrides";
    // The element is about to lose its children for good.
    virtual void OnDisconnectVisualChildren() = 0;

  protected:
    ~IUIElementOverrides() = default;
};

class UIElement
    : public rt::composes<UIElement, DependencyObject, IUIElement, IUIElementOverrides> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.UIElement";

    UIElement();
    ~UIElement() override;

    XAML_PROPERTY(xaml::Visibility, Visibility)

    static const DependencyPropertyRef& ContextFlyoutProperty();
    rt::com_ptr<FlyoutBase> ContextFlyout();
    void ContextFlyout(const rt::com_ptr<FlyoutBase>& value);

    rt::event_token Tapped(const TappedEventHandler& handler) { return tapped_.add(handler); }
    void Tapped(rt::event_token token) noexcept { tapped_.remove(token); }
    rt::event_token Loaded(const RoutedEventHandler& handler) { return loaded_.add(handler); }
    void Loaded(rt::event_token token) noexcept { loaded_.remove(token); }
    rt::event_token Unloaded(const RoutedEventHandler& handler) { return unloaded_.add(handler); }
    void Unloaded(rt::event_token token) noexcept { unloaded_.remove(token); }

    // Takes the pointer: its later events come to this element wherever it is.
    // Refused (false) when the pointer is not pressed or the element is not in a
    // shown tree.
    bool CapturePointer(const rt::com_ptr<Pointer>& pointer);
    // Gives the pointer back; the element then gets PointerCaptureLost.
    void ReleasePointerCapture(const rt::com_ptr<Pointer>& pointer);
    // Whether this element holds the pointer's capture.
    bool HasPointerCapture(const Pointer& pointer) const;

    // Lays out the tree this element is in, at the window's size.
    void UpdateLayout();

    void OnDisconnectVisualChildren() override {}

    // --- For the presenter (and tests): input into the model --------------------
    // A tap on this element: Tapped handlers here, then on each parent until one
    // marks it handled.
    void RaiseTapped(const rt::com_ptr<TappedRoutedEventArgs>& args);
    // A pointer event hitting this element (or the element that holds the
    // pointer's capture): delivered there, then to each parent until handled.
    static void DeliverPointerEvent(UIElement* hit, PointerEventKind kind,
                                    const rt::com_ptr<PointerRoutedEventArgs>& args);
    // The element that holds a pointer's capture, or null.
    static rt::com_ptr<UIElement> PointerCaptureOwner(std::uint32_t pointerId);
    // The cursor the element asks for over itself (ProtectedCursor), or null.
    rt::com_ptr<InputCursor> Cursor() const { return cursor_; }
    // Held back by XamlBindingHelper::SuspendRendering until resumed.
    bool IsRenderingSuspended() const { return renderingSuspended_; }
    void IsRenderingSuspended(bool value);
    // The element's top-left corner in window coordinates (set by layout).
    xaml::Point WindowOffset() const { return offset_; }
    void WindowOffset(xaml::Point value) { offset_ = value; }

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    rt::com_ptr<InputCursor> ProtectedCursor() const { return cursor_; }
    void ProtectedCursor(const rt::com_ptr<InputCursor>& cursor);

    // A tap on this element was raised (after the Tapped handlers).
    virtual void OnTapDelivered(const rt::com_ptr<TappedRoutedEventArgs>&) {}
    // One pointer event for this element (Control turns it into its overrides).
    virtual void OnPointerEvent(PointerEventKind kind,
                                const rt::com_ptr<PointerRoutedEventArgs>& args);
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;
    void OnEnteredLiveTree() override;
    void OnLeftLiveTree() override;

    rt::com_ptr<rt::IInspectable> Sender() { return AsInspectable(); }
    void RaiseRouted(rt::event<RoutedEventHandler>& event);

  private:
    rt::event<TappedEventHandler> tapped_;
    rt::event<RoutedEventHandler> loaded_;
    rt::event<RoutedEventHandler> unloaded_;
    rt::com_ptr<InputCursor> cursor_;
    xaml::Point offset_;
    bool renderingSuspended_ = false;
};

} // namespace xaml

template <> struct rt::type_name<xaml::Visibility> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.Visibility";
};
