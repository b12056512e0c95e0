// Templates: a DataTemplate or ControlTemplate makes a fresh element tree each
// time it is used, through a factory that the markup loader supplies. Item
// templates with compiled bindings register a component on each realised root
// (IDataTemplateComponent, IDataTemplateExtension) that the list drives in
// phases; XamlBindingHelper holds a text back until its phase runs.
#pragma once

#include "xaml/framework_element.h"
#include "xaml/interface_macros.h"

#include <functional>

namespace xaml {

class ContainerContentChangingEventArgs;

// Makes one new element tree of a template.
using TemplateFactory = std::function<rt::com_ptr<UIElement>()>;

XAML_NAMED_INTERFACE(IFrameworkTemplate, "Microsoft.UI.Xaml.IFrameworkTemplate")

class FrameworkTemplate
    : public rt::composes<FrameworkTemplate, DependencyObject, IFrameworkTemplate> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.FrameworkTemplate";
    FrameworkTemplate() = default;
    explicit FrameworkTemplate(TemplateFactory factory) : factory_(std::move(factory)) {}
    void SetFactory(TemplateFactory factory) { factory_ = std::move(factory); }

  protected:
    // A new tree whose root is a name-scope root; null without a factory.
    rt::com_ptr<UIElement> MakeTree();

  private:
    TemplateFactory factory_;
};

struct IDataTemplateExtension : rt::IInspectable {
    static constexpr rt::guid iid{"D3E31AA3-E5CB-439A-8A4E-AD24243FD080"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.IDataTemplateExtension";
    virtual void ResetTemplate() = 0;
    virtual bool ProcessBinding(std::uint32_t phase) = 0;
    virtual std::int32_t
    ProcessBindings(const rt::com_ptr<ContainerContentChangingEventArgs>& args) = 0;

  protected:
    ~IDataTemplateExtension() = default;
};

struct IDataTemplateComponent : rt::IInspectable {
    static constexpr rt::guid iid{"9437B492-EFA4-4084-9050-BF39D433AC3E"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Markup.IDataTemplateComponent";
    // The list takes the realised tree away for reuse.
    virtual void Recycle() = 0;
    // Shows `item` in phase `phase`; sets `nextPhase` to the next phase wanted,
    // -1 when done.
    virtual void ProcessBindings(const rt::com_ptr<rt::IInspectable>& item, std::int32_t itemIndex,
                                 std::int32_t phase, std::int32_t& nextPhase) = 0;

  protected:
    ~IDataTemplateComponent() = default;
};

XAML_INTERFACE(IDataTemplate, "F6A46E6F-3FF3-4BFE-863B-A1770F74A3E7",
               "Microsoft.UI.Xaml.IDataTemplate")

class DataTemplate final : public rt::composes<DataTemplate, FrameworkTemplate, IDataTemplate> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.DataTemplate";
    DataTemplate() = default;
    explicit DataTemplate(TemplateFactory factory) : composes(std::move(factory)) {}

    // A fresh element tree of the template (null without a factory).
    rt::com_ptr<UIElement> LoadContent() { return MakeTree(); }

    static const DependencyPropertyRef& ExtensionInstanceProperty();
    static void SetExtensionInstance(const rt::com_ptr<FrameworkElement>& element,
                                     const rt::com_ptr<IDataTemplateExtension>& value);
    static rt::com_ptr<IDataTemplateExtension>
    GetExtensionInstance(const rt::com_ptr<FrameworkElement>& element);
};

XAML_NAMED_INTERFACE(IControlTemplate, "Microsoft.UI.Xaml.Controls.IControlTemplate")

class ControlTemplate final
    : public rt::composes<ControlTemplate, FrameworkTemplate, IControlTemplate> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ControlTemplate";
    ControlTemplate() = default;
    explicit ControlTemplate(TemplateFactory factory) : composes(std::move(factory)) {}
    const TypeName& TargetType() const { return targetType_; }
    void TargetType(TypeName value) { targetType_ = std::move(value); }
    // The control's visual tree (its template root).
    rt::com_ptr<UIElement> LoadContent() { return MakeTree(); }

  private:
    TypeName targetType_;
};

// Statics of the compiled bindings.
class XamlBindingHelper {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Markup.XamlBindingHelper";
    static const DependencyPropertyRef& DataTemplateComponentProperty();
    static void SetDataTemplateComponent(const rt::com_ptr<DependencyObject>& element,
                                         const rt::com_ptr<IDataTemplateComponent>& value);
    static rt::com_ptr<IDataTemplateComponent>
    GetDataTemplateComponent(const rt::com_ptr<DependencyObject>& element);
    // Holds an element's rendering back (a phased text not yet shown) / shows it.
    static void SuspendRendering(const rt::com_ptr<UIElement>& element);
    static void ResumeRendering(const rt::com_ptr<UIElement>& element);
};

} // namespace xaml
