/*
 * Builds a type object from one type-table row and answers the markup runtime from the row's
 * functions. Those functions also serve as capability flags: a missing activator, converter or add
 * function makes the matching Is question false and the matching action throw E_NOTIMPL. After
 * construction, the provider fills a short-name to long-name member map. Member lookups then
 * resolve the long name through that shared provider. Enumerators are stored as boxed Int32
 * values, and the shared enumeration-text parser reads them.
 */
#include "markup/xaml_user_type.h"

#include "markup/type_info_provider.h"

#include "xaml/enumeration_text.h"

namespace markup {
namespace {

// Table strings may be null; a null pointer gives an empty hstring, which ContentProperty then
// reads as having no content property.
rt::hstring TableText(const char16_t* text) {
    return text ? rt::hstring(std::u16string_view(text)) : rt::hstring();
}

// The message is the type's full name, a space, then the reason, e.g. "Ns.Panel is no
// collection.".
[[noreturn]] void NotSupported(const rt::hstring& type, std::u16string_view what) {
    throw rt::hresult_error(rt::E_NOTIMPL, type + u" " + rt::hstring(what));
}

} // namespace

XamlUserType::XamlUserType(std::shared_ptr<XamlTypeInfoProvider> provider, const TypeInfo& row,
                           rt::com_ptr<xaml::IXamlType> baseType)
    : activator_(row.activator), collectionAdd_(row.collectionAdd), mapAdd_(row.mapAdd),
      fromStringConverter_(row.fromStringConverter), kind_(row.kindofType),
      provider_(std::move(provider)), baseType_(std::move(baseType)),
      contentPropertyName_(TableText(row.contentPropertyName)), fullName_(TableText(row.typeName)),
      isMarkupExtension_(row.flags & TypeInfoFlags::IsMarkupExtension),
      isBindable_(row.flags & TypeInfoFlags::IsBindable),
      isReturnTypeStub_(row.flags & TypeInfoFlags::IsReturnTypeStub),
      isLocalType_(row.flags & TypeInfoFlags::IsLocalType) {}

rt::com_ptr<xaml::IXamlMember> XamlUserType::ContentProperty() {
    if (contentPropertyName_.empty())
        return nullptr;
    return provider_->GetMemberByLongName(contentPropertyName_);
}

Object XamlUserType::ActivateInstance() {
    if (!activator_)
        NotSupported(fullName_, u"is not made from markup.");
    return activator_();
}

Object XamlUserType::CreateFromString(const rt::hstring& text) {
    // Once a boxed type has been set, it takes precedence over this row's own converter.
    if (boxedType_)
        return boxedType_->CreateFromString(text);
    if (!fromStringConverter_)
        NotSupported(fullName_, u"is not made from text.");
    return fromStringConverter_(*this, text);
}

rt::com_ptr<xaml::IXamlMember> XamlUserType::GetMember(const rt::hstring& name) {
    const auto found = memberNames_.find(name.view());
    if (found == memberNames_.end())
        return nullptr;
    return provider_->GetMemberByLongName(found->second);
}

void XamlUserType::AddToVector(const Object& instance, const Object& value) {
    if (!collectionAdd_)
        NotSupported(fullName_, u"is no collection.");
    collectionAdd_(instance, value);
}

void XamlUserType::AddToMap(const Object& instance, const Object& key, const Object& value) {
    if (!mapAdd_)
        NotSupported(fullName_, u"is no dictionary.");
    mapAdd_(instance, key, value);
}

void XamlUserType::AddMemberName(std::u16string_view shortName) {
    // For a type named Ns.Button and the short name Width, the stored long name is
    // Ns.Button.Width, which is the key the provider resolves.
    std::u16string longName = fullName_.str();
    longName += u'.';
    longName += shortName;
    memberNames_.insert_or_assign(std::u16string(shortName), std::move(longName));
}

void XamlUserType::AddEnumValue(std::u16string_view name, Object value) {
    enumValues_.insert_or_assign(std::u16string(name), std::move(value));
}

std::uint32_t XamlUserType::CreateEnumUIntFromString(std::u16string_view text) {
    const std::int32_t value =
        xaml::metadata::ParseEnumerationText(text, [this](std::u16string_view name) {
            const auto found = enumValues_.find(name);
            return found == enumValues_.end()
                       ? std::optional<std::int32_t>()
                       : std::optional<std::int32_t>(rt::unbox_value<std::int32_t>(found->second));
        });
    // A negative Int32 wraps to its unsigned bit pattern, e.g. -1 becomes 0xFFFFFFFF.
    return static_cast<std::uint32_t>(value);
}

} // namespace markup
