/*
 * Implements element lookups, styling and layout by walking the logical tree. Resource and theme
 * lookup climb LogicalParent from this element and fall back to the current Application. Styles
 * are applied and removed as the Style property changes, and the implicit style is applied when
 * the element enters the live tree. The implicitStyle_ and implicitStyleLooked_ fields are shared
 * between these steps. Arrange removes the margin from the slot, applies explicit sizes and
 * recurses through the logical children. Name lookup stops at nested name-scope roots.
 */
#include "xaml/framework_element.h"

#include "xaml/application.h"
#include "xaml/layout.h"
#include "xaml/style.h"
#include "xaml/window.h"

#include <algorithm>

namespace xaml {

FrameworkElement::FrameworkElement() = default;
FrameworkElement::~FrameworkElement() = default;

// Style is kept as a dependency property, so every change passes through OnPropertyValueChanged,
// which removes the old style and applies the new one.
rt::com_ptr<xaml::Style> FrameworkElement::Style() {
    return ValueAs<rt::com_ptr<xaml::Style>>(*this, StyleProperty());
}

void FrameworkElement::Style(const rt::com_ptr<xaml::Style>& value) {
    SetValueAs(*this, StyleProperty(), value);
}

// The dictionary is made on first call; FindResource reads resources_ directly so a lookup never
// creates empty dictionaries on ancestors.
rt::com_ptr<ResourceDictionary> FrameworkElement::Resources() {
    if (!resources_)
        resources_ = rt::make_self<ResourceDictionary>();
    return resources_;
}

void FrameworkElement::Resources(const rt::com_ptr<ResourceDictionary>& value) {
    resources_ = value;
}

rt::com_ptr<rt::IInspectable>
FrameworkElement::FindResource(const rt::com_ptr<rt::IInspectable>& key) {
    // Nearer dictionaries shadow farther ones: with a key in both the parent and the application,
    // the parent's value is returned. Nodes that are not FrameworkElements are climbed through but
    // not searched.
    for (DependencyObject* node = this; node; node = node->LogicalParent()) {
        auto* element = dynamic_cast<FrameworkElement*>(node);
        if (element && element->resources_)
            if (auto found = element->resources_->TryLookup(key))
                return found;
    }
    // The application's TryLookup result is returned as is, so a miss there is null too.
    if (auto application = Application::Current())
        if (auto resources = application->Resources())
            return resources->TryLookup(key);
    return nullptr;
}

ElementTheme FrameworkElement::ActualTheme() {
    // The first element, self included, whose RequestedTheme is not Default decides. For example,
    // self Default and parent Dark gives Dark.
    for (DependencyObject* node = this; node; node = node->LogicalParent())
        if (auto* element = dynamic_cast<FrameworkElement*>(node))
            if (element->RequestedTheme() != ElementTheme::Default)
                return element->RequestedTheme();
    // Without any requested theme, the result is Dark only for an application theme of Dark;
    // otherwise it is Light, including when there is no application.
    auto application = Application::Current();
    return application && application->RequestedTheme() == ApplicationTheme::Dark
               ? ElementTheme::Dark
               : ElementTheme::Light;
}

void FrameworkElement::SetActualSize(double width, double height) {
    actualWidth_ = width;
    actualHeight_ = height;
}

void FrameworkElement::OnPropertyValueChanged(const DependencyProperty& property,
                                              const rt::com_ptr<rt::IInspectable>& oldValue,
                                              const rt::com_ptr<rt::IInspectable>& newValue) {
    UIElement::OnPropertyValueChanged(property, oldValue, newValue);
    // A style applies to any element as soon as it is set, below local values;
    // an explicit style takes the place of the implicit one.
    if (&property == StyleProperty().get()) {
        // The old explicit style's values are removed first, so the new style applies against the
        // element's unstyled state.
        if (auto* old = rt::get_self<xaml::Style>(oldValue))
            old->RemoveFrom(*this);
        if (auto* style = rt::get_self<xaml::Style>(newValue)) {
            // An explicit style displaces the implicit one; the exchange also clears
            // implicitStyle_ so it is not removed twice.
            if (auto implicitStyle = std::exchange(implicitStyle_, nullptr))
                implicitStyle->RemoveFrom(*this);
            style->ApplyTo(*this);
        } else {
            // Clearing Style re-arms the once-only implicit lookup; off the live tree,
            // OnEnteredLiveTree runs it later.
            implicitStyleLooked_ = false;
            if (IsLive())
                ApplyImplicitStyle();
        }
    }
    if (&property == DataContextProperty().get()) {
        rt::com_ptr<FrameworkElement> self = get_strong();
        // Handlers get the element as a strong reference, plus the new value.
        dataContextChanged_(self, rt::make_self<DataContextChangedEventArgs>(newValue));
    }
}

rt::com_ptr<rt::IInspectable> FrameworkElement::ImplicitStyleKey() {
    // The key is the element's class name, boxed; subclasses may override it.
    return rt::box_value(class_name());
}

void FrameworkElement::ApplyImplicitStyle() {
    // The exchange marks the lookup as done even when an explicit Style causes the early return.
    // Only a later clearing of Style resets the flag.
    if (std::exchange(implicitStyleLooked_, true) || Style())
        return;
    if (auto key = ImplicitStyleKey())
        implicitStyle_ = rt::unbox_value_or<rt::com_ptr<xaml::Style>>(FindResource(key), nullptr);
    if (implicitStyle_)
        implicitStyle_->ApplyTo(*this);
}

void FrameworkElement::OnEnteredLiveTree() {
    // The implicit style is in place before the base class handles entering the live tree.
    ApplyImplicitStyle();
    UIElement::OnEnteredLiveTree();
}

void FrameworkElement::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    UIElement::ForEachLogicalChild(visit);
}

Size FrameworkElement::MeasureOverride(Size) {
    // The default measure asks for no space.
    return Size{};
}
Size FrameworkElement::ArrangeOverride(Size finalSize) {
    // The default arrange takes the whole slot offered.
    return finalSize;
}

void FrameworkElement::Arrange(double x, double y, double width, double height) {
    // A collapsed element keeps the slot's position but gets a 0 by 0 size, with no margin
    // applied.
    if (Visibility() == Visibility::Collapsed) {
        width = 0;
        height = 0;
    } else {
        // The margin stays outside the element: its slot shrinks by it.
        const Thickness margin = Margin();
        // Example: a slot of (0, 0, 100, 50) with a margin of 10 on each side becomes (10, 10, 80,
        // 30). A margin wider than the slot clamps the size to 0.
        x += margin.Left;
        y += margin.Top;
        width = std::max(0.0, width - margin.Left - margin.Right);
        height = std::max(0.0, height - margin.Top - margin.Bottom);
        // NaN means no explicit size. A set Width replaces the slot width even when it is larger,
        // with no clamping.
        if (!std::isnan(Width()))
            width = Width();
        if (!std::isnan(Height()))
            height = Height();
    }
    const Size arranged =
        ArrangeOverride(Size{static_cast<float>(width), static_cast<float>(height)});
    // The actual size is ArrangeOverride's result, not the slot.
    SetActualSize(arranged.Width, arranged.Height);
    WindowOffset(Point{static_cast<float>(x), static_cast<float>(y)});
    // Children share the element's origin and get its arranged size.
    ArrangeChildren(x, y, arranged.Width, arranged.Height);
}

void FrameworkElement::ArrangeChildren(double x, double y, double width, double height) {
    ForEachLogicalChild([&](DependencyObject& child) {
        // Children that are not FrameworkElements are not arranged.
        if (auto* element = dynamic_cast<FrameworkElement*>(&child))
            element->Arrange(x, y, width, height);
    });
}

rt::com_ptr<rt::IInspectable> FindNameInScope(DependencyObject& scopeRoot,
                                              const rt::hstring& name) {
    // An empty name returns null without searching, so an unnamed element is never matched.
    if (name.empty())
        return nullptr;
    rt::com_ptr<rt::IInspectable> found;
    // The search is held in a std::function so the lambda can call itself; once found is set,
    // every remaining call returns at once.
    std::function<void(DependencyObject&, bool)> search = [&](DependencyObject& node, bool isRoot) {
        if (found)
            return;
        // The name is checked before the scope test below, so a nested scope's root can be found
        // by its own name, but its descendants cannot.
        if (auto* element = dynamic_cast<FrameworkElement*>(&node))
            if (element->Name() == name) {
                found = node.AsInspectable();
                return;
            }
        if (!isRoot && node.IsNameScopeRoot())
            return;
        node.ForEachLogicalChild([&](DependencyObject& child) { search(child, /*isRoot=*/false); });
    };
    search(scopeRoot, /*isRoot=*/true);
    return found;
}

rt::com_ptr<rt::IInspectable> FrameworkElement::FindName(const rt::hstring& name) {
    DependencyObject* scope = this;
    // Climbs to the nearest name-scope root, or else to the tree's root.
    while (!scope->IsNameScopeRoot() && scope->LogicalParent())
        scope = scope->LogicalParent();
    return FindNameInScope(*scope, name);
}

void LayoutTreeOf(UIElement& element) {
    DependencyObject* root = &element;
    // Lays out the whole tree from its topmost logical ancestor. If that ancestor is not a
    // FrameworkElement, nothing is done.
    while (root->LogicalParent())
        root = root->LogicalParent();
    auto* rootElement = dynamic_cast<FrameworkElement*>(root);
    if (!rootElement)
        return;
    // Without a host window, the root's last actual size is reused; a root never arranged gives 0
    // by 0.
    double width = rootElement->ActualWidth();
    double height = rootElement->ActualHeight();
    if (Window* window = root->HostWindow()) {
        width = window->ClientSize().Width;
        height = window->ClientSize().Height;
    }
    rootElement->Arrange(0, 0, width, height);
}

} // namespace xaml
