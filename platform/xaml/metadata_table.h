// Type metadata described by tables: a TypeTable holds one TypeInfo per type
// (name, base, activator, members with accessors, content property,
// enumeration values, converters, collection and dictionary adds) and hands out
// IXamlType and IXamlMember objects built from them. The framework's own
// elements and the control library's provider are such tables.
#pragma once

#include "xaml/dependency_object.h"
#include "xaml/metadata.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace xaml::metadata {

using Object = rt::com_ptr<rt::IInspectable>;
using MemberGetter = std::function<Object(const Object& instance)>;
using MemberSetter = std::function<void(const Object& instance, const Object& value)>;

struct MemberInfo {
    std::u16string name;
    // Full name of the member's value type.
    std::u16string typeName;
    MemberGetter get;
    // Null for a read-only member.
    MemberSetter set;
    bool isDependencyProperty = false;
    bool isAttachable = false;
};

struct TypeInfo {
    std::u16string fullName;
    // Full name of the base type; empty for none.
    std::u16string baseName;
    TypeKind kind = TypeKind::Metadata;
    // Makes a new instance; null when the type is not made from markup.
    std::function<Object()> activate;
    // Short name of the member that receives children; empty for none.
    std::u16string contentProperty;
    std::vector<MemberInfo> members;
    // Enumerations: the values by name, and how a value is boxed.
    std::vector<std::pair<std::u16string, std::int32_t>> enumValues;
    std::function<Object(std::int32_t)> boxEnum;
    // Other types made from text (numbers, lengths, colours, brushes).
    std::function<Object(std::u16string_view)> fromString;
    std::function<void(const Object& instance, const Object& item)> addToVector;
    std::function<void(const Object& instance, const Object& key, const Object& value)> addToMap;
};

// A table of types. Tables live for the whole process (types refer to theirs
// by plain pointer); a table may fall back on another for the names of base
// and member types that it does not hold itself.
class TypeTable {
  public:
    explicit TypeTable(const TypeTable* fallback = nullptr) : m_fallback(fallback) {}
    TypeTable(const TypeTable&) = delete;
    TypeTable& operator=(const TypeTable&) = delete;

    void Add(TypeInfo info);
    // The row of a type of this table, or null.
    const TypeInfo* Info(std::u16string_view fullName) const;
    // The type of this table (then of the fallback), or null. The same object
    // is answered for the same name.
    rt::com_ptr<IXamlType> Find(std::u16string_view fullName) const;
    // Every type name of this table, in the order added.
    std::vector<std::u16string> Names() const;

  private:
    const TypeTable* m_fallback;
    std::vector<std::unique_ptr<TypeInfo>> m_rows;
    std::map<std::u16string, TypeInfo*, std::less<>> m_byName;
    mutable std::recursive_mutex m_mutex;
    mutable std::map<std::u16string, rt::com_ptr<IXamlType>, std::less<>> m_types;
};

// A member of a dependency property: reads and writes it on any
// DependencyObject (attachable members on any object, not only the owner).
MemberInfo DependencyPropertyMember(const DependencyPropertyRef& property);

// The members of every dependency property registered on `ownerType`.
std::vector<MemberInfo> DependencyPropertyMembers(std::u16string_view ownerType);

// The DependencyObject behind an instance; E_NOINTERFACE when it is none.
DependencyObject& AsDependencyObject(const Object& instance);

// The text without leading and trailing white space (blanks, tabs, line ends).
std::u16string_view TrimSpace(std::u16string_view text);

// Reads an enumeration text: one or more names or decimal numbers separated
// by commas; a name replaces what came before, numbers are OR-ed in. Throws
// E_INVALIDARG for a text without a value or with a part that is neither.
std::int32_t ParseEnumText(const TypeInfo& type, std::u16string_view text);

} // namespace xaml::metadata
