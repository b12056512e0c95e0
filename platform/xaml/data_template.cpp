/*
 * Makes template element trees and stores the per-root objects that compiled bindings use.
 * MakeTree runs the factory supplied by the loader and marks each new root as a name-scope root;
 * the static helpers put objects on an element and read them back through attached properties, and
 * switch the element's rendering suspension on or off.
 */
#include "xaml/data_template.h"

namespace xaml {

rt::com_ptr<UIElement> FrameworkTemplate::MakeTree() {
    if (!factory_)
        return nullptr;
    auto root = factory_();
    // Each copy's root becomes its own name scope, so names inside one realised tree stay apart
    // from the host's names and from other copies.
    if (root)
        root->IsNameScopeRoot(true);
    return root;
}

void DataTemplate::SetExtensionInstance(const rt::com_ptr<FrameworkElement>& element,
                                        const rt::com_ptr<IDataTemplateExtension>& value) {
    SetAttachedObject(element.get(), ExtensionInstanceProperty(), value);
}

rt::com_ptr<IDataTemplateExtension>
DataTemplate::GetExtensionInstance(const rt::com_ptr<FrameworkElement>& element) {
    return GetAttachedObject<IDataTemplateExtension>(element.get(), ExtensionInstanceProperty());
}

void XamlBindingHelper::SetDataTemplateComponent(const rt::com_ptr<DependencyObject>& element,
                                                 const rt::com_ptr<IDataTemplateComponent>& value) {
    SetAttachedObject(element.get(), DataTemplateComponentProperty(), value);
}

rt::com_ptr<IDataTemplateComponent>
XamlBindingHelper::GetDataTemplateComponent(const rt::com_ptr<DependencyObject>& element) {
    // A null element yields null without reaching the attached-property lookup.
    if (!element)
        return nullptr;
    return GetAttachedObject<IDataTemplateComponent>(element.get(),
                                                     DataTemplateComponentProperty());
}

void XamlBindingHelper::SuspendRendering(const rt::com_ptr<UIElement>& element) {
    // Null elements are ignored by both rendering helpers.
    if (element)
        element->IsRenderingSuspended(true);
}

void XamlBindingHelper::ResumeRendering(const rt::com_ptr<UIElement>& element) {
    if (element)
        element->IsRenderingSuspended(false);
}

} // namespace xaml
