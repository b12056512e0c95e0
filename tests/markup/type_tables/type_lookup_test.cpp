// Finding a type row by full name: only among the rows of the name's length, exact and
// case-sensitive, never the sentinel, nothing for names of 88 units or more; and a member row
// by long name, only among its owner's rows.
#include "markup/type_index.h"
#include "markup/type_info.h"
#include "markup/type_info_provider.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using markup::TypeInfos;
using markup::XamlTypeInfoProvider;

// This counts UTF-16 units up to the first null, which is the length the index groups type names
// by.
std::size_t Length(const char16_t* text) {
    return std::u16string_view(text).size();
}

// The row index of a name, or -1.
int RowOf(std::u16string_view name) {
    // GetTypeInfo returns a pointer into TypeInfos or null. Subtracting the array base gives the
    // row index.
    const markup::TypeInfo* row = XamlTypeInfoProvider::GetTypeInfo(name);
    return row ? static_cast<int>(row - TypeInfos) : -1;
}

// This 87-unit name is the longest type name, so adding one unit to it must find nothing.
const std::u16string kLongest =
    u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase>";

TEST(TypeLookup, FindsExactNamesOnly) {
    struct Case {
        std::u16string name;
        int row;
    };
    // The cases include a six-unit view whose first five units spell Int64. It is not found, so
    // the lookup compares the view's full length and does not stop at the null.
    const Case cases[] = {
        {u"Int64", markup::kInt64},
        {u"Int32", markup::kInt32},
        {u"Object", markup::kObject},
        {u"Harrowmere.Resizer", markup::kResizer},
        {u"Harrowmere.SplitOrientation", markup::kSplitOrientation},
        {u"Microsoft.UI.Xaml.Controls.InfoBadge", markup::kInfoBadge},
        {kLongest, markup::kMenuFlyoutItemBaseVector},
        {u"harrowmere.Resizer", -1},
        {u"Harrowmere.resizer", -1},
        {u"HARROWMERE.RESIZER", -1},
        {u"Harrowmere.Resizer ", -1},
        {u" Harrowmere.Resizer", -1},
        {u"Resizer", -1},
        {u"Harrowmere.App", -1},
        {u"Grid", -1},
        {u"Int6", -1},
        {u"", -1},
        {kLongest + u"x", -1},
        {std::u16string(88, u'a'), -1},
        {std::u16string(1000, u'I'), -1},
        {std::u16string(u"Int64\0", 6), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowOf(c.name), c.row) << std::string(c.name.begin(), c.name.end());
}

// The sentinel row after the last type has an empty name, and an empty lookup finds nothing, so
// the sentinel is never returned.
TEST(TypeLookup, EveryRowIsFoundByItsOwnNameAndTheSentinelNever) {
    for (std::size_t row = 0; row < markup::kTypeCount; ++row)
        EXPECT_EQ(RowOf(TypeInfos[row].typeName), static_cast<int>(row)) << row;
    EXPECT_EQ(Length(TypeInfos[markup::kTypeCount].typeName), 0u);
    EXPECT_EQ(RowOf(u""), -1);
}

TEST(TypeLookup, TheLengthIndexGroupsTheRowsOfEachLength) {
    // "Int64" is compared with the two names of five units only.
    EXPECT_EQ(markup::TypeInfoLookup[5], 0u);
    // TypeInfoLookup[n] is the first row of names n units long, and those rows run up to
    // TypeInfoLookup[n + 1]. So rows 0 and 1 are the only five-unit names.
    EXPECT_EQ(markup::TypeInfoLookup[6], 2u);
    for (std::size_t length = 0; length + 1 < markup::kLookupCount; ++length)
        for (std::uint32_t row = markup::TypeInfoLookup[length];
             row < markup::TypeInfoLookup[length + 1]; ++row)
            EXPECT_EQ(Length(TypeInfos[row].typeName), length) << row;
    EXPECT_EQ(markup::TypeInfoLookup[0], 0u);
    // Entries 87 and 88 differ by one, so row 58 is the only 87-unit name and entry 88 ends the
    // last group.
    EXPECT_EQ(markup::TypeInfoLookup[87], 58u);
    EXPECT_EQ(markup::TypeInfoLookup[88], 59u);
    EXPECT_EQ(kLongest.size(), 87u);
}

// A long name is the owner's full type name, a dot and the member name. It is searched only among
// that owner's rows, so a member declared on a base type is not found through a derived type.
TEST(MemberLookup, FindsAMemberAmongItsOwnersRowsOnly) {
    struct Case {
        std::u16string longName;
        int row;
    };
    const Case cases[] = {
        {u"Harrowmere.Resizer.Value", 3},
        {u"Harrowmere.TorrentItem.Name1", 18},
        {u"Harrowmere.TorrentFileItem.Name1", 26},
        {u"Microsoft.UI.Xaml.Controls.InfoBar.TemplateSettings", 42},
        {u"Microsoft.UI.Xaml.Controls.ProgressBar.TemplateSettings", 48},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase.IsSelected", 103},
        // A base type's member is not the type's own.
        {u"Microsoft.UI.Xaml.Controls.NavigationViewItem.IsSelected", -1},
        {u"Harrowmere.Resizer.Width", -1},
        {u"Harrowmere.Resizer.value", -1},
        {u"Harrowmere.Resizer.", -1},
        {u"Harrowmere.Resizer", -1},
        {u"Value", -1},
        {u"", -1},
        {u"Harrowmere.Nothing.Value", -1},
        // The row after the last type has no members.
        {kLongest + u".Items", -1},
    };
    for (const Case& c : cases) {
        const markup::MemberInfo* member = XamlTypeInfoProvider::GetMemberInfo(c.longName);
        EXPECT_EQ(member ? static_cast<int>(member - markup::MemberInfos) : -1, c.row)
            << std::string(c.longName.begin(), c.longName.end());
    }
    // The last type row and the sentinel both start at member 104, so the last type owns no member
    // rows.
    EXPECT_EQ(TypeInfos[markup::kMenuFlyoutItemBaseVector].firstMemberIndex, 104);
    EXPECT_EQ(TypeInfos[markup::kTypeCount].firstMemberIndex, 104);
}

} // namespace
