/*
 * Turns markup element names into IXamlType objects and walks base types to find members, content
 * properties and dependency properties. Framework types come from metadata::FindXamlType with
 * Framework scope. Other types go to provider_, which is the current Application when it
 * implements IXamlMetadataProvider, else a new control-library provider. Usable replaces a type
 * that answers IsConstructible with E_NOTIMPL by the framework's description of the same full
 * name. Every base walk passes through Usable and stops after kMaxBaseDepth steps.
 */
#include "xaml/markup_types.h"

#include "xaml/application.h"
#include "xaml/metadata_controls.h"
#include "xaml/metadata_lookup.h"

namespace xaml::markup {
namespace {

// Type namespaces that the default presentation namespace covers, in the
// order a short name is tried.
constexpr std::u16string_view kPresentationTypeNamespaces[] = {
    u"Microsoft.UI.Xaml.Controls.",
    u"Microsoft.UI.Xaml.",
    u"Microsoft.UI.Xaml.Controls.Primitives.",
    u"Microsoft.UI.Xaml.Media.",
    u"Microsoft.UI.Xaml.Shapes.",
    u"Microsoft.UI.Xaml.Input.",
    u"Microsoft.UI.Xaml.Automation.",
};

// Types of the x: namespace that markup may use as elements.
struct XamlLanguageType {
    std::u16string_view local;
    std::u16string_view fullName;
};
// Only these six local names resolve under the x: namespace, and each maps to the framework type
// with the same full name.
constexpr XamlLanguageType kXamlLanguageTypes[] = {
    {u"String", u"String"}, {u"Boolean", u"Boolean"}, {u"Int32", u"Int32"},
    {u"Int64", u"Int64"},   {u"Double", u"Double"},   {u"Single", u"Single"},
};

// Bases are followed this far at most (a cycle in someone's tables ends here).
constexpr int kMaxBaseDepth = 64;

// The framework's own description of a type.
TypeRef FrameworkType(std::u16string_view fullName) {
    return metadata::FindXamlType(fullName, metadata::TypeScope::Framework);
}

bool IsNotImplemented(const rt::hresult_error& error) {
    return error.code() == rt::E_NOTIMPL;
}

// Application::Current() can give null, and an application need not be a provider; both cases fall
// through to a new control-library provider.
rt::com_ptr<IXamlMetadataProvider> ApplicationProvider() {
    if (rt::com_ptr<Application> application = Application::Current())
        if (auto provider = application.try_as<IXamlMetadataProvider>())
            return provider;
    return rt::make<metadata::XamlControlsXamlMetaDataProvider>();
}

} // namespace

TypeResolver::TypeResolver() : provider_(ApplicationProvider()) {}

TypeRef TypeResolver::ByFullName(std::u16string_view fullName) {
    if (fullName.empty())
        return nullptr;
    // Framework answers come first, so a provider cannot replace a framework type that has the
    // same full name.
    if (TypeRef type = FrameworkType(fullName))
        return type;
    return provider_ ? provider_->GetXamlType(rt::hstring(fullName)) : nullptr;
}

TypeRef TypeResolver::InNamespace(std::u16string_view xmlNamespace, std::u16string_view local) {
    if (xmlNamespace == kPresentationNamespace) {
        // All prefixes are tried against the framework before any against the provider. For
        // "Border", Microsoft.UI.Xaml.Controls.Border and then Microsoft.UI.Xaml.Border are
        // framework lookups, and only after all seven fail does the provider see any name.
        for (std::u16string_view prefix : kPresentationTypeNamespaces)
            if (TypeRef type = FrameworkType(std::u16string(prefix) + std::u16string(local)))
                return type;
        if (provider_)
            for (std::u16string_view prefix : kPresentationTypeNamespaces)
                if (TypeRef type = provider_->GetXamlType(
                        rt::hstring(std::u16string(prefix) + std::u16string(local))))
                    return type;
        return nullptr;
    }
    if (xmlNamespace == kXamlNamespace) {
        for (const XamlLanguageType& known : kXamlLanguageTypes)
            if (known.local == local)
                return FrameworkType(known.fullName);
        return nullptr;
    }
    constexpr std::u16string_view kUsing = u"using:";
    // For example, namespace "using:App.Views" with local name "Resizer" gives
    // "App.Views.Resizer", looked up framework first and then provider.
    if (xmlNamespace.starts_with(kUsing)) {
        std::u16string fullName(xmlNamespace.substr(kUsing.size()));
        fullName += u'.';
        fullName += local;
        return ByFullName(fullName);
    }
    // Any other namespace, including the compatibility namespace, resolves to no type.
    return nullptr;
}

TypeRef TypeResolver::Resolve(const pugi::xml_node& node, std::string_view qualifiedName) {
    const auto [prefix, local] = SplitQualifiedName(qualifiedName);
    const std::u16string xmlNamespace = NamespaceOf(node, prefix);
    // NamespaceOf gives empty text for a prefix with no declaration in scope at the node.
    if (xmlNamespace.empty())
        Fail(node, u"the prefix \"" + rt::hstring(Wide(prefix)) + u"\" of " +
                       rt::hstring(Wide(qualifiedName)) + u" is not declared");
    const std::u16string localName = Wide(local);
    if (TypeRef type = InNamespace(xmlNamespace, localName))
        return type;
    Fail(node, u"unknown type " + rt::hstring(Wide(qualifiedName)) + u" (namespace " +
                   rt::hstring(xmlNamespace) + u")");
}

TypeRef TypeResolver::Usable(const TypeRef& type) {
    if (!type)
        return nullptr;
    try {
        // The result is discarded; the call only probes whether the type answers at all. An error
        // other than E_NOTIMPL propagates to the caller.
        type->IsConstructible();
        return type;
    } catch (const rt::hresult_error& error) {
        if (!IsNotImplemented(error))
            throw;
    }
    // Null when the framework has no type of that name, which also ends any base walk that reaches
    // it.
    return FrameworkType(type->FullName());
}

TypeRef TypeResolver::BaseOf(const TypeRef& type) {
    const TypeRef usable = Usable(type);
    return usable ? usable->BaseType() : nullptr;
}

MemberRef TypeResolver::FindMember(const TypeRef& type, std::u16string_view name) {
    const rt::hstring memberName(name);
    TypeRef current = type;
    // Each step asks only the type's own members and then moves to its base. A type that is not
    // usable has no base here, so the walk ends; the depth cap ends a cycle of base names after 64
    // steps.
    for (int depth = 0; current && depth < kMaxBaseDepth; ++depth) {
        if (const TypeRef usable = Usable(current))
            if (MemberRef member = usable->GetMember(memberName))
                return member;
        current = BaseOf(current);
    }
    return nullptr;
}

MemberRef TypeResolver::ContentProperty(const TypeRef& type) {
    TypeRef current = type;
    for (int depth = 0; current && depth < kMaxBaseDepth; ++depth) {
        if (const TypeRef usable = Usable(current))
            if (MemberRef member = usable->ContentProperty())
                return member;
        current = BaseOf(current);
    }
    return nullptr;
}

DependencyPropertyRef TypeResolver::FindProperty(const TypeRef& type, std::u16string_view name) {
    TypeRef current = type;
    for (int depth = 0; current && depth < kMaxBaseDepth; ++depth) {
        // Properties are found by the raw type's full name without going through Usable; only the
        // step to the base uses Usable.
        if (DependencyPropertyRef property = DependencyProperty::Find(current->FullName(), name))
            return property;
        current = BaseOf(current);
    }
    return nullptr;
}

bool TypeResolver::IsCollection(const TypeRef& type) {
    const TypeRef usable = Usable(type);
    return usable && usable->IsCollection();
}

bool TypeResolver::IsDictionary(const TypeRef& type) {
    const TypeRef usable = Usable(type);
    return usable && usable->IsDictionary();
}

std::u16string TypeResolver::FullName(const TypeRef& type) {
    return type ? type->FullName().str() : std::u16string();
}

Object TypeResolver::FromString(const TypeRef& type, std::u16string_view text) {
    // With no type, the text is kept as a boxed string.
    if (!type)
        return rt::box_value(rt::hstring(text));
    try {
        // A conversion error other than E_NOTIMPL, such as E_INVALIDARG for bad text, propagates
        // unchanged.
        return type->CreateFromString(rt::hstring(text));
    } catch (const rt::hresult_error& error) {
        if (!IsNotImplemented(error))
            throw;
    }
    // A provider type that cannot convert text borrows the framework's conversion for the same
    // name. When neither can convert, the call fails with E_NOTIMPL naming the type.
    if (const TypeRef framework = FrameworkType(type->FullName()))
        return framework->CreateFromString(rt::hstring(text));
    rt::throw_hresult(rt::E_NOTIMPL, type->FullName() + u" is not made from text");
}

} // namespace xaml::markup
