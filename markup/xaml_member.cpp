/*
 * Implements the member object's answers. Name and flags are copied from the table row at
 * construction. Type questions are resolved by full name through the shared type-information
 * provider each time they are asked. Value reads and writes go to the row's getter and setter.
 */
#include "markup/xaml_member.h"

#include "markup/type_info_provider.h"

namespace markup {

XamlMember::XamlMember(std::shared_ptr<XamlTypeInfoProvider> provider, const MemberInfo& row,
                       rt::hstring typeName, rt::hstring targetTypeName)
    : getter_(row.getter), setter_(row.setter), isAttachable_(row.isAttachable),
      isDependencyProperty_(row.isDependencyProperty), isReadOnly_(row.isReadOnly),
      name_(std::u16string_view(row.shortName)), targetTypeName_(std::move(targetTypeName)),
      typeName_(std::move(typeName)), provider_(std::move(provider)) {}

rt::com_ptr<xaml::IXamlType> XamlMember::TargetType() {
    // An empty name means the row named no target type, so the provider is not asked.
    if (targetTypeName_.empty())
        return nullptr;
    return provider_->GetXamlTypeByName(targetTypeName_);
}

rt::com_ptr<xaml::IXamlType> XamlMember::Type() {
    return provider_->GetXamlTypeByName(typeName_);
}

Object XamlMember::GetValue(const Object& instance) {
    return getter_(instance);
}

void XamlMember::SetValue(const Object& instance, const Object& value) {
    if (!setter_)
        throw rt::hresult_error(rt::E_NOTIMPL, name_ + u" is read-only.");
    setter_(instance, value);
}

} // namespace markup
