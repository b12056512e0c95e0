/*
 * Indexes the type, enumeration and member rows by full name and hands out RowType and TableMember
 * objects built on them. FindXamlType filters entries by scope using the kLibrary flag. It makes
 * one RowType per entry on first request under objectsMutex and caches it, so later lookups share
 * that object. A RowType keeps its TypeEntry by reference, which is why the index is never freed.
 * RegisterModelTypes registers the model properties and a factory for each constructible row once,
 * and building the index calls it first.
 */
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
    // The default is replaced by the row's own flags when the index is built.
    std::uint8_t flags = kFramework;
    const TypeRow* type = nullptr;
    const EnumerationRow* enumeration = nullptr;
    std::vector<const MemberRow*> members;
    // The type's object, made on its first lookup.
    rt::com_ptr<IXamlType> object;
};

struct Index {
    // std::less<> lets find take a string_view directly; the keys view the rows' own name text.
    std::map<std::u16string_view, TypeEntry, std::less<>> types;
    std::mutex objectsMutex;
};

Index& TheIndex() {
    // Lives to the end of the process: the type objects refer to its entries.
    static Index* index = [] {
        // Any first lookup therefore also triggers the one-time registration.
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
    // An instance that is not a DependencyObject fails with E_NOINTERFACE.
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
    explicit TableMember(const MemberRow& row) : row_(&row) {}
    explicit TableMember(DependencyPropertyRef property) : property_(std::move(property)) {}

    // Only dependency-property members can be attachable; row members never are.
    bool IsAttachable() override { return property_ && property_->IsAttached(); }
    bool IsDependencyProperty() override { return static_cast<bool>(property_); }
    // A row without a setter is read-only; a dependency-property member is never read-only here.
    bool IsReadOnly() override { return row_ && !row_->set; }
    rt::hstring Name() override { return row_ ? Text(row_->name) : property_->Name(); }
    rt::com_ptr<IXamlType> TargetType() override { return nullptr; }
    rt::com_ptr<IXamlType> Type() override {
        // The type is looked up by name on each call and is null when no table type has that name.
        return FindXamlType(row_ ? row_->typeName : property_->PropertyType().Name.view());
    }
    Object GetValue(const Object& instance) override {
        if (!instance)
            rt::throw_hresult(rt::E_INVALIDARG);
        if (row_)
            return row_->get(instance);
        return AsDependencyObject(instance).GetValue(property_);
    }
    void SetValue(const Object& instance, const Object& value) override {
        if (!instance)
            rt::throw_hresult(rt::E_INVALIDARG);
        // The read-only check comes before the instance is examined, and the message names the
        // member.
        if (IsReadOnly())
            rt::throw_hresult(rt::E_ILLEGAL_METHOD_CALL,
                              u"The member " + Name() + u" is read-only.");
        if (row_)
            row_->set(instance, value);
        else
            AsDependencyObject(instance).SetValue(property_, value);
    }

  private:
    const MemberRow* row_ = nullptr;
    DependencyPropertyRef property_;
};

class RowType final : public rt::implements<RowType, IXamlType, rt::no_module_lock> {
  public:
    explicit RowType(const TypeEntry& entry) : entry_(entry) {}

    rt::com_ptr<IXamlType> BaseType() override {
        // An enumeration entry, or a row with an empty base name, has no base type.
        return entry_.type && !entry_.type->baseName.empty() ? FindXamlType(entry_.type->baseName)
                                                             : nullptr;
    }
    rt::com_ptr<IXamlMember> ContentProperty() override {
        return entry_.type && !entry_.type->contentProperty.empty()
                   ? Member(entry_.type->contentProperty)
                   : nullptr;
    }
    rt::hstring FullName() override { return Text(entry_.fullName); }
    bool IsArray() override { return false; }
    // Collection, constructible and dictionary abilities come from which row callbacks exist, so
    // an enumeration entry answers false to all three.
    bool IsCollection() override { return entry_.type && entry_.type->addToVector; }
    bool IsConstructible() override { return entry_.type && entry_.type->activate; }
    bool IsDictionary() override { return entry_.type && entry_.type->addToMap; }
    bool IsMarkupExtension() override { return false; }
    bool IsBindable() override { return false; }
    rt::com_ptr<IXamlType> ItemType() override { return nullptr; }
    rt::com_ptr<IXamlType> KeyType() override { return nullptr; }
    rt::com_ptr<IXamlType> BoxedType() override { return nullptr; }
    TypeName UnderlyingType() override { return TypeName{FullName(), TypeKind::Metadata}; }
    Object ActivateInstance() override {
        // A type that is not constructible fails with E_NOTIMPL.
        if (!IsConstructible())
            rt::throw_hresult(rt::E_NOTIMPL, FullName() + u" cannot be created.");
        return entry_.type->activate();
    }
    // Text that does not convert fails with E_INVALIDARG, an enumeration's
    // number beyond Int32 included, as for every other value type here.
    Object CreateFromString(const rt::hstring& text) override {
        if (const EnumerationRow* enumeration = entry_.enumeration) {
            try {
                // Any hresult_error from parsing or boxing becomes E_INVALIDARG, and NoValue does
                // not return, so an enumeration never falls through to fromText.
                return enumeration->box(ParseEnumerationText(text, enumeration->Enumerators()));
            } catch (const rt::hresult_error&) {
                NoValue(text);
            }
        }
        // When fromText gives an empty optional, the text does not convert and the call fails with
        // E_INVALIDARG.
        if (entry_.type && entry_.type->fromText)
            if (std::optional<Object> value = entry_.type->fromText(text))
                return *value;
        NoValue(text);
    }
    rt::com_ptr<IXamlMember> GetMember(const rt::hstring& name) override { return Member(name); }
    void AddToVector(const Object& instance, const Object& value) override {
        if (!IsCollection())
            rt::throw_hresult(rt::E_NOTIMPL, FullName() + u" is not a collection.");
        entry_.type->addToVector(instance, value);
    }
    void AddToMap(const Object& instance, const Object& key, const Object& value) override {
        if (!IsDictionary())
            rt::throw_hresult(rt::E_NOTIMPL, FullName() + u" is not a dictionary.");
        entry_.type->addToMap(instance, key, value);
    }
    void RunInitializer() override {}

  private:
    // The type's own member of that name: a member row, else a dependency
    // property registered on the type.
    rt::com_ptr<IXamlMember> Member(std::u16string_view name) {
        // A member row beats a dependency property of the same name, and each call makes a new
        // TableMember.
        for (const MemberRow* member : entry_.members)
            if (member->name == name)
                return rt::make<TableMember>(*member);
        // This finds only properties registered under this exact type's full name; callers walk
        // the bases.
        if (DependencyPropertyRef property = DependencyProperty::Find(entry_.fullName, name))
            return rt::make<TableMember>(std::move(property));
        return nullptr;
    }

    [[noreturn]] void NoValue(std::u16string_view text) {
        rt::throw_hresult(rt::E_INVALIDARG,
                          u"\"" + Text(text) + u"\" is no value of " + FullName() + u".");
    }

    const TypeEntry& entry_;
};

// The activation factory of a type that markup creates.
class RowFactory final : public rt::implements<RowFactory, rt::IActivationFactory> {
  public:
    // The activator is stored, and each ActivateInstance call invokes it again for a new instance.
    explicit RowFactory(Activator activate) : activate_(activate) {}
    Object ActivateInstance() override { return activate_(); }

  private:
    Activator activate_;
};

bool InScope(const TypeEntry& entry, TypeScope scope) {
    const bool library = (entry.flags & kLibrary) != 0;
    // Any accepts every entry, Framework rejects library-flagged entries, and Library accepts only
    // those.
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
    // The map is not changed after it is built, so the lookup and the scope check run without the
    // lock.
    const auto found = index.types.find(fullName);
    if (found == index.types.end() || !InScope(found->second, scope))
        return nullptr;
    TypeEntry& entry = found->second;
    // The lock covers making and reading the cached object, so concurrent first lookups share one
    // RowType.
    std::lock_guard lock(index.objectsMutex);
    if (!entry.object)
        entry.object = rt::make<RowType>(entry);
    return entry.object;
}

void RegisterModelTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterModelProperties();
        // Only rows with an activator are registered. Each activation request makes a new
        // RowFactory that holds a copy of the activator.
        for (const TypeRow& row : TypeRows())
            if (Activator activate = row.activate)
                rt::RegisterActivatableClass(Text(row.fullName),
                                             [activate]() -> rt::com_ptr<rt::IActivationFactory> {
                                                 return rt::make<RowFactory>(activate);
                                             });
    });
}

} // namespace xaml::metadata
