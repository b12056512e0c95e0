// The element model as a markup loader sees it, in constant tables with one
// row per type, per enumeration and per plain member (a member that is no
// dependency property); the dependency properties have their own table
// (property_rows.inc). Each type, enumeration and member is described once,
// here; lookup by name, the IXamlType and IXamlMember objects, activation by
// class name and the control library's metadata provider are all driven from
// these rows (metadata_lookup.h).
#pragma once

#include "xaml/enumeration_text.h"

#include "rt/rt.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace xaml::metadata {

using Object = rt::com_ptr<rt::IInspectable>;

// Where a type belongs.
enum TypeFlags : std::uint8_t {
    // The framework's own: a markup loader knows it without asking anyone.
    kFramework = 0x0,
    // The control library's: its metadata provider answers it
    // ("Microsoft.UI.Xaml.XamlTypeInfo.XamlControlsXamlMetaDataProvider").
    kLibrary = 0x1,
};

// A new instance made with the class's default construction.
using Activator = Object (*)();
// The boxed value of attribute text; none for text that does not fit the type.
using TextConverter = std::optional<Object> (*)(std::u16string_view text);
// Appends an item to a collection of the type.
using ItemAdder = void (*)(const Object& collection, const Object& item);
// Inserts an entry into a dictionary of the type.
using EntryAdder = void (*)(const Object& dictionary, const Object& key, const Object& value);

struct TypeRow {
    std::u16string_view fullName;
    // Full name of the base type; empty for none.
    std::u16string_view baseName;
    std::uint8_t flags;
    // Null when the type is not made from markup.
    Activator activate;
    // Short name of the member that takes the element's children; empty for none.
    std::u16string_view contentProperty;
    // Value types: how attribute text becomes a value. Null for the others.
    TextConverter fromText;
    ItemAdder addToVector;
    EntryAdder addToMap;
};

// How an enumeration's value is boxed (as the enumeration, not as Int32).
using EnumBoxer = Object (*)(std::int32_t value);

// Enumerators of one enumeration at most.
inline constexpr std::size_t kMaxEnumerators = 8;

struct EnumerationRow {
    std::u16string_view fullName;
    std::uint8_t flags;
    EnumBoxer box;
    std::array<Enumerator, kMaxEnumerators> enumerators;
    std::size_t count;

    constexpr std::span<const Enumerator> Enumerators() const {
        return {enumerators.data(), count};
    }
};

// The row of enumeration E (named as its boxes are, rt::type_name<E>).
template <typename E>
constexpr EnumerationRow Enumeration(std::uint8_t flags, std::initializer_list<Enumerator> values) {
    EnumerationRow row{rt::type_name<E>::value,
                       flags,
                       [](std::int32_t value) { return rt::box_value(static_cast<E>(value)); },
                       {},
                       values.size()};
    std::size_t at = 0;
    for (const Enumerator& value : values)
        row.enumerators.at(at++) = value;
    return row;
}

// Reads a member of an instance; throws E_NOINTERFACE when the instance is not
// of the owner type.
using MemberGetter = Object (*)(const Object& instance);
using MemberSetter = void (*)(const Object& instance, const Object& value);

// A member that is not a dependency property (a child collection, a value the
// class computes, a window's content).
struct MemberRow {
    std::u16string_view ownerName;
    std::u16string_view name;
    // Full name of the member's value type.
    std::u16string_view typeName;
    MemberGetter get;
    // Null for a read-only member.
    MemberSetter set;
};

// The child collection types, by item type (the type table's collection rows
// and the member table's collection members).
inline constexpr std::u16string_view kObjectCollection =
    u"Windows.Foundation.Collections.IVector`1<Object>";
inline constexpr std::u16string_view kUIElementCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.UIElement>";
inline constexpr std::u16string_view kColumnDefinitionCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.ColumnDefinition>";
inline constexpr std::u16string_view kRowDefinitionCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.RowDefinition>";
inline constexpr std::u16string_view kMenuFlyoutItemCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase>";
inline constexpr std::u16string_view kMenuBarItemCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuBarItem>";
inline constexpr std::u16string_view kTreeViewNodeCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.TreeViewNode>";
inline constexpr std::u16string_view kSetterCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Setter>";
inline constexpr std::u16string_view kResourceDictionaryCollection =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.ResourceDictionary>";

// True when no two rows are the same by `same` (the tables check themselves
// with it when they are compiled).
template <typename Rows, typename Same> constexpr bool AllDistinct(const Rows& rows, Same same) {
    for (std::size_t i = 0; i < std::size(rows); ++i)
        for (std::size_t j = i + 1; j < std::size(rows); ++j)
            if (same(rows[i], rows[j]))
                return false;
    return true;
}

// The tables (metadata_type_table.cpp, metadata_enumeration_table.cpp,
// metadata_member_table.cpp).
std::span<const TypeRow> TypeRows();
std::span<const EnumerationRow> EnumerationRows();
std::span<const MemberRow> MemberRows();

} // namespace xaml::metadata
