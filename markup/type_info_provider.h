// `XamlTypeInfoProvider`: turns a type's full name into an IXamlType and a member's long name
// (owner's full name, ".", member name) into an IXamlMember, built from the constant tables of
// type_info.h. Types are cached weakly (the same object while someone holds it, a new one
// afterwards), members strongly; names the tables do not describe fully are asked of the
// control library's metadata provider. Its owners hold the shared pointer Create returns; the
// type and member objects it makes hold the provider through a pointer of their own, which does
// not count as an owner.
#pragma once

#include "markup/type_info.h"

#include "xaml/metadata.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

// Every entry point locks what it uses for the whole call: the types lock (recursive, since
// building a type looks up its base and boxed types) or the members lock. Building a member
// takes no types lock.
class XamlTypeInfoProvider : public std::enable_shared_from_this<XamlTypeInfoProvider> {
  public:
    // A new provider, held by its owners through the pointer returned and its copies. When the
    // last of them goes, the provider lets go of its cached members (a cached member holds its
    // provider, which would otherwise keep itself and the cache alive for good) and caches none
    // from then on; it ends once nothing it made is held any longer either.
    static std::shared_ptr<XamlTypeInfoProvider> Create();

    // For IXamlMetadataProvider::GetXamlType by type: the type of that name, or another
    // provider's constructible answer where the tables hold a return-type stub. Null (with
    // success) when nobody knows it.
    rt::com_ptr<xaml::IXamlType> GetXamlTypeByType(const xaml::TypeName& type);
    // The type of that full name from the cache, the tables or another provider; null when
    // nobody knows it (misses are not cached).
    rt::com_ptr<xaml::IXamlType> GetXamlTypeByName(std::u16string_view name);
    // The member of that long name, made once and cached while the provider has an owner;
    // null for none (and made anew each time once the owners are gone).
    rt::com_ptr<xaml::IXamlMember> GetMemberByLongName(std::u16string_view longName);

    // The row of a full type name: searched only among the rows of the name's length; none
    // for names of 88 units or more and for the empty name.
    static const TypeInfo* GetTypeInfo(std::u16string_view name);
    // The member row of a long name: the short name after the last "." among the rows of the
    // type named before it; none when there is no such type or member.
    static const MemberInfo* GetMemberInfo(std::u16string_view longName);

  private:
    class Owners;

    XamlTypeInfoProvider() = default;

    // Lets go of the cached members and caches none from here on (when the last owner goes).
    void ReleaseMembers() noexcept;

    rt::com_ptr<xaml::IXamlType> CreateXamlType(std::u16string_view name);
    rt::com_ptr<xaml::IXamlMember> CreateXamlMember(std::u16string_view longName);
    const std::vector<rt::com_ptr<xaml::IXamlMetadataProvider>>& OtherProviders();
    rt::com_ptr<xaml::IXamlType> CheckOtherMetadataProvidersForName(std::u16string_view name);
    rt::com_ptr<xaml::IXamlType> CheckOtherMetadataProvidersForType(const xaml::TypeName& type);

    std::recursive_mutex typesLock_;
    std::recursive_mutex membersLock_;
    std::map<std::u16string, rt::weak_ref<xaml::IXamlType>, std::less<>> typeCache_;
    std::map<std::u16string, rt::com_ptr<xaml::IXamlMember>, std::less<>> memberCache_;
    std::vector<rt::com_ptr<xaml::IXamlMetadataProvider>> otherProviders_;
    bool cachesMembers_ = true;
};

} // namespace markup
