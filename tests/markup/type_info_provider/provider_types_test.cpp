// The type objects the provider builds from the tables: the program's own types with their
// system base types, enumerations made from text, members, content properties, and what every
// type object reports about itself.
#include "markup_support.h"

#include "markup/type_info_provider.h"
#include "markup/xaml_user_type.h"

#include "shell/resizer.h"

namespace markuptest {
namespace {

using ProviderTypes = ProviderTest;

// Resizer is a local user type. It is constructible, has the Custom kind and reports false for
// every other flag. Its class name is the IXamlType interface name, and its interface list holds
// only IXamlType, even though as<IXamlUserType> succeeds.
TEST_F(ProviderTypes, TheResizerIsALocalConstructibleTypeOnASystemBase) {
    const TypeRef resizer = Type(u"Harrowmere.Resizer");
    EXPECT_EQ(resizer->FullName(), u"Harrowmere.Resizer");
    EXPECT_TRUE(resizer->IsConstructible());
    EXPECT_FALSE(resizer->IsCollection());
    EXPECT_FALSE(resizer->IsDictionary());
    EXPECT_FALSE(resizer->IsArray());
    EXPECT_FALSE(resizer->IsBindable());
    EXPECT_FALSE(resizer->IsMarkupExtension());
    EXPECT_FALSE(resizer->BoxedType());
    EXPECT_EQ(resizer->UnderlyingType(),
              (xaml::TypeName{u"Harrowmere.Resizer", xaml::TypeKind::Custom}));
    auto user = resizer.as<markup::IXamlUserType>();
    EXPECT_TRUE(user->IsLocalType());
    EXPECT_FALSE(user->IsReturnTypeStub());
    EXPECT_EQ(rt::get_class_name(resizer.get()), u"Microsoft.UI.Xaml.Markup.IXamlType");
    EXPECT_EQ(rt::get_interfaces(resizer.get()), std::vector<rt::guid>{xaml::IXamlType::iid})
        << "the user-type interface is not listed";

    // The base, Control, comes from a system row. It has the Primitive kind, lacks the user-type
    // interface and reports the same class name.
    const TypeRef base = resizer->BaseType();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->FullName(), u"Microsoft.UI.Xaml.Controls.Control");
    EXPECT_EQ(base->UnderlyingType(),
              (xaml::TypeName{u"Microsoft.UI.Xaml.Controls.Control", xaml::TypeKind::Primitive}));
    EXPECT_FALSE(base.try_as<markup::IXamlUserType>());
    EXPECT_EQ(rt::get_class_name(base.get()), u"Microsoft.UI.Xaml.Markup.IXamlType");
    // On a system type, every IXamlType call except FullName and UnderlyingType throws E_NOTIMPL.
    // Each call is paired with its name so that a failure reports which call answered.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"BaseType", [&] { base->BaseType(); }},
        {"ContentProperty", [&] { base->ContentProperty(); }},
        {"IsArray", [&] { base->IsArray(); }},
        {"IsCollection", [&] { base->IsCollection(); }},
        {"IsConstructible", [&] { base->IsConstructible(); }},
        {"IsDictionary", [&] { base->IsDictionary(); }},
        {"IsMarkupExtension", [&] { base->IsMarkupExtension(); }},
        {"IsBindable", [&] { base->IsBindable(); }},
        {"ItemType", [&] { base->ItemType(); }},
        {"KeyType", [&] { base->KeyType(); }},
        {"BoxedType", [&] { base->BoxedType(); }},
        {"ActivateInstance", [&] { base->ActivateInstance(); }},
        {"CreateFromString", [&] { base->CreateFromString(u"x"); }},
        {"GetMember", [&] { base->GetMember(u"Width"); }},
        {"AddToVector", [&] { base->AddToVector(nullptr, nullptr); }},
        {"AddToMap", [&] { base->AddToMap(nullptr, nullptr, nullptr); }},
        {"RunInitializer", [&] { base->RunInitializer(); }},
    };
    for (const auto& [what, call] : refused)
        EXPECT_EQ(CodeOf(call), rt::E_NOTIMPL) << what;
}

// For each of the program's own types, checks that it is local, has the Custom kind and has the
// listed base name. MainWindow's base is a name-only system type, so asking that base
// IsConstructible throws E_NOTIMPL, while MainWindow itself is constructible.
TEST_F(ProviderTypes, TheProgramsOwnTypesAndTheirBases) {
    struct Case {
        std::u16string_view name;
        std::u16string_view base;
    };
    const Case cases[] = {
        {u"Harrowmere.TorrentItem", u"Object"},
        {u"Harrowmere.TorrentFileItem", u"Object"},
        {u"Harrowmere.MainWindow", u"Microsoft.UI.Xaml.Window"},
        {u"Harrowmere.SplitOrientation", u"System.Enum"},
    };
    for (const Case& c : cases) {
        const TypeRef type = Type(c.name);
        EXPECT_TRUE(type.as<markup::IXamlUserType>()->IsLocalType()) << Narrow(c.name);
        EXPECT_EQ(type->UnderlyingType().Kind, xaml::TypeKind::Custom) << Narrow(c.name);
        EXPECT_EQ(type->BaseType()->FullName(), c.base) << Narrow(c.name);
    }
    // The window's base is a system type, known by its name only.
    EXPECT_EQ(CodeOf([&] { Type(u"Harrowmere.MainWindow")->BaseType()->IsConstructible(); }),
              rt::E_NOTIMPL);
    EXPECT_TRUE(Type(u"Harrowmere.MainWindow")->IsConstructible());
}

// A library enumeration is not local and has the Metadata kind. Its chain runs InfoBarSeverity to
// System.Enum to System.ValueType to Object. Enum and ValueType answer IsConstructible with false,
// while Object is a system row and refuses BaseType.
TEST_F(ProviderTypes, EnumerationsDeriveFromSystemEnumAndValueTypeDownToObject) {
    const TypeRef severity = Type(u"Microsoft.UI.Xaml.Controls.InfoBarSeverity");
    EXPECT_FALSE(severity.as<markup::IXamlUserType>()->IsLocalType());
    EXPECT_EQ(severity->UnderlyingType().Kind, xaml::TypeKind::Metadata);
    const TypeRef systemEnum = severity->BaseType();
    EXPECT_EQ(systemEnum->FullName(), u"System.Enum");
    EXPECT_FALSE(systemEnum->IsConstructible());
    const TypeRef valueType = systemEnum->BaseType();
    EXPECT_EQ(valueType->FullName(), u"System.ValueType");
    EXPECT_FALSE(valueType->IsConstructible());
    const TypeRef object = valueType->BaseType();
    EXPECT_EQ(object->FullName(), u"Object");
    EXPECT_EQ(CodeOf([&] { object->BaseType(); }), rt::E_NOTIMPL) << "a system type";
}

// Names match exactly and case-sensitively after spaces, tabs and newlines are trimmed. Integers
// may carry a plus sign, and "3abc" reads as 3. Empty comma pieces are skipped. Empty text, an
// unknown name or a split name gives E_INVALIDARG; a number beyond the int32 range gives E_BOUNDS.
TEST_F(ProviderTypes, SplitOrientationFromText) {
    struct Case {
        std::u16string_view text;
        rt::HRESULT code;
        std::int32_t value;
    };
    const Case cases[] = {
        {u"Vertical", rt::S_OK, 1},
        {u" Horizontal ", rt::S_OK, 0},
        {u"1", rt::S_OK, 1},
        {u"Vertical,2", rt::S_OK, 3},
        {u"2,Vertical", rt::S_OK, 1},
        {u" Vertical , 2 ", rt::S_OK, 3},
        {u",,Vertical,,", rt::S_OK, 1},
        {u"\tHorizontal\n", rt::S_OK, 0},
        {u"3abc", rt::S_OK, 3},
        {u"+1", rt::S_OK, 1},
        {u"", rt::E_INVALIDARG, 0},
        {u"   ", rt::E_INVALIDARG, 0},
        {u" , ", rt::E_INVALIDARG, 0},
        {u"Diagonal", rt::E_INVALIDARG, 0},
        {u"vertical", rt::E_INVALIDARG, 0},
        {u"Vertical,Diagonal", rt::E_INVALIDARG, 0},
        {u"Ver tical", rt::E_INVALIDARG, 0},
        {u"99999999999", rt::E_BOUNDS, 0},
    };
    const TypeRef type = Type(u"Harrowmere.SplitOrientation");
    for (const Case& c : cases) {
        // The value stays null on a failing case, so only the S_OK rows are unboxed.
        Object value;
        EXPECT_EQ(CodeOf([&] { value = type->CreateFromString(rt::hstring(c.text)); }), c.code)
            << Narrow(c.text);
        if (c.code == rt::S_OK) {
            EXPECT_EQ(static_cast<std::int32_t>(rt::unbox_value<SplitOrientation>(value)), c.value)
                << Narrow(c.text);
        }
    }
}

// GetMember finds only members declared on the type itself, by exact case-sensitive short name.
// Inherited members such as Width, or IsSelected on NavigationViewItem, are not found, and
// enumeration values are not members.
TEST_F(ProviderTypes, MembersAreATypesOwnAndFoundByExactShortName) {
    const TypeRef resizer = Type(u"Harrowmere.Resizer");
    for (std::u16string_view name : {u"Minimum", u"Maximum", u"Orientation", u"Value"}) {
        const auto member = resizer->GetMember(rt::hstring(name));
        ASSERT_TRUE(member) << Narrow(name);
        EXPECT_EQ(member->Name(), name);
    }
    EXPECT_FALSE(resizer->GetMember(u"value"));
    EXPECT_FALSE(resizer->GetMember(u"Width")) << "a base type's member";
    EXPECT_FALSE(resizer->GetMember(u""));
    EXPECT_FALSE(Type(u"Microsoft.UI.Xaml.Controls.NavigationViewItem")->GetMember(u"IsSelected"))
        << "declared on NavigationViewItemBase";
    EXPECT_TRUE(
        Type(u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase")->GetMember(u"IsSelected"));
    EXPECT_FALSE(Type(u"Harrowmere.SplitOrientation")->GetMember(u"Vertical"));
}

// Only these three rows name a content property. Each one must be the same cached object that
// GetMember returns for that name.
TEST_F(ProviderTypes, ContentPropertiesOfTheThreeRowsThatHaveOne) {
    struct Case {
        std::u16string_view type;
        std::u16string_view member;
    };
    const Case cases[] = {
        {u"Microsoft.UI.Xaml.Controls.InfoBar", u"Content"},
        {u"Microsoft.UI.Xaml.Controls.MenuBar", u"Items"},
        {u"Microsoft.UI.Xaml.Controls.MenuBarItem", u"Items"},
    };
    for (const Case& c : cases) {
        const auto content = Type(c.type)->ContentProperty();
        ASSERT_TRUE(content) << Narrow(c.type);
        EXPECT_EQ(content->Name(), c.member);
        EXPECT_TRUE(rt::same_object(content, Type(c.type)->GetMember(rt::hstring(c.member))));
    }
    EXPECT_FALSE(Type(u"Harrowmere.Resizer")->ContentProperty());
    EXPECT_FALSE(Type(u"Microsoft.UI.Xaml.Controls.NavigationView")->ContentProperty());
}

// Walks every non-system row. None reports an item, key or boxed type, and RunInitializer does not
// throw on any of them, collections included.
TEST_F(ProviderTypes, NoTypeHasAnItemOrKeyTypeCollectionsIncluded) {
    for (std::size_t row = 0; row < markup::kTypeCount; ++row) {
        if (markup::TypeInfos[row].flags & markup::IsSystemType)
            continue;
        const TypeRef type = Type(markup::TypeInfos[row].typeName);
        EXPECT_FALSE(type->ItemType()) << row;
        EXPECT_FALSE(type->KeyType()) << row;
        EXPECT_FALSE(type->BoxedType()) << row;
        EXPECT_NO_THROW(type->RunInitializer()) << row;
    }
}

// Every system row answers its name and the Primitive kind, but refuses IsConstructible with
// E_NOTIMPL.
TEST_F(ProviderTypes, SystemRowsAreAnsweredWithTheirNameOnly) {
    for (std::size_t row = 0; row < markup::kTypeCount; ++row) {
        if (!(markup::TypeInfos[row].flags & markup::IsSystemType))
            continue;
        const TypeRef type = Type(markup::TypeInfos[row].typeName);
        EXPECT_EQ(type->FullName(), markup::TypeInfos[row].typeName);
        EXPECT_EQ(type->UnderlyingType().Kind, xaml::TypeKind::Primitive) << row;
        EXPECT_EQ(CodeOf([&] { type->IsConstructible(); }), rt::E_NOTIMPL) << row;
    }
}

// An empty name, a base type's member, a missing type and a differently cased namespace all give
// null instead of throwing.
TEST_F(ProviderTypes, UnknownAndEmptyNamesGiveNull) {
    EXPECT_FALSE(provider->GetXamlTypeByName(u""));
    EXPECT_FALSE(provider->GetMemberByLongName(u""));
    EXPECT_FALSE(provider->GetMemberByLongName(u"Harrowmere.Resizer.Width"));
    EXPECT_FALSE(provider->GetXamlTypeByName(u"Harrowmere.App"));
    EXPECT_FALSE(provider->GetXamlTypeByName(u"harrowmere.Resizer"));
}

} // namespace
} // namespace markuptest
