/*
 * Resolves type full names and member long names into metadata objects for the markup runtime,
 * built from the constant tables and cached. A type name goes through the weak type cache and then
 * CreateXamlType, which reads the row, builds base types by re-entering the name lookup, and fills
 * in member names and enumerators. A name with no row, or whose row is a non-local return-type
 * stub, is also asked of the other metadata providers, and their answer wins when it is
 * constructible. Member long names go through GetMemberInfo and a strong cache, which
 * ReleaseMembers empties and switches off when the Owners object that Create makes is destroyed.
 * Type work runs under the recursive types lock and member work under the members lock.
 */
#include "markup/type_info_provider.h"

#include "markup/xaml_member.h"
#include "markup/xaml_user_type.h"

namespace markup {
namespace {

// The text of a table name.
std::u16string_view NameOf(const char16_t* tableText) {
    // A null table entry reads as the empty view, so comparing it with any non-empty name finds no
    // match.
    return tableText ? std::u16string_view(tableText) : std::u16string_view();
}

// The name of the row at `index`, or empty for kNoType.
rt::hstring RowName(std::int32_t index) {
    // kNoType gives the empty hstring, which GetXamlTypeByName answers with null before any
    // lookup, so a row with no base or boxed type yields a null one.
    return index == kNoType ? rt::hstring() : rt::hstring(NameOf(TypeInfos[index].typeName));
}

// The characters of a name up to its first NUL.
std::u16string_view UpToNul(std::u16string_view name) {
    // When there is no NUL, find returns npos and substr keeps the whole name.
    return name.substr(0, name.find(u'\0'));
}

// Whether a type came from the tables as a stub for another provider to complete.
bool IsForeignStub(const rt::com_ptr<xaml::IXamlType>& type) {
    const auto user = type.try_as<IXamlUserType>();
    // A stub that is also a local type is kept; only a non-local stub sends the caller on to the
    // other providers.
    return user && user->IsReturnTypeStub() && !user->IsLocalType();
}

// Asks each provider in order: the first constructible answer, else the last answer, else null.
template <typename Ask>
rt::com_ptr<xaml::IXamlType>
FirstConstructible(const std::vector<rt::com_ptr<xaml::IXamlMetadataProvider>>& providers,
                   Ask ask) {
    // For providers [A, B], where A answers a type that is not constructible and B answers null,
    // the loop ends with lastFound holding A's type and returns it.
    rt::com_ptr<xaml::IXamlType> lastFound;
    for (const auto& provider : providers) {
        rt::com_ptr<xaml::IXamlType> type = ask(*provider);
        if (type && type->IsConstructible())
            return type;
        if (type)
            lastFound = std::move(type);
    }
    return lastFound;
}

} // namespace

// What the owners' pointers share: the provider itself, released from its member cache when the
// last owner's pointer goes.
class XamlTypeInfoProvider::Owners {
  public:
    explicit Owners(std::shared_ptr<XamlTypeInfoProvider> provider)
        : provider_(std::move(provider)) {}
    // The member cache is emptied first and then this reference is dropped; the provider itself
    // ends only once the objects it made, which hold shared_from_this pointers, have let go too.
    ~Owners() { provider_->ReleaseMembers(); }
    Owners(const Owners&) = delete;
    Owners& operator=(const Owners&) = delete;

    XamlTypeInfoProvider* Provider() const noexcept { return provider_.get(); }

  private:
    std::shared_ptr<XamlTypeInfoProvider> provider_;
};

std::shared_ptr<XamlTypeInfoProvider> XamlTypeInfoProvider::Create() {
    auto owners = std::make_shared<const Owners>(
        std::shared_ptr<XamlTypeInfoProvider>(new XamlTypeInfoProvider()));
    // The owners' pointers share the count of `owners`, not the provider's own, which is what
    // the objects the provider makes hold (shared_from_this).
    XamlTypeInfoProvider* const provider = owners->Provider();
    // Aliasing constructor: the pointer aims at the provider but counts owners, so the last copy
    // going runs ~Owners even while cached members still hold the provider.
    return std::shared_ptr<XamlTypeInfoProvider>(std::move(owners), provider);
}

rt::com_ptr<xaml::IXamlType> XamlTypeInfoProvider::GetXamlTypeByType(const xaml::TypeName& type) {
    rt::com_ptr<xaml::IXamlType> found = GetXamlTypeByName(type.Name);
    // The by-name result stays unless it is missing or a foreign stub; the other providers' answer
    // to the whole TypeName replaces it only when constructible or when nothing was found.
    if (!found || IsForeignStub(found)) {
        rt::com_ptr<xaml::IXamlType> other = CheckOtherMetadataProvidersForType(type);
        if (other && (other->IsConstructible() || !found))
            found = std::move(other);
    }
    return found;
}

rt::com_ptr<xaml::IXamlType> XamlTypeInfoProvider::GetXamlTypeByName(std::u16string_view name) {
    if (name.empty())
        return nullptr;
    // Held for the whole call, including CreateXamlType's lookups of base types that re-enter this
    // method on the same thread, which is why the mutex is recursive.
    std::lock_guard lock(typesLock_);
    // A hit whose weak reference has expired falls through, so the type is built again and the new
    // entry overwrites the stale one.
    if (auto cached = typeCache_.find(UpToNul(name)); cached != typeCache_.end())
        if (rt::com_ptr<xaml::IXamlType> live = cached->second.get())
            return live;

    rt::com_ptr<xaml::IXamlType> found = CreateXamlType(name);
    if (!found || IsForeignStub(found)) {
        rt::com_ptr<xaml::IXamlType> other = CheckOtherMetadataProvidersForName(name);
        if (other && (other->IsConstructible() || !found))
            found = std::move(other);
    }
    // The key is the found type's FullName, which may come from another provider. A null result is
    // not cached, so an unknown name is looked up afresh on each call.
    if (found)
        typeCache_.insert_or_assign(found->FullName().str(), rt::weak_ref<xaml::IXamlType>(found));
    return found;
}

rt::com_ptr<xaml::IXamlMember>
XamlTypeInfoProvider::GetMemberByLongName(std::u16string_view longName) {
    if (longName.empty())
        return nullptr;
    std::lock_guard lock(membersLock_);
    // After ReleaseMembers the cache stays empty, so every call from then on builds a new member.
    if (auto cached = memberCache_.find(longName); cached != memberCache_.end())
        return cached->second;
    rt::com_ptr<xaml::IXamlMember> member = CreateXamlMember(longName);
    if (member && cachesMembers_)
        memberCache_.insert_or_assign(std::u16string(longName), member);
    return member;
}

void XamlTypeInfoProvider::ReleaseMembers() noexcept {
    std::map<std::u16string, rt::com_ptr<xaml::IXamlMember>, std::less<>> released;
    {
        std::lock_guard lock(membersLock_);
        // The swap leaves the map empty at once, and with cachesMembers_ false, later lookups skip
        // insertion.
        released.swap(memberCache_);
        cachesMembers_ = false;
    }
    // The members (and the provider references they hold) go here, outside the lock.
}

const TypeInfo* XamlTypeInfoProvider::GetTypeInfo(std::u16string_view name) {
    const std::size_t length = name.size();
    // Names of 88 units or more have no row; the check also keeps TypeInfoLookup[length + 1]
    // within its 89 entries.
    if (length >= kLookupCount - 1)
        return nullptr;
    const std::u16string_view wanted = UpToNul(name);
    // For "Int32" (length 5) the range runs from TypeInfoLookup[5] = 0 to TypeInfoLookup[6] = 2,
    // so rows 0 and 1 (Int32, Int64) are compared; the empty name gets the empty range [0, 0).
    for (std::uint32_t row = TypeInfoLookup[length]; row < TypeInfoLookup[length + 1]; ++row)
        if (NameOf(TypeInfos[row].typeName) == wanted)
            return &TypeInfos[row];
    return nullptr;
}

const MemberInfo* XamlTypeInfoProvider::GetMemberInfo(std::u16string_view longName) {
    const std::size_t dot = longName.rfind(u'.');
    // A name with no dot, or one ending in a dot, has no member.
    if (dot == std::u16string_view::npos || dot + 1 == longName.size())
        return nullptr;
    // For "Microsoft.UI.Xaml.Controls.MenuBar.Items", the last dot splits off "Items" and the type
    // is row 23, whose members run from 28 up to row 24's first index 29, which is just row 28.
    const TypeInfo* type = GetTypeInfo(longName.substr(0, dot));
    if (!type)
        return nullptr;
    const std::u16string_view shortName = longName.substr(dot + 1);
    // type + 1 is the next table row; after the last real row it is the sentinel, whose first
    // index is kMemberCount.
    for (std::int32_t row = type->firstMemberIndex; row < (type + 1)->firstMemberIndex; ++row)
        if (NameOf(MemberInfos[row].shortName) == shortName)
            return &MemberInfos[row];
    return nullptr;
}

rt::com_ptr<xaml::IXamlType> XamlTypeInfoProvider::CreateXamlType(std::u16string_view name) {
    const TypeInfo* row = GetTypeInfo(name);
    if (!row)
        return nullptr;
    // System rows carry no functions or members; the object made here knows only the name.
    if (row->flags & IsSystemType)
        return rt::make<XamlSystemBaseType>(rt::hstring(name));

    // Re-enters GetXamlTypeByName under typesLock_, so a whole base chain is built in one call:
    // row 16 asks for System.Enum (row 7), which asks for System.ValueType (row 8), which asks for
    // Object, a system row.
    rt::com_ptr<xaml::IXamlType> baseType = GetXamlTypeByName(RowName(row->baseTypeIndex));
    auto type = rt::make_self<XamlUserType>(shared_from_this(), *row, std::move(baseType));
    type->SetBoxedType(GetXamlTypeByName(RowName(row->boxedTypeIndex)));
    for (std::int32_t member = row->firstMemberIndex; member < (row + 1)->firstMemberIndex;
         ++member)
        type->AddMemberName(NameOf(MemberInfos[member].shortName));
    // For row 16 the enumerators are EnumValues[0, 2): Horizontal as 0 and Vertical as 1, each
    // boxed as Int32.
    for (std::int32_t value = row->firstEnumValueIndex; value < (row + 1)->firstEnumValueIndex;
         ++value)
        type->AddEnumValue(NameOf(EnumValues[value].name),
                           rt::PropertyValue::CreateInt32(EnumValues[value].value));
    return type.as<xaml::IXamlType>();
}

rt::com_ptr<xaml::IXamlMember>
XamlTypeInfoProvider::CreateXamlMember(std::u16string_view longName) {
    const MemberInfo* row = GetMemberInfo(longName);
    if (!row)
        return nullptr;
    // The member object gets the provider and the names of its type and target type; kNoType gives
    // an empty name.
    return rt::make<XamlMember>(shared_from_this(), *row, RowName(row->typeIndex),
                                RowName(row->targetTypeIndex));
}

const std::vector<rt::com_ptr<xaml::IXamlMetadataProvider>>&
XamlTypeInfoProvider::OtherProviders() {
    std::lock_guard lock(typesLock_);
    // Filled only while empty and with exactly one provider, so the registration and activation
    // happen once per provider object.
    if (otherProviders_.empty()) {
        // Registered by the platform with its markup loader; registering again does nothing.
        xaml::RegisterControlsMetadataProvider();
        otherProviders_.push_back(
            rt::ActivateInstance(rt::hstring(xaml::kControlsMetadataProviderClass))
                .as<xaml::IXamlMetadataProvider>());
    }
    return otherProviders_;
}

rt::com_ptr<xaml::IXamlType>
XamlTypeInfoProvider::CheckOtherMetadataProvidersForName(std::u16string_view name) {
    // Held across OtherProviders and every provider call, so the vector read through the returned
    // reference is used under the same recursive lock that fills it.
    std::lock_guard lock(typesLock_);
    const rt::hstring fullName(name);
    return FirstConstructible(OtherProviders(), [&](xaml::IXamlMetadataProvider& provider) {
        return provider.GetXamlType(fullName);
    });
}

rt::com_ptr<xaml::IXamlType>
XamlTypeInfoProvider::CheckOtherMetadataProvidersForType(const xaml::TypeName& type) {
    std::lock_guard lock(typesLock_);
    return FirstConstructible(OtherProviders(), [&](xaml::IXamlMetadataProvider& provider) {
        return provider.GetXamlType(type);
    });
}

} // namespace markup
