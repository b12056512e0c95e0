/*
 * Serves TypeInfo rows as IXamlType and IXamlMember objects. TypeTable owns the rows behind stable
 * pointers, indexes them by full name, caches one TableType per name, and hands unknown names to
 * its fallback table. A TableType answers from its row by reference and resolves its base, content
 * property and members through the table, so the table must outlive every object it hands out.
 * Each member lookup builds a new TableMember holding a copy of a MemberInfo, taken either from
 * the row's members or from a dependency property registered on the type.
 */
#include "xaml/metadata_table.h"

#include <charconv>
#include <string>

namespace xaml::metadata {
namespace {

// Every name returned through the IXaml interfaces is converted here from the row's UTF-16 view to
// an hstring.
rt::hstring Text(std::u16string_view text) {
    return rt::hstring(text);
}

// Holds its MemberInfo by value, so a member built on the fly from a dependency property stays
// valid. The table reference is used only to resolve the member's type name.
class TableMember final : public rt::implements<TableMember, IXamlMember, rt::no_module_lock> {
  public:
    TableMember(const TypeTable& table, MemberInfo info)
        : m_table(table), m_info(std::move(info)) {}

    bool IsAttachable() override { return m_info.isAttachable; }
    bool IsDependencyProperty() override { return m_info.isDependencyProperty; }
    // A member is read-only exactly when its row has no setter, which is how the collection
    // members and computed members appear to a loader.
    bool IsReadOnly() override { return !m_info.set; }
    rt::hstring Name() override { return Text(m_info.name); }
    rt::com_ptr<IXamlType> TargetType() override { return nullptr; }
    // Resolved by name at each call, through the table's cache and then its fallback. A type name
    // that neither knows yields null.
    rt::com_ptr<IXamlType> Type() override { return m_table.Find(m_info.typeName); }
    Object GetValue(const Object& instance) override {
        // A null instance is rejected with E_INVALIDARG before the row's getter runs.
        if (!instance)
            rt::throw_hresult(rt::E_INVALIDARG);
        return m_info.get(instance);
    }
    void SetValue(const Object& instance, const Object& value) override {
        if (!instance)
            rt::throw_hresult(rt::E_INVALIDARG);
        // Checked before the call, so a read-only member fails with E_ILLEGAL_METHOD_CALL and its
        // own name instead of calling an empty setter.
        if (!m_info.set)
            rt::throw_hresult(rt::E_ILLEGAL_METHOD_CALL,
                              u"The member " + Text(m_info.name) + u" is read-only.");
        m_info.set(instance, value);
    }

  private:
    const TypeTable& m_table;
    const MemberInfo m_info;
};

class TableType final : public rt::implements<TableType, IXamlType, rt::no_module_lock> {
  public:
    // m_info refers to the table's own row, which does not move because the table holds rows by
    // unique_ptr. The type therefore sees the row's members and callbacks without copying them.
    TableType(const TypeTable& table, const TypeInfo& info) : m_table(table), m_info(info) {}

    // An empty base name means no base. Any other name goes through the table, so a base kept in
    // the fallback table is still found.
    rt::com_ptr<IXamlType> BaseType() override {
        return m_info.baseName.empty() ? nullptr : m_table.Find(m_info.baseName);
    }
    // The content property is looked up by its short name, like any other member, so it may name a
    // table member or a dependency property.
    rt::com_ptr<IXamlMember> ContentProperty() override {
        return m_info.contentProperty.empty() ? nullptr : Member(m_info.contentProperty);
    }
    rt::hstring FullName() override { return Text(m_info.fullName); }
    bool IsArray() override { return false; }
    // Collection, constructible and dictionary are each derived from whether the row carries that
    // callback, so a row gains a capability only by setting it.
    bool IsCollection() override { return static_cast<bool>(m_info.addToVector); }
    bool IsConstructible() override { return static_cast<bool>(m_info.activate); }
    bool IsDictionary() override { return static_cast<bool>(m_info.addToMap); }
    bool IsMarkupExtension() override { return false; }
    bool IsBindable() override { return false; }
    rt::com_ptr<IXamlType> ItemType() override { return nullptr; }
    rt::com_ptr<IXamlType> KeyType() override { return nullptr; }
    rt::com_ptr<IXamlType> BoxedType() override { return nullptr; }
    TypeName UnderlyingType() override { return TypeName{FullName(), m_info.kind}; }
    Object ActivateInstance() override {
        if (!m_info.activate)
            rt::throw_hresult(rt::E_NOTIMPL, Text(m_info.fullName) + u" cannot be created.");
        return m_info.activate();
    }
    Object CreateFromString(const rt::hstring& value) override {
        // Enumerations are tried first: the text is parsed with ParseEnumText and the number is
        // boxed as the enumeration. Otherwise the row's own converter runs. With neither,
        // E_NOTIMPL names the type.
        if (m_info.boxEnum)
            return m_info.boxEnum(ParseEnumText(m_info, value));
        if (m_info.fromString)
            return m_info.fromString(value);
        rt::throw_hresult(rt::E_NOTIMPL, Text(m_info.fullName) + u" is not made from text.");
    }
    rt::com_ptr<IXamlMember> GetMember(const rt::hstring& name) override { return Member(name); }
    void AddToVector(const Object& instance, const Object& value) override {
        if (!m_info.addToVector)
            rt::throw_hresult(rt::E_NOTIMPL, Text(m_info.fullName) + u" is not a collection.");
        m_info.addToVector(instance, value);
    }
    void AddToMap(const Object& instance, const Object& key, const Object& value) override {
        if (!m_info.addToMap)
            rt::throw_hresult(rt::E_NOTIMPL, Text(m_info.fullName) + u" is not a dictionary.");
        m_info.addToMap(instance, key, value);
    }
    void RunInitializer() override {}

  private:
    // The row's members are searched in order, before dependency properties, so a table member
    // hides a property of the same name. Each hit makes a new TableMember, so two lookups of one
    // name answer distinct objects.
    rt::com_ptr<IXamlMember> Member(std::u16string_view name) {
        for (const MemberInfo& member : m_info.members)
            if (member.name == name)
                return rt::make<TableMember>(m_table, member);
        // Dependency properties registered on the type are its members too.
        if (DependencyPropertyRef property = DependencyProperty::Find(m_info.fullName, name))
            return rt::make<TableMember>(m_table, DependencyPropertyMember(property));
        return nullptr;
    }

    const TypeTable& m_table;
    const TypeInfo& m_info;
};

} // namespace

// The row moves to the heap before it is indexed, so the pointer in m_byName and the references
// held by TableType stay valid as m_rows grows. Adding a name that already exists points the index
// at the newer row.
void TypeTable::Add(TypeInfo info) {
    std::lock_guard lock(m_mutex);
    auto row = std::make_unique<TypeInfo>(std::move(info));
    m_byName[row->fullName] = row.get();
    m_rows.push_back(std::move(row));
}

const TypeInfo* TypeTable::Info(std::u16string_view fullName) const {
    std::lock_guard lock(m_mutex);
    auto found = m_byName.find(fullName);
    return found == m_byName.end() ? nullptr : found->second;
}

// Within this table the cache makes one IXamlType per name. The fallback is asked only after the
// lock is released, and its answers are not cached here.
rt::com_ptr<IXamlType> TypeTable::Find(std::u16string_view fullName) const {
    {
        std::lock_guard lock(m_mutex);
        if (auto cached = m_types.find(fullName); cached != m_types.end())
            return cached->second;
        // A name that is indexed but not yet cached gets its TableType built and stored on first
        // request.
        if (const TypeInfo* info = Info(fullName)) {
            rt::com_ptr<IXamlType> type = rt::make<TableType>(*this, *info);
            m_types.emplace(std::u16string(fullName), type);
            return type;
        }
    }
    return m_fallback ? m_fallback->Find(fullName) : nullptr;
}

// Names come out in the order their rows were added; a name added twice appears twice.
std::vector<std::u16string> TypeTable::Names() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::u16string> names;
    for (const auto& row : m_rows)
        names.push_back(row->fullName);
    return names;
}

// Only space, tab, carriage return and line feed are trimmed, from both ends. Text made of nothing
// but these becomes empty.
std::u16string_view TrimSpace(std::u16string_view text) {
    const auto isSpace = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Used by dependency property members in place of a class-specific Self, so any DependencyObject
// qualifies. Other instances raise E_NOINTERFACE.
DependencyObject& AsDependencyObject(const Object& instance) {
    DependencyObject* object = rt::get_self<DependencyObject>(instance);
    if (!object)
        rt::throw_hresult(rt::E_NOINTERFACE);
    return *object;
}

// Name and type name come from the registered property. Both accessors capture the property
// reference, so each get or set goes to the instance's own DependencyObject value for that
// property.
MemberInfo DependencyPropertyMember(const DependencyPropertyRef& property) {
    MemberInfo member;
    member.name = property->Name().str();
    member.typeName = property->PropertyType().Name.str();
    member.isDependencyProperty = true;
    member.isAttachable = property->IsAttached();
    member.get = [property](const Object& instance) {
        return AsDependencyObject(instance).GetValue(property);
    };
    member.set = [property](const Object& instance, const Object& value) {
        AsDependencyObject(instance).SetValue(property, value);
    };
    return member;
}

// One member for each property that DependencyProperty::PropertiesOf lists for the owner, in the
// order it lists them.
std::vector<MemberInfo> DependencyPropertyMembers(std::u16string_view ownerType) {
    std::vector<MemberInfo> members;
    for (const DependencyPropertyRef& property : DependencyProperty::PropertiesOf(ownerType))
        members.push_back(DependencyPropertyMember(property));
    return members;
}

// Reads comma-separated parts. Each part is trimmed and empty parts are skipped. A part equal to
// one of the type's enumerator names takes that name's value; any other part must be a whole
// decimal number in Int32 range. For example, " 3 " gives 3, while "3x" throws E_INVALIDARG.
std::int32_t ParseEnumText(const TypeInfo& type, std::u16string_view text) {
    std::int32_t result = 0;
    bool any = false;
    while (true) {
        const std::size_t comma = text.find(u',');
        // With no comma, substr takes the rest of the text, so the last part runs through the same
        // code as the others.
        const std::u16string_view part = TrimSpace(text.substr(0, comma));
        if (!part.empty()) {
            bool named = false;
            for (const auto& [name, value] : type.enumValues)
                if (name == part) {
                    result = value;
                    named = true;
                    break;
                }
            if (!named) {
                // from_chars reads bytes, so the part is converted to UTF-8 first. It is read into
                // 64 bits so that numbers beyond Int32 can be detected and rejected rather than
                // wrapped.
                const std::string digits = rt::to_utf8(part);
                std::int64_t number = 0;
                auto [end, error] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), number);
                // The whole part must be consumed, so trailing characters such as the x in "3x"
                // make it fail.
                if (error != std::errc() || end != digits.data() + digits.size() ||
                    number < INT32_MIN || number > INT32_MAX)
                    rt::throw_hresult(rt::E_INVALIDARG, u"\"" + Text(part) + u"\" is no value of " +
                                                            Text(type.fullName) + u".");
                result |= static_cast<std::int32_t>(number);
            }
            any = true;
        }
        if (comma == std::u16string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // Text made only of commas and spaces, such as ", ,", names no value and is rejected.
    if (!any)
        rt::throw_hresult(rt::E_INVALIDARG, u"No value of " + Text(type.fullName) + u" is given.");
    return result;
}

} // namespace xaml::metadata
