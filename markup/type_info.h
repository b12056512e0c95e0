// The constant tables through which the markup runtime learns the program's types: the layout
// of a type row (`TypeInfo`), a member row (`MemberInfo`) and an enumerator row
// (`EnumValueInfo`), the functions a row carries, and the tables themselves: `TypeInfos` (59
// rows sorted by name length, then a sentinel), `TypeInfoLookup` (the first row of each name
// length), `EnumValues` and `MemberInfos`. The rows live in type_table.cpp and
// member_table.cpp; type_info_provider.h builds type and member objects from them.
#pragma once

#include "rt/rt.h"
#include "xaml/dependency_property.h"

#include <cstddef>
#include <cstdint>

namespace markup {

using Object = rt::com_ptr<rt::IInspectable>;

class XamlUserType;

// Bits of TypeInfo::flags; no row has more than one.
enum TypeInfoFlags : std::uint32_t {
    // A type of the program itself.
    IsLocalType = 0x1,
    // Answered with an object that knows only the type's name (XamlSystemBaseType).
    IsSystemType = 0x2,
    // In the table as the type of a member, not for creation from markup: another metadata
    // provider's constructible answer is preferred.
    IsReturnTypeStub = 0x4,
    IsBindable = 0x8,
    IsMarkupExtension = 0x10,
};

// A new instance made with the type's default construction.
using Activator = Object (*)();
// Appends an item to an instance that is a collection of the row's type.
using CollectionAdd = void (*)(const Object& instance, const Object& item);
// Inserts a pair into an instance that is a dictionary of the row's type.
using MapAdd = void (*)(const Object& instance, const Object& key, const Object& value);
// The boxed value of attribute text, parsed with the row's own type object.
using FromStringConverter = Object (*)(XamlUserType& type, const rt::hstring& text);

struct TypeInfo {
    const char16_t* typeName;
    // Long name (type name, ".", member name) of the member that takes an element's
    // children in markup; empty for none.
    const char16_t* contentPropertyName;
    Activator activator;
    CollectionAdd collectionAdd;
    MapAdd mapAdd;
    FromStringConverter fromStringConverter;
    std::int32_t baseTypeIndex;
    // The row's members are MemberInfos[firstMemberIndex, next row's firstMemberIndex).
    std::int32_t firstMemberIndex;
    // Its enumerators are EnumValues[firstEnumValueIndex, next row's firstEnumValueIndex).
    std::int32_t firstEnumValueIndex;
    xaml::TypeKind kindofType;
    std::uint32_t flags;
    std::int32_t boxedTypeIndex;
};

// Reads a member of an instance and returns its value as an object.
using MemberGetter = Object (*)(const Object& instance);
// Writes a value (an object of the member's type) into a member of an instance.
using MemberSetter = void (*)(const Object& instance, const Object& value);

struct MemberInfo {
    const char16_t* shortName;
    MemberGetter getter;
    // Null exactly on the read-only rows.
    MemberSetter setter;
    std::int32_t typeIndex;
    std::int32_t targetTypeIndex;
    bool isReadOnly;
    bool isDependencyProperty;
    bool isAttachable;
};

struct EnumValueInfo {
    const char16_t* name;
    std::int32_t value;
};

inline constexpr std::size_t kTypeCount = 59;
inline constexpr std::size_t kMemberCount = 104;
inline constexpr std::size_t kEnumValueCount = 24;
// Names of 88 UTF-16 units or more are in no row.
inline constexpr std::size_t kLookupCount = 89;
// The "no type" index of a base, boxed or target type.
inline constexpr std::int32_t kNoType = -1;

extern const TypeInfo TypeInfos[kTypeCount + 1];
extern const std::uint32_t TypeInfoLookup[kLookupCount];
extern const EnumValueInfo EnumValues[kEnumValueCount];
extern const MemberInfo MemberInfos[kMemberCount];

} // namespace markup
