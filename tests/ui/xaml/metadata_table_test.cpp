// The type tables as the markup loader and the control library's provider see
// them: every row is reachable by its name in its own scope only, every member
// row through its owner, every content property and member type resolves, and
// every enumerator of every enumeration comes back from text boxed as its
// enumeration.
#include "xaml/metadata_controls.h"
#include "xaml/metadata_lookup.h"
#include "xaml/metadata_rows.h"

#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xaml::metadata::FindXamlType;
using xaml::metadata::TypeScope;

using testsupport::Narrow;

// Tests only the kLibrary bit. Rows with it set belong to the control library's provider, and rows
// without it belong to the framework scope.
bool IsLibrary(std::uint8_t flags) {
    return (flags & xaml::metadata::kLibrary) != 0;
}

// A row's type is answered in its own scope and not in the other.
void ExpectScoped(std::u16string_view name, std::uint8_t flags) {
    // A new provider is made on each call. The unscoped FindXamlType must answer for either scope
    // and return the same object each time.
    const auto library = rt::make<xaml::metadata::XamlControlsXamlMetaDataProvider>();
    auto any = FindXamlType(name);
    ASSERT_TRUE(any) << Narrow(name);
    EXPECT_EQ(any->FullName(), name);
    EXPECT_TRUE(rt::same_object(any, FindXamlType(name))) << "one object per type";
    // The framework-scope lookup must succeed exactly when the row is not a library row, and the
    // provider must answer exactly when it is. Each name therefore resolves in one scoped source
    // and only one.
    EXPECT_EQ(static_cast<bool>(FindXamlType(name, TypeScope::Framework)), !IsLibrary(flags))
        << Narrow(name);
    EXPECT_EQ(static_cast<bool>(library->GetXamlType(rt::hstring(name))), IsLibrary(flags))
        << Narrow(name);
}

TEST(MetadataTable, EveryTypeRowIsFoundInItsOwnScope) {
    for (const auto& row : xaml::metadata::TypeRows()) {
        ExpectScoped(row.fullName, row.flags);
        auto type = FindXamlType(row.fullName);
        // An empty base name or content property means the row declares none, so that check is
        // skipped.
        if (!row.baseName.empty()) {
            ASSERT_TRUE(type->BaseType()) << Narrow(row.fullName);
            EXPECT_EQ(type->BaseType()->FullName(), row.baseName);
        }
        if (!row.contentProperty.empty()) {
            auto content = type->ContentProperty();
            ASSERT_TRUE(content) << Narrow(row.fullName);
            EXPECT_EQ(content->Name(), row.contentProperty);
        }
        // A type counts as constructible exactly when its row has an activate function, and each
        // such type must also activate by its class name.
        EXPECT_EQ(type->IsConstructible(), row.activate != nullptr) << Narrow(row.fullName);
        if (row.activate) {
            EXPECT_TRUE(rt::ActivateInstance(rt::hstring(row.fullName)))
                << Narrow(row.fullName) << " is activatable by its class name";
        }
    }
    // An unknown name must give no type rather than throwing.
    EXPECT_FALSE(FindXamlType(u"Microsoft.UI.Xaml.Controls.NoSuchThing"));
    EXPECT_FALSE(FindXamlType(u""));
}

TEST(MetadataTable, EveryMemberRowIsFoundThroughItsOwnerAndHasAType) {
    for (const auto& row : xaml::metadata::MemberRows()) {
        const std::string what = Narrow(row.ownerName) + "." + Narrow(row.name);
        auto owner = FindXamlType(row.ownerName);
        ASSERT_TRUE(owner) << what;
        auto member = owner->GetMember(rt::hstring(row.name));
        ASSERT_TRUE(member) << what;
        EXPECT_EQ(member->Name(), row.name);
        // A member is read-only exactly when its row has no setter, and no row describes a
        // dependency property.
        EXPECT_EQ(member->IsReadOnly(), row.set == nullptr) << what;
        EXPECT_FALSE(member->IsDependencyProperty()) << what;
        auto type = member->Type();
        ASSERT_TRUE(type) << what;
        EXPECT_EQ(type->FullName(), row.typeName);
    }
}

TEST(MetadataTable, EveryEnumeratorComesBackFromTextBoxedAsItsEnumeration) {
    for (const auto& row : xaml::metadata::EnumerationRows()) {
        ExpectScoped(row.fullName, row.flags);
        auto type = FindXamlType(row.fullName);
        // Every enumeration must have at least two enumerators.
        ASSERT_GT(row.Enumerators().size(), 1u) << Narrow(row.fullName);
        for (const auto& enumerator : row.Enumerators()) {
            const std::string what = Narrow(row.fullName) + "." + Narrow(enumerator.name);
            auto value = type->CreateFromString(rt::hstring(enumerator.name));
            // The value must be boxed as IReference`1 of the enumeration itself, not of a plain
            // integer, while IPropertyValue still yields the row's numeric value.
            EXPECT_EQ(rt::get_class_name(value.get()),
                      u"Windows.Foundation.IReference`1<" + rt::hstring(row.fullName) + u">")
                << what;
            auto number = value.try_as<rt::IPropertyValue>();
            ASSERT_TRUE(number) << what;
            EXPECT_EQ(number->GetInt32(), enumerator.value) << what;
        }
        // Text that names no enumerator must throw hresult_error.
        EXPECT_THROW(type->CreateFromString(u"NoSuchEnumerator"), rt::hresult_error);
    }
}

} // namespace
