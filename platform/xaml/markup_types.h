// Type and member resolution for the markup loader. Element names in the
// default presentation namespace and in "using:" namespaces become full type
// names; the framework's own types are answered directly, every other type
// through the application's metadata provider (or, when the application has
// none, the control library's). Members are looked up along the base types,
// and a type that a provider only names (a system type) is completed from the
// framework's own description of it.
#pragma once

#include "xaml/dependency_object.h"
#include "xaml/markup_document.h"
#include "xaml/metadata.h"

#include <string>
#include <string_view>
#include <vector>

namespace xaml::markup {

inline constexpr std::u16string_view kPresentationNamespace =
    u"http://schemas.microsoft.com/winfx/2006/xaml/presentation";
inline constexpr std::u16string_view kXamlNamespace =
    u"http://schemas.microsoft.com/winfx/2006/xaml";
inline constexpr std::u16string_view kCompatibilityNamespace =
    u"http://schemas.openxmlformats.org/markup-compatibility/2006";

using Object = rt::com_ptr<rt::IInspectable>;
using TypeRef = rt::com_ptr<IXamlType>;
using MemberRef = rt::com_ptr<IXamlMember>;

class TypeResolver {
  public:
    // Asks the current application's metadata provider, else the control
    // library's.
    TypeResolver();
    explicit TypeResolver(rt::com_ptr<IXamlMetadataProvider> provider)
        : provider_(std::move(provider)) {}

    // The type an element or attribute-owner name stands for at `node`
    // ("Grid", "local:Resizer"); fails at the node when it is unknown.
    TypeRef Resolve(const pugi::xml_node& node, std::string_view qualifiedName);
    // A type by its full name (framework first, then the provider), or null.
    TypeRef ByFullName(std::u16string_view fullName);

    // The member of that name on the type or one of its bases, or null.
    MemberRef FindMember(const TypeRef& type, std::u16string_view name);
    // The content property of the type or of its nearest base that has one.
    MemberRef ContentProperty(const TypeRef& type);
    // The dependency property of that name registered on the type or a base.
    DependencyPropertyRef FindProperty(const TypeRef& type, std::u16string_view name);

    bool IsCollection(const TypeRef& type);
    bool IsDictionary(const TypeRef& type);
    // The full name, or empty for null.
    static std::u16string FullName(const TypeRef& type);
    // A value of the type made from text; throws hresult_error when the text
    // does not convert or the type is not made from text. A null type (a member
    // whose type nobody describes) takes the text as a string.
    Object FromString(const TypeRef& type, std::u16string_view text);

    // The type itself when it answers its questions, else the framework's
    // description of the same name (null when there is none).
    TypeRef Usable(const TypeRef& type);

  private:
    TypeRef BaseOf(const TypeRef& type);
    TypeRef InNamespace(std::u16string_view xmlNamespace, std::u16string_view local);

    rt::com_ptr<IXamlMetadataProvider> provider_;
};

} // namespace xaml::markup
