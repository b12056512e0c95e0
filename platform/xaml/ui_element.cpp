/*
 * Implements the UIElement context flyout link, pointer capture, pointer and tap routing up the
 * parent chain, and Loaded/Unloaded for the live tree. A map shared by every element, keyed by
 * pointer id, records which element holds each pointer through a weak reference.
 * DeliverPointerEvent prefers the capture owner over the hit element, then walks outward through
 * UIElement ancestors until the args are handled. A Released or Canceled event then ends any
 * capture of that pointer. Leaving the live tree sweeps the map, reports each lost pointer to the
 * element, then raises Unloaded.
 */
#include "xaml/ui_element.h"

#include "xaml/first_failure.h"
#include "xaml/flyouts.h"
#include "xaml/layout.h"
#include "xaml/presenter.h"

#include <map>
#include <vector>

namespace xaml {

namespace {

// Which element holds which pointer (UI thread only).
struct Capture {
    // Weak, so the map does not keep an element alive; an element that has gone reads as null here
    // and its entry is dropped by the next sweep in OnLeftLiveTree.
    rt::weak_ref<UIElement> owner;
    rt::com_ptr<Pointer> pointer;
};

// Built on first use and shared by every element; one entry per pointer id, so a pointer has at
// most one owner at a time.
std::map<std::uint32_t, Capture>& Captures() {
    static std::map<std::uint32_t, Capture> captures;
    return captures;
}

// Skips logical ancestors that are not UIElements, such as a flyout, and returns the nearest one
// that is, or null at the top.
UIElement* ParentElement(UIElement& element) {
    for (DependencyObject* node = element.LogicalParent(); node; node = node->LogicalParent())
        if (auto* parent = dynamic_cast<UIElement*>(node))
            return parent;
    return nullptr;
}

} // namespace

UIElement::UIElement() = default;
UIElement::~UIElement() = default;

rt::com_ptr<FlyoutBase> UIElement::ContextFlyout() {
    return ValueAs<rt::com_ptr<FlyoutBase>>(*this, ContextFlyoutProperty());
}

void UIElement::ContextFlyout(const rt::com_ptr<FlyoutBase>& value) {
    SetValueAs(*this, ContextFlyoutProperty(), value);
}

void UIElement::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    // The context flyout is the only logical child this level reports.
    if (auto flyout = ContextFlyout())
        visit(*flyout);
}

void UIElement::OnPropertyValueChanged(const DependencyProperty& property,
                                       const rt::com_ptr<rt::IInspectable>& oldValue,
                                       const rt::com_ptr<rt::IInspectable>& newValue) {
    // Matches the property by identity of its registered object; the old flyout is released before
    // the new one is adopted.
    if (&property == ContextFlyoutProperty().get()) {
        if (auto old = rt::unbox_value_or<rt::com_ptr<FlyoutBase>>(oldValue, nullptr))
            ReleaseChild(old.get());
        if (auto flyout = rt::unbox_value_or<rt::com_ptr<FlyoutBase>>(newValue, nullptr))
            AdoptChild(flyout.get());
    }
}

void UIElement::ProtectedCursor(const rt::com_ptr<InputCursor>& cursor) {
    cursor_ = cursor;
    // Unlike IsRenderingSuspended, there is no equality check, so the presenter hears about every
    // assignment, even of the same cursor.
    NotifyPresenter([&](Presenter& p) { p.OnCursorChanged(*this); });
}

void UIElement::IsRenderingSuspended(bool value) {
    // Returning early keeps the presenter from being told about a change that did not happen.
    if (renderingSuspended_ == value)
        return;
    renderingSuspended_ = value;
    NotifyPresenter([&](Presenter& p) { p.OnRenderingSuspendedChanged(*this); });
}

void UIElement::RaiseRouted(rt::event<RoutedEventHandler>& event) {
    auto sender = Sender();
    event(sender, rt::make_self<RoutedEventArgs>(sender));
}

void UIElement::OnEnteredLiveTree() {
    RaiseRouted(loaded_);
}

void UIElement::OnLeftLiveTree() {
    // An element that leaves the tree loses the pointers it holds, and hears so.
    std::vector<rt::com_ptr<Pointer>> lost;
    auto& captures = Captures();
    // Erases entries this element owns and entries whose owner is gone, and keeps the rest; lost
    // pointers are collected first so no handler runs while the map is being iterated.
    for (auto it = captures.begin(); it != captures.end();) {
        auto owner = it->second.owner.get();
        if (owner.get() == this)
            lost.push_back(it->second.pointer);
        it = (!owner || owner.get() == this) ? captures.erase(it) : std::next(it);
    }
    // Every CaptureLost call and Unloaded go through one FirstFailure, and Rethrow is called only
    // after the last of them.
    FirstFailure failure;
    for (const auto& pointer : lost)
        failure.Run([&] {
            OnPointerEvent(PointerEventKind::CaptureLost,
                           rt::make_self<PointerRoutedEventArgs>(pointer, xaml::Point{}));
        });
    failure.Run([&] { RaiseRouted(unloaded_); });
    failure.Rethrow();
}

bool UIElement::CapturePointer(const rt::com_ptr<Pointer>& pointer) {
    // Refuses a null pointer, a pointer not in contact, and an element outside the live tree.
    if (!pointer || !pointer->IsInContact() || !IsLive())
        return false;
    auto& captures = Captures();
    // Checking count first keeps operator[] from inserting an empty entry; previous is also null
    // when the old owner has gone.
    auto previous = captures.count(pointer->PointerId())
                        ? captures[pointer->PointerId()].owner.get()
                        : rt::com_ptr<UIElement>();
    if (previous.get() == this)
        return true;
    // The entry is replaced before the old owner hears CaptureLost, so HasPointerCapture already
    // returns false for it inside that handler.
    captures[pointer->PointerId()] = Capture{rt::weak_ref<UIElement>(get_strong()), pointer};
    if (previous)
        previous->OnPointerEvent(PointerEventKind::CaptureLost,
                                 rt::make_self<PointerRoutedEventArgs>(pointer, xaml::Point{}));
    return true;
}

void UIElement::ReleasePointerCapture(const rt::com_ptr<Pointer>& pointer) {
    // Only the holder can release; for any other element this is a no-op.
    if (!pointer || !HasPointerCapture(*pointer))
        return;
    // Erased before notifying, so the CaptureLost handler already sees no capture.
    Captures().erase(pointer->PointerId());
    OnPointerEvent(PointerEventKind::CaptureLost,
                   rt::make_self<PointerRoutedEventArgs>(pointer, xaml::Point{}));
}

bool UIElement::HasPointerCapture(const Pointer& pointer) const {
    auto& captures = Captures();
    auto found = captures.find(pointer.PointerId());
    // Also false when the recorded owner has gone.
    return found != captures.end() && found->second.owner.get().get() == this;
}

rt::com_ptr<UIElement> UIElement::PointerCaptureOwner(std::uint32_t pointerId) {
    auto& captures = Captures();
    auto found = captures.find(pointerId);
    return found == captures.end() ? nullptr : found->second.owner.get();
}

// The base element ignores pointer events.
void UIElement::OnPointerEvent(PointerEventKind, const rt::com_ptr<PointerRoutedEventArgs>&) {}

void UIElement::DeliverPointerEvent(UIElement* hit, PointerEventKind kind,
                                    const rt::com_ptr<PointerRoutedEventArgs>& args) {
    const auto pointer = args->Pointer();
    // Contact is updated before any handler runs, so CapturePointer inside a Pressed handler
    // succeeds and inside a Released one is refused.
    if (kind == PointerEventKind::Pressed)
        pointer->IsInContact(true);
    else if (kind == PointerEventKind::Released || kind == PointerEventKind::Canceled)
        pointer->IsInContact(false);
    // When nothing holds capture and hit is null, no element is called, but the contact and
    // release steps still run.
    rt::com_ptr<UIElement> target = PointerCaptureOwner(pointer->PointerId());
    if (!target && hit)
        target = hit->get_strong();
    // Each element is held strongly while its handler runs; the walk stops as soon as any handler
    // sets Handled.
    for (rt::com_ptr<UIElement> element = target; element && !args->Handled();) {
        element->OnPointerEvent(kind, args);
        UIElement* parent = ParentElement(*element);
        element = parent ? parent->get_strong() : nullptr;
    }
    // A released or cancelled pointer is let go by whoever still holds it.
    if (kind == PointerEventKind::Released || kind == PointerEventKind::Canceled)
        if (auto owner = PointerCaptureOwner(pointer->PointerId()))
            owner->ReleasePointerCapture(pointer);
}

void UIElement::RaiseTapped(const rt::com_ptr<TappedRoutedEventArgs>& args) {
    // The original source is set only when missing, so it stays the element where the tap began.
    if (!args->OriginalSource())
        args->OriginalSource(Sender());
    for (rt::com_ptr<UIElement> element = get_strong(); element && !args->Handled();) {
        element->tapped_(element->Sender(), args);
        UIElement* parent = ParentElement(*element);
        element = parent ? parent->get_strong() : nullptr;
    }
    // Called on this element only, whether or not a handler marked the tap handled.
    OnTapDelivered(args);
}

void UIElement::UpdateLayout() {
    LayoutTreeOf(*this);
    NotifyPresenter([&](Presenter& p) { p.OnLayoutRequested(*this); });
}

// Window coordinates minus the element's offset: a pointer at (150,80) relative to an element at
// (100,50) gives (50,30); a null relativeTo keeps window coordinates.
rt::com_ptr<PointerPoint> PointerRoutedEventArgs::GetCurrentPoint(UIElement* relativeTo) const {
    xaml::Point position = position_;
    if (relativeTo) {
        position.X -= relativeTo->WindowOffset().X;
        position.Y -= relativeTo->WindowOffset().Y;
    }
    return rt::make_self<PointerPoint>(pointer_->PointerId(), position, pointer_->IsInContact());
}

} // namespace xaml
