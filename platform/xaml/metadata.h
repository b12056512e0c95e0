// Type metadata for markup: what a markup loader asks about a type or member it
// knows only by name. A metadata provider answers a type name with an
// IXamlType (how to make an instance, its base, members, content property, how
// text becomes a value of it, how children are added to it); an IXamlType
// answers a member name with an IXamlMember (its type and accessors).
//
// Methods report failure by throwing rt::hresult_error; an operation a type
// does not support fails with E_NOTIMPL.
#pragma once

#include "xaml/dependency_property.h"

#include "rt/rt.h"

#include <vector>

namespace xaml {

struct IXamlType;

struct IXamlMember : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Microsoft.UI.Xaml.Markup.IXamlMember");
    static constexpr std::u16string_view interface_name = u"Microsoft.UI.Xaml.Markup.IXamlMember";

    virtual bool IsAttachable() = 0;
    virtual bool IsDependencyProperty() = 0;
    virtual bool IsReadOnly() = 0;
    virtual rt::hstring Name() = 0;
    // The type an attachable member attaches to, or null.
    virtual rt::com_ptr<IXamlType> TargetType() = 0;
    // The member's value type.
    virtual rt::com_ptr<IXamlType> Type() = 0;
    virtual rt::com_ptr<rt::IInspectable>
    GetValue(const rt::com_ptr<rt::IInspectable>& instance) = 0;
    virtual void SetValue(const rt::com_ptr<rt::IInspectable>& instance,
                          const rt::com_ptr<rt::IInspectable>& value) = 0;

  protected:
    ~IXamlMember() = default;
};

struct IXamlType : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Microsoft.UI.Xaml.Markup.IXamlType");
    static constexpr std::u16string_view interface_name = u"Microsoft.UI.Xaml.Markup.IXamlType";

    virtual rt::com_ptr<IXamlType> BaseType() = 0;
    // The member that receives an element's children in markup, or null.
    virtual rt::com_ptr<IXamlMember> ContentProperty() = 0;
    virtual rt::hstring FullName() = 0;
    virtual bool IsArray() = 0;
    virtual bool IsCollection() = 0;
    virtual bool IsConstructible() = 0;
    virtual bool IsDictionary() = 0;
    virtual bool IsMarkupExtension() = 0;
    virtual bool IsBindable() = 0;
    virtual rt::com_ptr<IXamlType> ItemType() = 0;
    virtual rt::com_ptr<IXamlType> KeyType() = 0;
    virtual rt::com_ptr<IXamlType> BoxedType() = 0;
    virtual TypeName UnderlyingType() = 0;
    virtual rt::com_ptr<rt::IInspectable> ActivateInstance() = 0;
    virtual rt::com_ptr<rt::IInspectable> CreateFromString(const rt::hstring& value) = 0;
    // The type's own member of that name (not its base types'), or null.
    virtual rt::com_ptr<IXamlMember> GetMember(const rt::hstring& name) = 0;
    virtual void AddToVector(const rt::com_ptr<rt::IInspectable>& instance,
                             const rt::com_ptr<rt::IInspectable>& value) = 0;
    virtual void AddToMap(const rt::com_ptr<rt::IInspectable>& instance,
                          const rt::com_ptr<rt::IInspectable>& key,
                          const rt::com_ptr<rt::IInspectable>& value) = 0;
    virtual void RunInitializer() = 0;

  protected:
    ~IXamlType() = default;
};

// One mapping of an XML namespace to a type namespace.
struct XmlnsDefinition {
    rt::hstring XmlNamespace;
    rt::hstring Namespace;
};

struct IXamlMetadataProvider : rt::IInspectable {
    static constexpr rt::guid iid =
        rt::guid_from_name("Microsoft.UI.Xaml.Markup.IXamlMetadataProvider");
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Markup.IXamlMetadataProvider";

    // The type, or null (with success) when the provider does not know it.
    virtual rt::com_ptr<IXamlType> GetXamlType(const TypeName& type) = 0;
    virtual rt::com_ptr<IXamlType> GetXamlType(const rt::hstring& fullName) = 0;
    virtual std::vector<XmlnsDefinition> GetXmlnsDefinitions() = 0;

  protected:
    ~IXamlMetadataProvider() = default;
};

// The runtime class name of the control library's metadata provider.
inline constexpr std::u16string_view kControlsMetadataProviderClass =
    u"Microsoft.UI.Xaml.XamlTypeInfo.XamlControlsXamlMetaDataProvider";

// Registers the control library's metadata provider as an activatable class
// (idempotent). InstallMarkupLoader does this too.
void RegisterControlsMetadataProvider();

} // namespace xaml
