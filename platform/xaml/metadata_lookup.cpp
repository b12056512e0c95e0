#include "xaml/metadata_lookup.h"

#include "xaml/dependency_object.h"
#include "xaml/metadata_rows.h"
#include "xaml/property_helpers.h"

#include "rt/activation.h"

#include <map>
#include <mutex>
#include <vector>

namespace xaml::metadata {
namespace {

rt::hstring Text(std::u16string_view text) {
    return rt::hstring(text);
}

// One type of the tables: a type row or an enumeration row, with the rows of
// its plain members.
struct TypeEntry {
    std::u16string_view fullName;
    std::uint8_t flags = kFramework;
    const TypeRow* type = nullptr;
    const EnumerationRow* enumeration = nullptr;
    std::vector<const MemberRow*> members;
    // The type's object, made on its first lookup.
    rt::com_ptr<IXamlType> object;
};

struct Index {
    std::map<std::u16string_view, TypeEntry, std::less<>> types;
    std::mutex objectsMutex;
};

Index& TheIndex() {
    // Lives to the end of the process: the type objects refer to its entries.
    static Index* index = [] {
        RegisterModelTypes();
        auto* made = new Index;
        for (const TypeRow& row : TypeRows())
            made->types[row.fullName] = TypeEntry{row.fullName, row.flags, &row, nullptr, {}, {}};
        for (const EnumerationRow& row : EnumerationRows())
            made->types[row.fullName] = TypeEntry{row.fullName, row.flags, nullptr, &row, {}, {}};
        for (const MemberRow& row : MemberRows())
            if (auto owner = made->types.find(row.ownerName); owner != made->types.end())
                owner->second.members.push_back(&row);
        return made;
    }();
    return *index;
}

DependencyObject& AsDependencyObject(const Object& instance) {
    DependencyObject* object = rt::get_self<DependencyObject>(instance);
    if (!object)
        rt::throw_hresult(rt::E_NOINTERFACE);
    return *object;
}

// A member: a row of the member table, or a dependency property (read and
// written on any DependencyObject; an attachable one on any element, not only
// on its owner).
class TableMember final : public rt::implements<TableMember, IXamlMember, rt::no_module_lock> {
  public:
    explicit TableMember(const MemberRow& row) : m_row(&row) {}
    explicit TableMember(DependencyPropertyRef property) : m_property(std::move(property)) {}

    bool IsAttachable() override { return m_property && m_property->IsAttached(); }
    bool IsDependencyProperty() override { return static_cast<bool>(m_property); }
    bool IsReadOnly() override { return m_row && !m_row->set; }
    rt::hstring Name() override { return m_row ? Text(m_row->name) : m_property->Name(); }
    rt::com_ptr<IXamlType> TargetType() override { return nullptr; }
    rt::com_ptr<IXamlType> Type() override {
        return FindXamlType(m_row ? m_row->typeName : m_property->PropertyType().Name.view());
    }
    Object GetValue(const Object& instance) override {
        if (!instance)
            rt::throw_hresult(rt::E_INVALIDARG);
        if (m_row)
            return m_row->get(instance);
        return AsDependencyObject(instance).GetValue(m_property);
    }
    void SetValue(const Object& instance, const Object& value) override {
        if (!instance)
            rt::throw_hresult(rt::E_INVALIDARG);
        if (IsReadOnly())
            rt::throw_hresult(rt::E_ILLEGAL_METHOD_CALL,
                              u"The member " + Name() + u" is read-only.");
        if (m_row)
            m_row->set(instance, value);
        else
            AsDependencyObject(instance).SetValue(m_property, value);
    }

  private:
    const MemberRow* m_row = nullptr;
    DependencyPropertyRef m_property;
};

class RowType final : public rt::implements<RowType, IXamlType, rt::no_module_lock> {
  public:
    explicit RowType(const TypeEntry& entry) : m_entry(entry) {}

    rt::com_ptr<IXamlType> BaseType() override {
        return m_entry.type && !m_entry.type->baseName.empty()
                   ? FindXamlType(m_entry.type->baseName)
                   : nullptr;
    }
    rt::com_ptr<IXamlMember> ContentProperty() override {
        return m_entry.type && !m_entry.type->contentProperty.empty()
                   ? Member(m_entry.type->contentProperty)
                   : nullptr;
    }
    rt::hstring FullName() override { return Text(m_entry.fullName); }
    bool IsArray() override { return false; }
    bool IsCollection() override { return m_entry.type && m_entry.type->addToVector; }
    bool IsConstructible() override { return m_entry.type && m_entry.type->activate; }
    bool IsDictionary() override { return m_entry.type && m_entry.type->addToMap; }
    bool IsMarkupExtension() override { return false; }
    bool IsBindable() override { return false; }
    rt::com_ptr<IXamlType> ItemType() override { return nullptr; }
    rt::com_ptr<IXamlType> KeyType() override { return nullptr; }
    rt::com_ptr<IXamlType> BoxedType() override { return nullptr; }
    TypeName UnderlyingType() override { return TypeName{FullName(), TypeKind::Metadata}; }
    Object ActivateInstance() override {
        if (!IsConstructible())
            rt::throw_hresult(rt::E_NOTIMPL, FullName() + u" cannot be created.");
        return m_entry.type->activate();
    }
    // Text that does not convert fails with E_INVALIDARG, an enumeration's
    // number beyond Int32 included, as for every other value type here.
    Object CreateFromString(const rt::hstring& text) override {
        if (const EnumerationRow* enumeration = m_entry.enumeration) {
            try {
                return enumeration->box(ParseEnumerationText(text, enumeration->Enumerators()));
            } catch (const rt::hresult_error&) {
                NoValue(text);
            }
        }
        if (m_entry.type && m_entry.type->fromText)
            if (std::optional<Object> value = m_entry.type->fromText(text))
                return *value;
        NoValue(text);
    }
    rt::com_ptr<IXamlMember> GetMember(const rt::hstring& name) override { return Member(name); }
    void AddToVector(const Object& instance, const Object& value) override {
        if (!IsCollection())
            rt::throw_hresult(rt::E_NOTIMPL, FullName() + u" is not a collection.");
        m_entry.type->addToVector(instance, value);
    }
    void AddToMap(const Object& instance, const Object& key, const Object& value) override {
        if (!IsDictionary())
            rt::throw_hresult(rt::E_NOTIMPL, FullName() + u" is not a dictionary.");
        m_entry.type->addToMap(instance, key, value);
    }
    void RunInitializer() override {}

  private:
    // The type's own member of that name: a member row, else a dependency
    // property registered on the type.
    rt::com_ptr<IXamlMember> Member(std::u16string_view name) {
        for (const MemberRow* member : m_entry.members)
            if (member->name == name)
                return rt::make<TableMember>(*member);
        if (DependencyPropertyRef property = DependencyProperty::Find(m_entry.fullName, name))
            return rt::make<TableMember>(std::move(property));
        return nullptr;
    }

    [[noreturn]] void NoValue(std::u16string_view text) {
        rt::throw_hresult(rt::E_INVALIDARG,
                          u"\"" + Text(text) + u"\" is no value of " + FullName() + u".");
    }

    const TypeEntry& m_entry;
};

// The activation factory of a type that markup creates.
class RowFactory final : public rt::implements<RowFactory, rt::IActivationFactory> {
  public:
    explicit RowFactory(Activator activate) : m_activate(activate) {}
    Object ActivateInstance() override { return m_activate(); }

  private:
    Activator m_activate;
};

bool InScope(const TypeEntry& entry, TypeScope scope) {
    const bool library = (entry.flags & kLibrary) != 0;
    switch (scope) {
    case TypeScope::Framework:
        return !library;
    case TypeScope::Library:
        return library;
    case TypeScope::Any:
        break;
    }
    return true;
}

} // namespace

rt::com_ptr<IXamlType> FindXamlType(std::u16string_view fullName, TypeScope scope) {
    Index& index = TheIndex();
    const auto found = index.types.find(fullName);
    if (found == index.types.end() || !InScope(found->second, scope))
        return nullptr;
    TypeEntry& entry = found->second;
    std::lock_guard lock(index.objectsMutex);
    if (!entry.object)
        entry.object = rt::make<RowType>(entry);
    return entry.object;
}

void RegisterModelTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterModelProperties();
        for (const TypeRow& row : TypeRows())
            if (Activator activate = row.activate)
                rt::RegisterActivatableClass(Text(row.fullName), [activate] {
                    return rt::com_ptr<rt::IActivationFactory>(rt::make<RowFactory>(activate));
                });
    });
}

} // namespace xaml::metadata
