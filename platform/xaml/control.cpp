/*
 * Implements Control and ContentControl on top of DependencyObject's value store and logical tree.
 * A control applies its template once: the first ApplyTemplate call, normally from
 * OnEnteredLiveTree, applies the implicit style, loads the ControlTemplate's tree, adopts its root
 * as a logical child and then runs OnApplyTemplate. Pointer input arrives as one OnPointerEvent
 * call and goes to the matching overridable handler. ContentControl reparents its Content on every
 * effective change through ReparentPropertyChild, which also tells the presenter.
 */
#include "xaml/control.h"

#include "xaml/first_failure.h"
#include "xaml/presenter.h"
#include "xaml/style.h"

namespace xaml {

Control::Control() = default;
Control::~Control() = default;

rt::com_ptr<ControlTemplate> Control::Template() {
    return ValueAs<rt::com_ptr<ControlTemplate>>(*this, TemplateProperty());
}

void Control::Template(const rt::com_ptr<ControlTemplate>& value) {
    SetValueAs(*this, TemplateProperty(), value);
}

bool Control::ApplyTemplate() {
    // templateApplied_ is set only here and is never cleared in this code, so every later call
    // does nothing and returns false, even when the first call made a tree.
    if (templateApplied_)
        return false;
    // The flag is set before any work, so a call that re-enters ApplyTemplate from the style or
    // from OnApplyTemplate returns false at once.
    templateApplied_ = true;
    // An explicit Style applied itself when it was set; without one the style
    // keyed by the DefaultStyleKey (or the class name) gives the control its look.
    ApplyImplicitStyle();
    // With no Template, or when LoadContent yields null because the template has no factory, no
    // tree is made, but OnApplyTemplate still runs and false is returned.
    bool made = false;
    if (auto controlTemplate = Template()) {
        if (auto root = controlTemplate->LoadContent()) {
            templateRoot_ = root;
            // Adopting gives the root its parent link and inherited values, and makes it live when
            // this control is live.
            AdoptChild(root.get());
            made = true;
        }
    }
    // Runs after the root is adopted, so an override can already reach template parts through
    // GetTemplateChild.
    OnApplyTemplate();
    return made;
}

rt::com_ptr<DependencyObject> Control::GetTemplateChild(const rt::hstring& name) {
    if (!templateRoot_)
        return nullptr;
    // The search starts at the template root, which MakeTree marks as a name-scope root; no tree,
    // no match, or a found value that does not unbox as a DependencyObject all give null.
    return rt::unbox_value_or<rt::com_ptr<DependencyObject>>(FindNameInScope(*templateRoot_, name),
                                                             nullptr);
}

void Control::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    FrameworkElement::ForEachLogicalChild(visit);
    // Base children come first, then the template root, so live-state and inherited-value walks
    // also reach the template's elements.
    if (templateRoot_)
        visit(*templateRoot_);
}

rt::com_ptr<rt::IInspectable> Control::ImplicitStyleKey() {
    // A set DefaultStyleKey wins; a null one falls back to the base key.
    if (auto key = DefaultStyleKey())
        return key;
    return FrameworkElement::ImplicitStyleKey();
}

void Control::OnEnteredLiveTree() {
    // SetLive has already set isLive_ when this runs, so AdoptChild makes the template root live
    // at once; SetLive's later visit of that child then returns early.
    ApplyTemplate();
    FrameworkElement::OnEnteredLiveTree();
}

void Control::OnPointerEvent(PointerEventKind kind,
                             const rt::com_ptr<PointerRoutedEventArgs>& args) {
    // A kind that is not listed is ignored.
    switch (kind) {
    case PointerEventKind::Entered:
        OnPointerEntered(args);
        break;
    case PointerEventKind::Pressed:
        OnPointerPressed(args);
        break;
    case PointerEventKind::Moved:
        OnPointerMoved(args);
        break;
    case PointerEventKind::Released:
        OnPointerReleased(args);
        break;
    case PointerEventKind::Exited:
        OnPointerExited(args);
        break;
    case PointerEventKind::CaptureLost:
        OnPointerCaptureLost(args);
        break;
    case PointerEventKind::Canceled:
        OnPointerCanceled(args);
        break;
    case PointerEventKind::WheelChanged:
        OnPointerWheelChanged(args);
        break;
    }
}

void ReparentPropertyChild(DependencyObject& owner, const rt::com_ptr<rt::IInspectable>& oldValue,
                           const rt::com_ptr<rt::IInspectable>& newValue) {
    // Every step runs under failure.Run and Rethrow comes last, so a throwing release skips
    // neither the adopt nor the presenter notice.
    FirstFailure failure;
    if (auto* old = rt::get_self<DependencyObject>(oldValue))
        failure.Run([&] { owner.ReleaseChild(old); });
    if (auto* child = rt::get_self<DependencyObject>(newValue))
        failure.Run([&] { owner.AdoptChild(child); });
    NotifyPresenter([&](Presenter& p) { p.OnTreeChanged(owner); });
    failure.Rethrow();
}

void VisitPropertyChild(const rt::com_ptr<rt::IInspectable>& value,
                        const std::function<void(DependencyObject&)>& visit) {
    if (auto* child = rt::get_self<DependencyObject>(value))
        visit(*child);
}

rt::hstring ContentControl::ContentText() {
    // Anything that does not unbox as a string, null included, gives an empty string.
    return rt::unbox_value_or<rt::hstring>(Content(), rt::hstring());
}

void ContentControl::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    VisitPropertyChild(Content(), visit);
}

void ContentControl::OnPropertyValueChanged(const DependencyProperty& property,
                                            const rt::com_ptr<rt::IInspectable>& oldValue,
                                            const rt::com_ptr<rt::IInspectable>& newValue) {
    Control::OnPropertyValueChanged(property, oldValue, newValue);
    // Properties are compared by object identity.
    if (&property == ContentProperty().get())
        ReparentPropertyChild(*this, oldValue, newValue);
}

} // namespace xaml
