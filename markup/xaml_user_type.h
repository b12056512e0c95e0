// The type objects that the type-information provider hands to the markup runtime:
// `XamlUserType`, built from one row of the type table (its functions, base type, members and
// enumerators), and `XamlSystemBaseType`, which stands for a type the platform describes
// itself and knows only its name. `IXamlUserType` tells a user type's two extra flags.
#pragma once

#include "markup/type_info.h"

#include "xaml/metadata.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace markup {

class XamlTypeInfoProvider;

// The program's own interface of a user type (a plain COM interface, not listed by GetIids).
struct IXamlUserType : rt::IUnknown {
    static constexpr rt::guid iid{"63A5FDC1-874E-4D22-9BC7-A0E3488AD5B2"};
    virtual bool IsReturnTypeStub() = 0;
    virtual bool IsLocalType() = 0;

  protected:
    ~IXamlUserType() = default;
};

// Fields do not change once the provider has built the type; no lock is needed.
class XamlUserType final : public rt::implements<XamlUserType, xaml::IXamlType, IXamlUserType> {
  public:
    // Takes the row's functions, kind, flags and content property; members, enumerators and
    // the boxed type are added by the provider afterwards.
    XamlUserType(std::shared_ptr<XamlTypeInfoProvider> provider, const TypeInfo& row,
                 rt::com_ptr<xaml::IXamlType> baseType);

    // IXamlType
    rt::com_ptr<xaml::IXamlType> BaseType() override { return baseType_; }
    // The member named by the row's content property, or null.
    rt::com_ptr<xaml::IXamlMember> ContentProperty() override;
    rt::hstring FullName() override { return fullName_; }
    bool IsArray() override { return false; }
    bool IsCollection() override { return collectionAdd_ != nullptr; }
    bool IsConstructible() override { return activator_ != nullptr; }
    bool IsDictionary() override { return mapAdd_ != nullptr; }
    bool IsMarkupExtension() override { return isMarkupExtension_; }
    bool IsBindable() override { return isBindable_; }
    rt::com_ptr<xaml::IXamlType> ItemType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlType> KeyType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlType> BoxedType() override { return boxedType_; }
    xaml::TypeName UnderlyingType() override { return {fullName_, kind_}; }
    // The activator's new object; E_NOTIMPL for a type that is not constructible.
    Object ActivateInstance() override;
    // The boxed type's conversion, else the row's converter; E_NOTIMPL without either.
    Object CreateFromString(const rt::hstring& text) override;
    // This type's own member of that short name (not a base type's), or null.
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring& name) override;
    // The row's collection add / map add; E_NOTIMPL for a type without one.
    void AddToVector(const Object& instance, const Object& value) override;
    void AddToMap(const Object& instance, const Object& key, const Object& value) override;
    void RunInitializer() override {}

    // IXamlUserType
    bool IsReturnTypeStub() override { return isReturnTypeStub_; }
    bool IsLocalType() override { return isLocalType_; }

    // While the provider builds the type.
    void SetBoxedType(rt::com_ptr<xaml::IXamlType> boxedType) { boxedType_ = std::move(boxedType); }
    // Records shortName -> full name "." shortName (replacing an entry of that name).
    void AddMemberName(std::u16string_view shortName);
    // Records an enumerator with its boxed Int32 value (replacing an entry of that name).
    void AddEnumValue(std::u16string_view name, Object value);

    // The value of enumeration text: blanks around the text and its commas are cut off, the
    // text is split at the commas, and each part in order either names an enumerator (which
    // replaces the value so far) or is read as a decimal number that is OR-ed in. Fails with
    // E_INVALIDARG for a part that is neither and for a text without parts, with E_BOUNDS for
    // a number beyond Int32.
    std::uint32_t CreateEnumUIntFromString(std::u16string_view text);

  private:
    Activator activator_;
    CollectionAdd collectionAdd_;
    MapAdd mapAdd_;
    FromStringConverter fromStringConverter_;
    xaml::TypeKind kind_;
    std::shared_ptr<XamlTypeInfoProvider> provider_;
    rt::com_ptr<xaml::IXamlType> baseType_;
    rt::com_ptr<xaml::IXamlType> boxedType_;
    rt::hstring contentPropertyName_;
    rt::hstring fullName_;
    std::map<std::u16string, std::u16string, std::less<>> memberNames_;
    std::map<std::u16string, Object, std::less<>> enumValues_;
    bool isMarkupExtension_;
    bool isBindable_;
    bool isReturnTypeStub_;
    bool isLocalType_;
};

// A type that the platform describes: it answers its name and, as a primitive, its underlying
// type; every other question fails with E_NOTIMPL.
class XamlSystemBaseType final : public rt::implements<XamlSystemBaseType, xaml::IXamlType> {
  public:
    explicit XamlSystemBaseType(rt::hstring name) : name_(std::move(name)) {}

    rt::hstring FullName() override { return name_; }
    xaml::TypeName UnderlyingType() override { return {name_, xaml::TypeKind::Primitive}; }

    rt::com_ptr<xaml::IXamlType> BaseType() override { NotImplemented(); }
    rt::com_ptr<xaml::IXamlMember> ContentProperty() override { NotImplemented(); }
    bool IsArray() override { NotImplemented(); }
    bool IsCollection() override { NotImplemented(); }
    bool IsConstructible() override { NotImplemented(); }
    bool IsDictionary() override { NotImplemented(); }
    bool IsMarkupExtension() override { NotImplemented(); }
    bool IsBindable() override { NotImplemented(); }
    rt::com_ptr<xaml::IXamlType> ItemType() override { NotImplemented(); }
    rt::com_ptr<xaml::IXamlType> KeyType() override { NotImplemented(); }
    rt::com_ptr<xaml::IXamlType> BoxedType() override { NotImplemented(); }
    Object ActivateInstance() override { NotImplemented(); }
    Object CreateFromString(const rt::hstring&) override { NotImplemented(); }
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring&) override { NotImplemented(); }
    void AddToVector(const Object&, const Object&) override { NotImplemented(); }
    void AddToMap(const Object&, const Object&, const Object&) override { NotImplemented(); }
    void RunInitializer() override { NotImplemented(); }

  private:
    [[noreturn]] static void NotImplemented() { throw rt::hresult_not_implemented(); }

    rt::hstring name_;
};

} // namespace markup
