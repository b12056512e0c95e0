// Rows of a type table taken from the element model's own type registry
// (xaml/type_registry.h): the type's name, base, activator and content
// property, its collection properties as read-only members, and its values
// made from text the way the model reads attribute text.
#pragma once

#include "xaml/metadata_table.h"
#include "xaml/type_registry.h"

namespace xaml::metadata {

// The type of the model's child collections: items are appended to any of
// them (panel children, menu items, setters, definitions ...).
inline constexpr std::u16string_view kModelCollection =
    u"Windows.Foundation.Collections.IVector`1<Object>";

// The implementation object of class C behind an instance; E_NOINTERFACE when
// the instance is not a C.
template <typename C> C& Self(const Object& instance) {
    C* self = rt::get_self<C>(instance);
    if (!self)
        rt::throw_hresult(rt::E_NOINTERFACE);
    return *self;
}

// The row of a registered type.
TypeInfo ModelRow(const XamlTypeInfo& type);
// A row for a value type (a primitive, a structure or an enumeration) that the
// model reads from text.
TypeInfo ModelValueRow(std::u16string_view fullName);
// The row of the collection type above.
TypeInfo ModelCollectionRow();
// The row's instances are resource dictionaries: entries are inserted by key.
void AddDictionaryInsert(TypeInfo& row);

} // namespace xaml::metadata
