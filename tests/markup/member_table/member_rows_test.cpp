// Every row of the member table as the member objects report it, and every library control's
// accessors on a live instance: the value's boxed kind follows the member's type, writable
// scalar members take back what they gave, and no accessor acts on a null instance or one of
// another owner.
#include "markup_support.h"

#include "markup/type_info_provider.h"

#include <set>

namespace markuptest {
namespace {

// Pairs a member-table index with the owning type's name and the member object the provider
// returns for "owner.shortName". The index lets the checks read the expected values straight from
// markup::MemberInfos.
struct Row {
    std::size_t index;
    std::u16string owner;
    rt::com_ptr<xaml::IXamlMember> member;
};

// Every member row with its owner's name, through the provider.
std::vector<Row> AllRows(markup::XamlTypeInfoProvider& provider) {
    std::vector<Row> rows;
    // Member indices of type t run from TypeInfos[t].firstMemberIndex up to, but not including,
    // TypeInfos[t + 1].firstMemberIndex, so the table needs an entry at kTypeCount after the last
    // type. A type whose two starts are equal gives no rows. For example, starts 10 and 13 give
    // rows 10, 11 and 12.
    for (std::size_t type = 0; type < markup::kTypeCount; ++type) {
        const markup::TypeInfo& info = markup::TypeInfos[type];
        for (std::int32_t m = info.firstMemberIndex;
             m < markup::TypeInfos[type + 1].firstMemberIndex; ++m) {
            const std::u16string owner(info.typeName);
            // The member is found by its long name rather than by its index, so each row also
            // checks that name lookup lands on the row it was built from.
            rows.push_back(
                {static_cast<std::size_t>(m), owner,
                 provider.GetMemberByLongName(owner + u"." + markup::MemberInfos[m].shortName)});
        }
    }
    return rows;
}

TEST(MemberRows, EachMemberReportsItsRow) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    const std::vector<Row> rows = AllRows(*provider);
    // 104 is the total member count over all types. A table change must update it together with
    // the writable and dependency-property counts below.
    ASSERT_EQ(rows.size(), 104u);
    std::size_t writable = 0, dependencyProperties = 0;
    for (const Row& row : rows) {
        const markup::MemberInfo& info = markup::MemberInfos[row.index];
        ASSERT_TRUE(row.member) << row.index;
        EXPECT_EQ(row.member->Name(), info.shortName);
        EXPECT_EQ(row.member->Type()->FullName(), markup::TypeInfos[info.typeIndex].typeName)
            << row.index;
        // No member in the table is attached, so each one reports no target type and is not
        // attachable.
        EXPECT_FALSE(row.member->TargetType()) << row.index;
        EXPECT_FALSE(row.member->IsAttachable()) << row.index;
        EXPECT_EQ(row.member->IsReadOnly(), info.isReadOnly) << row.index;
        // Every member object reports the interface name as its class name, whichever member it
        // stands for.
        EXPECT_EQ(rt::get_class_name(row.member.get()), u"Microsoft.UI.Xaml.Markup.IXamlMember");
        writable += row.member->IsReadOnly() ? 0u : 1u;
        dependencyProperties += row.member->IsDependencyProperty() ? 1u : 0u;
    }
    // 75 writable rows out of 104 leaves 29 read-only rows.
    EXPECT_EQ(writable, 75u);
    EXPECT_EQ(dependencyProperties, 76u);
    // Read-only members refuse to be written.
    EXPECT_EQ(CodeOf([&] { rows[7].member->SetValue(nullptr, nullptr); }), rt::E_NOTIMPL);
}

TEST(MemberRows, TemplateSettingsOfTheProgressBarIsNoDependencyPropertyUnlikeTheInfoBars) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    auto progress =
        provider->GetMemberByLongName(u"Microsoft.UI.Xaml.Controls.ProgressBar.TemplateSettings");
    auto info =
        provider->GetMemberByLongName(u"Microsoft.UI.Xaml.Controls.InfoBar.TemplateSettings");
    // Both are read-only, but only the InfoBar's is a dependency property, so a table change that
    // makes the two alike fails here.
    EXPECT_TRUE(progress->IsReadOnly());
    EXPECT_FALSE(progress->IsDependencyProperty());
    EXPECT_TRUE(info->IsReadOnly());
    EXPECT_TRUE(info->IsDependencyProperty());
}

// Whether an object is a box of exactly the member type's kind (or an object for classes).
void ExpectKindOf(const std::u16string& typeName, const Object& value, std::size_t row) {
    // The six scalar type names. A member of one of these must give a non-null IPropertyValue of
    // the matching PropertyType, and its class name must be IReference`1 of that name: an Int32
    // member gives "Windows.Foundation.IReference`1<Int32>".
    const std::map<std::u16string, rt::PropertyType> scalars = {
        {u"Boolean", rt::PropertyType::Boolean}, {u"Int32", rt::PropertyType::Int32},
        {u"Int64", rt::PropertyType::Int64},     {u"Double", rt::PropertyType::Double},
        {u"Single", rt::PropertyType::Single},   {u"String", rt::PropertyType::String},
    };
    if (const auto scalar = scalars.find(typeName); scalar != scalars.end()) {
        ASSERT_TRUE(value) << row;
        EXPECT_EQ(value.as<rt::IPropertyValue>()->Type(), scalar->second) << row;
        EXPECT_EQ(rt::get_class_name(value.get()).str(),
                  u"Windows.Foundation.IReference`1<" + typeName + u">")
            << row;
    } else if (markup::XamlTypeInfoProvider::GetTypeInfo(typeName)->fromStringConverter) {
        // An enumeration: boxed as itself.
        ASSERT_TRUE(value) << row;
        // Enumerations are recognised by having a fromStringConverter in their type info. They
        // must be non-null and boxed under their own full name, not as Int32.
        EXPECT_EQ(rt::get_class_name(value.get()).str(),
                  u"Windows.Foundation.IReference`1<" + typeName + u">")
            << row;
    } else if (value) {
        // Any other type is a class. Null is allowed, but a non-null value must not be a scalar
        // box.
        EXPECT_FALSE(
            value.try_as<rt::IPropertyValue>() &&
            rt::get_class_name(value.get()).view().starts_with(u"Windows.Foundation.IReference"))
            << row << ": an object passes unboxed";
    }
}

TEST(MemberRows, LibraryControlsAccessorsReadAndWriteTheirControlsProperties) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    // Only these four kinds are written back. Int64, Single, enumeration and object members are
    // read and kind-checked but not written in this loop.
    const std::set<std::u16string> roundTrip = {u"Boolean", u"Int32", u"Double", u"String"};
    std::map<std::u16string, Object> instances;
    for (const Row& row : AllRows(*provider)) {
        // Only rows from index 28 onward are run against live instances in this test.
        if (row.index < 28)
            continue;
        // One instance per owner is made on first use and shared by all of that owner's rows, so a
        // write from an earlier row is still there for later ones. The count at the end expects 9
        // distinct owners.
        Object& instance = instances[row.owner];
        if (!instance) {
            // NavigationViewItemBase is not made from markup: its item stands in.
            const std::u16string made = row.owner.ends_with(u"ItemBase")
                                            ? u"Microsoft.UI.Xaml.Controls.NavigationViewItem"
                                            : row.owner;
            // The instance is activated through the provider's own type, so a type that cannot
            // activate fails here before any accessor runs.
            instance = provider->GetXamlTypeByName(made)->ActivateInstance();
        }
        const std::u16string typeName = row.member->Type()->FullName().str();
        Object value;
        ASSERT_NO_THROW(value = row.member->GetValue(instance)) << row.index;
        ExpectKindOf(typeName, value, row.index);
        if (!row.member->IsReadOnly() && roundTrip.contains(typeName)) {
            // The written value must differ from whatever the control starts with. Boolean flips
            // the value just read, which the Boolean check in ExpectKindOf has shown to be
            // non-null; the other kinds use fixed values: 7, 42.5 and "text".
            const Object written = typeName == u"Boolean"
                                       ? rt::box_value(!rt::unbox_value<bool>(value))
                                   : typeName == u"Int32"  ? rt::box_value(std::int32_t{7})
                                   : typeName == u"Double" ? rt::box_value(42.5)
                                                           : rt::box_value(rt::hstring(u"text"));
            row.member->SetValue(instance, written);
            // same_value compares the boxed contents, not the box identity, since the getter boxes
            // a new value.
            EXPECT_TRUE(rt::detail::same_value(row.member->GetValue(instance), written))
                << row.index;
            // A box of another type, and null, are refused; the value stays.
            EXPECT_EQ(
                CodeOf([&] { row.member->SetValue(instance, rt::box_value(std::int64_t{1})); }),
                rt::E_NOINTERFACE)
                << row.index;
            // Null is refused with E_NOINTERFACE, like a box of the wrong type, and the check that
            // follows shows that neither refusal changed the stored value.
            EXPECT_EQ(CodeOf([&] { row.member->SetValue(instance, nullptr); }), rt::E_NOINTERFACE)
                << row.index;
            EXPECT_TRUE(rt::detail::same_value(row.member->GetValue(instance), written))
                << row.index;
        }
        // A null instance gives E_INVALIDARG for every row, read-only or not.
        EXPECT_EQ(CodeOf([&] { row.member->GetValue(nullptr); }), rt::E_INVALIDARG) << row.index;
        EXPECT_EQ(CodeOf([&] {
                      // An instance of an unrelated class, here the stub main window, is refused
                      // with E_NOINTERFACE rather than being read.
                      row.member->GetValue(rt::make<StubMainWindow>().as<rt::IInspectable>());
                  }),
                  rt::E_NOINTERFACE)
            << row.index;
    }
    EXPECT_EQ(instances.size(), 9u);
}

TEST(MemberRows, LibraryEnumerationMembersTakeTheirEnumerationOrAnInt32) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    auto view = rt::make_self<xaml::NavigationView>();
    const Object instance = view.as<rt::IInspectable>();
    auto mode =
        provider->GetMemberByLongName(u"Microsoft.UI.Xaml.Controls.NavigationView.PaneDisplayMode");
    mode->SetValue(instance, rt::box_value(xaml::NavigationViewPaneDisplayMode::Top));
    EXPECT_EQ(view->PaneDisplayMode(), xaml::NavigationViewPaneDisplayMode::Top);
    // A plain Int32 is taken as the enumeration's numeric value: 3 becomes LeftCompact.
    mode->SetValue(instance, rt::box_value(std::int32_t{3}));
    EXPECT_EQ(view->PaneDisplayMode(), xaml::NavigationViewPaneDisplayMode::LeftCompact);
    // A box of a different enumeration is refused even though it is also integer-backed, and the
    // earlier value stays.
    EXPECT_EQ(
        CodeOf([&] { mode->SetValue(instance, rt::box_value(xaml::InfoBarSeverity::Error)); }),
        rt::E_NOINTERFACE);
    EXPECT_EQ(view->PaneDisplayMode(), xaml::NavigationViewPaneDisplayMode::LeftCompact);

    auto bar = rt::make_self<xaml::InfoBar>();
    auto severity = provider->GetMemberByLongName(u"Microsoft.UI.Xaml.Controls.InfoBar.Severity");
    severity->SetValue(bar.as<rt::IInspectable>(), rt::box_value(xaml::InfoBarSeverity::Warning));
    // The enumeration reads back boxed under its own name, not as Int32.
    EXPECT_EQ(rt::get_class_name(severity->GetValue(bar.as<rt::IInspectable>()).get()),
              u"Windows.Foundation.IReference`1<Microsoft.UI.Xaml.Controls.InfoBarSeverity>");
    // An object member takes an object of its class; one of another class is refused.
    auto header =
        provider->GetMemberByLongName(u"Microsoft.UI.Xaml.Controls.NavigationView.PaneFooter");
    // The member is PaneFooter, whatever the variable is called. A Grid is an object of a fitting
    // class and is stored.
    header->SetValue(instance, rt::make<xaml::Grid>().as<rt::IInspectable>());
    EXPECT_TRUE(view->PaneFooter());
    EXPECT_EQ(CodeOf([&] { header->SetValue(instance, rt::box_value(1.0)); }), rt::E_NOINTERFACE);
    // Unlike scalar members, an object member takes null and clears the property.
    header->SetValue(instance, nullptr);
    EXPECT_FALSE(view->PaneFooter()) << "null stays null";
}

} // namespace
} // namespace markuptest
