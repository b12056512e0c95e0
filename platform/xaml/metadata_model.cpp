/*
 * Turns the element model's registered types into TypeInfo rows for a TypeTable. A registered
 * type's row carries its name, base, activator, content property and collection members. Value
 * types and the shared collection type get rows that only convert text or append items. Both kinds
 * of text conversion go through one helper, which treats Auto for a Double specially and otherwise
 * uses the model's own ValueFromString. AddDictionaryInsert is applied to a row after it is built,
 * to give it map insertion.
 */
#include "xaml/metadata_model.h"

#include "xaml/style.h"

#include <limits>

namespace xaml::metadata {
namespace {

// Shared by the converters of registered types and value types. Each lambda captures its type's
// full name by value, so the converter does not depend on the row it came from.
Object FromModelText(const std::u16string& typeName, std::u16string_view text) {
    // A length left to layout ("Auto") is NaN.
    if (typeName == u"Double" && text == u"Auto")
        return rt::box_value(std::numeric_limits<double>::quiet_NaN());
    // Other text is parsed as the model parses attribute text, with the type asked for as a
    // metadata kind. Text that fits nothing is reported with E_INVALIDARG, naming both the text
    // and the type.
    if (auto value = ValueFromString(TypeName{rt::hstring(typeName), TypeKind::Metadata}, text))
        return *value;
    rt::throw_hresult(rt::E_INVALIDARG, u"\"" + rt::hstring(text) + u"\" is no value of " +
                                            rt::hstring(typeName) + u".");
}

} // namespace

TypeInfo ModelRow(const XamlTypeInfo& type) {
    TypeInfo row;
    row.fullName = type.name.str();
    // A registered type without a base is given Object, so its BaseType looks up Object rather
    // than answering null.
    row.baseName = type.baseName.empty() ? u"Object" : type.baseName.str();
    row.activate = type.activate;
    row.contentProperty = type.contentProperty.str();
    // Each collection property becomes a member typed as the shared model collection, with only a
    // getter. It is therefore read-only, and items reach it through the AddToVector of
    // ModelCollectionRow.
    for (const auto& [name, get] : type.collections) {
        MemberInfo member;
        member.name = name.str();
        member.typeName = std::u16string(kModelCollection);
        member.get = get;
        row.members.push_back(std::move(member));
    }
    // Text becomes a value as the model reads it (brushes from colours).
    row.fromString = [name = row.fullName](std::u16string_view text) {
        return FromModelText(name, text);
    };
    return row;
}

TypeInfo ModelValueRow(std::u16string_view fullName) {
    TypeInfo row;
    row.fullName = std::u16string(fullName);
    row.fromString = [name = row.fullName](std::u16string_view text) {
        return FromModelText(name, text);
    };
    return row;
}

// The row has no activator, so the collection type cannot be constructed from markup; it only
// appends items through AppendToCollection.
TypeInfo ModelCollectionRow() {
    TypeInfo row;
    row.fullName = std::u16string(kModelCollection);
    row.addToVector = [](const Object& collection, const Object& item) {
        AppendToCollection(collection, item);
    };
    return row;
}

void AddDictionaryInsert(TypeInfo& row) {
    row.addToMap = [](const Object& instance, const Object& key, const Object& value) {
        instance.as<ObjectMap>()->Insert(key, value);
    };
}

} // namespace xaml::metadata
