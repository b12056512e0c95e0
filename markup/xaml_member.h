// `XamlMember`: the member object that the type-information provider hands to the markup
// runtime for one row of the member table: its name, flags and type names, and the row's
// getter and setter as the member's value read and write.
#pragma once

#include "markup/type_info.h"

#include "xaml/metadata.h"

#include <memory>

namespace markup {

class XamlTypeInfoProvider;

// Fields do not change once built; no lock is needed.
class XamlMember final : public rt::implements<XamlMember, xaml::IXamlMember> {
  public:
    // Takes the row's accessors and flags; `typeName` and `targetTypeName` are the full names
    // of the rows its type indices name (empty for none).
    XamlMember(std::shared_ptr<XamlTypeInfoProvider> provider, const MemberInfo& row,
               rt::hstring typeName, rt::hstring targetTypeName);

    bool IsAttachable() override { return isAttachable_; }
    bool IsDependencyProperty() override { return isDependencyProperty_; }
    bool IsReadOnly() override { return isReadOnly_; }
    rt::hstring Name() override { return name_; }
    // Resolved through the provider when asked; null for a member without a target type.
    rt::com_ptr<xaml::IXamlType> TargetType() override;
    rt::com_ptr<xaml::IXamlType> Type() override;
    // The getter's result.
    Object GetValue(const Object& instance) override;
    // Calls the setter; E_NOTIMPL for a read-only member, which changes nothing.
    void SetValue(const Object& instance, const Object& value) override;

  private:
    MemberGetter getter_;
    MemberSetter setter_;
    bool isAttachable_;
    bool isDependencyProperty_;
    bool isReadOnly_;
    rt::hstring name_;
    rt::hstring targetTypeName_;
    rt::hstring typeName_;
    std::shared_ptr<XamlTypeInfoProvider> provider_;
};

} // namespace markup
