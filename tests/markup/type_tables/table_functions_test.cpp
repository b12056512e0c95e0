// The functions of the type rows, reached through the type objects the provider builds:
// activators, collection appends, the resource dictionary's insert and the enumeration
// converters.
#include "markup_support.h"

#include "markup/type_info_provider.h"

#include "shell/resizer.h"
#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/navigation_view.h"
#include "xaml/tree_view_node.h"

namespace markuptest {
namespace {

using TableFunctions = ProviderTest;

// Each name must resolve to a constructible type. Two activations must give two distinct objects
// whose runtime class name is exactly the looked-up name.
TEST_F(TableFunctions, ActivatorsMakeTheirClassWithItsDefaultConstruction) {
    const std::u16string_view constructible[] = {
        u"Harrowmere.Resizer",
        u"Harrowmere.TorrentItem",
        u"Harrowmere.TorrentFileItem",
        u"Microsoft.UI.Xaml.Controls.MenuBar",
        u"Microsoft.UI.Xaml.Controls.InfoBar",
        u"Microsoft.UI.Xaml.Controls.MenuBarItem",
        u"Microsoft.UI.Xaml.Controls.ProgressBar",
        u"Microsoft.UI.Xaml.Controls.TreeViewNode",
        u"Microsoft.UI.Xaml.Controls.NavigationView",
        u"Microsoft.UI.Xaml.Controls.NavigationViewItem",
        u"Microsoft.UI.Xaml.Controls.XamlControlsResources",
    };
    // The ASSERT inside the loop ends the whole test at the first failing name, so the checks
    // after the loop run only if every listed type activated.
    for (std::u16string_view name : constructible) {
        const TypeRef type = Type(name);
        ASSERT_TRUE(type->IsConstructible()) << Narrow(name);
        const Object first = type->ActivateInstance();
        const Object second = type->ActivateInstance();
        ASSERT_TRUE(first && second) << Narrow(name);
        EXPECT_EQ(rt::get_class_name(first.get()), name);
        EXPECT_FALSE(rt::same_object(first, second)) << "a new instance each time";
    }
    // The Resizer comes out with values a zero-filled object would not have (Vertical, which is 1
    // in the enumeration cases below, and a Maximum of 1000.0). This shows the activator runs the
    // class's default construction.
    auto resizer = Type(u"Harrowmere.Resizer")->ActivateInstance().as<IResizer>();
    EXPECT_EQ(resizer->Orientation(), SplitOrientation::Vertical) << "a full construction";
    EXPECT_EQ(resizer->Maximum(), 1000.0);
    // A freshly activated TorrentFileItem reports idx() of 0.
    EXPECT_EQ(Type(u"Harrowmere.TorrentFileItem")->ActivateInstance().as<ITorrentFileItem>()->idx(),
              0);
}

// These names cover template settings, system base types, an enumeration, a base item type and a
// collection interface. Each must report not constructible, and activation must raise E_NOTIMPL,
// which CodeOf returns from the call.
TEST_F(TableFunctions, TypesWithoutAnActivatorAreNotConstructibleAndRefuseToActivate) {
    for (std::u16string_view name :
         {u"Microsoft.UI.Xaml.Controls.InfoBarTemplateSettings", u"System.Enum",
          u"System.ValueType", u"Harrowmere.SplitOrientation",
          u"Microsoft.UI.Xaml.Controls.NavigationViewItemBase",
          u"Windows.Foundation.Collections.IVector`1<Object>"}) {
        const TypeRef type = Type(name);
        EXPECT_FALSE(type->IsConstructible()) << Narrow(name);
        EXPECT_EQ(CodeOf([&] { type->ActivateInstance(); }), rt::E_NOTIMPL) << Narrow(name);
    }
}

// The appends take both the collection and the item as inspectable objects. A collection or item
// of the wrong type fails with E_NOINTERFACE, a null pair fails with E_INVALIDARG, and a refused
// append leaves the vector unchanged.
TEST_F(TableFunctions, CollectionRowsAppendItemsOfTheirElementType) {
    // IVector of Object takes any item unchanged.
    auto view = rt::make_self<xaml::NavigationView>();
    const Object plain = rt::box_value(rt::hstring(u"Item"));
    Type(u"Windows.Foundation.Collections.IVector`1<Object>")
        ->AddToVector(view->MenuItems().as<rt::IInspectable>(), plain);
    // This is an ASSERT so that an empty vector stops the test before GetAt(0) reads a missing
    // element.
    ASSERT_EQ(view->MenuItems()->Size(), 1u);
    // same_object shows the boxed string is stored as the very object passed in.
    EXPECT_TRUE(rt::same_object(view->MenuItems()->GetAt(0), plain));

    auto rows = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentItem>>();
    const TypeRef torrentRows =
        Type(u"Windows.Foundation.Collections.IObservableVector`1<Harrowmere.TorrentItem>");
    EXPECT_TRUE(torrentRows->IsCollection());
    torrentRows->AddToVector(rows.as<rt::IInspectable>(),
                             rt::make<TorrentItem>().as<rt::IInspectable>());
    EXPECT_EQ(rows->Size(), 1u);
    // A file row is no torrent row; a torrent row is no list: nothing is added.
    EXPECT_EQ(CodeOf([&] {
                  torrentRows->AddToVector(rows.as<rt::IInspectable>(),
                                           rt::make<TorrentFileItem>().as<rt::IInspectable>());
              }),
              rt::E_NOINTERFACE);
    EXPECT_EQ(CodeOf([&] {
                  torrentRows->AddToVector(rt::make<TorrentItem>().as<rt::IInspectable>(),
                                           rt::make<TorrentItem>().as<rt::IInspectable>());
              }),
              rt::E_NOINTERFACE);
    // Null collection and item together give E_INVALIDARG, a different code from the type
    // mismatches above.
    EXPECT_EQ(CodeOf([&] { torrentRows->AddToVector(nullptr, nullptr); }), rt::E_INVALIDARG);
    // The size is still 1 after three refused appends.
    EXPECT_EQ(rows->Size(), 1u);

    auto files = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    Type(u"Windows.Foundation.Collections.IObservableVector`1<Harrowmere.TorrentFileItem>")
        ->AddToVector(files.as<rt::IInspectable>(),
                      rt::make<TorrentFileItem>().as<rt::IInspectable>());
    EXPECT_EQ(files->Size(), 1u);

    auto bar = rt::make_self<xaml::MenuBar>();
    Type(u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuBarItem>")
        ->AddToVector(bar->Items().as<rt::IInspectable>(),
                      rt::make<xaml::MenuBarItem>().as<rt::IInspectable>());
    EXPECT_EQ(bar->Items()->Size(), 1u);

    auto node = rt::make_self<xaml::TreeViewNode>();
    Type(u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.TreeViewNode>")
        ->AddToVector(node->Children().as<rt::IInspectable>(),
                      rt::make<xaml::TreeViewNode>().as<rt::IInspectable>());
    // HasChildren turning true shows the append reached the node's own Children list.
    EXPECT_TRUE(node->HasChildren());

    auto menu = rt::make_self<xaml::MenuBarItem>();
    const TypeRef flyoutItems = Type(
        u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.MenuFlyoutItemBase>");
    // A MenuFlyoutItem is accepted by the MenuFlyoutItemBase vector row, while an InfoBar is
    // refused with E_NOINTERFACE.
    flyoutItems->AddToVector(menu->Items().as<rt::IInspectable>(),
                             rt::make<xaml::MenuFlyoutItem>().as<rt::IInspectable>());
    EXPECT_EQ(CodeOf([&] {
                  flyoutItems->AddToVector(menu->Items().as<rt::IInspectable>(),
                                           rt::make<xaml::InfoBar>().as<rt::IInspectable>());
              }),
              rt::E_NOINTERFACE);
    EXPECT_EQ(menu->Items()->Size(), 1u);

    // A type without an append refuses and changes nothing.
    EXPECT_FALSE(Type(u"Microsoft.UI.Xaml.Controls.InfoBar")->IsCollection());
    // The InfoBar row has no append, and E_NOTIMPL is expected even with a null item. So the
    // missing append is reported, not the bad argument.
    EXPECT_EQ(CodeOf([&] {
                  Type(u"Microsoft.UI.Xaml.Controls.InfoBar")
                      ->AddToVector(rows.as<rt::IInspectable>(), nullptr);
              }),
              rt::E_NOTIMPL);
}

// Inserting twice under one key must leave a single pair holding the second value: the insert
// replaces the value and does not fail.
TEST_F(TableFunctions, TheControlsResourcesInsertPairsAndReplaceOnTheSameKey) {
    const TypeRef type = Type(u"Microsoft.UI.Xaml.Controls.XamlControlsResources");
    EXPECT_TRUE(type->IsDictionary());
    const Object resources = type->ActivateInstance();
    const Object key = rt::box_value(rt::hstring(u"Key"));
    type->AddToMap(resources, key, rt::box_value(1));
    type->AddToMap(resources, key, rt::box_value(2));
    auto map = resources.as<xaml::ObjectMap>();
    EXPECT_EQ(map->Size(), 1u);
    EXPECT_EQ(rt::unbox_value<std::int32_t>(map->Lookup(key)), 2);
    // A plain resource dictionary is not the controls library's.
    EXPECT_EQ(CodeOf([&] {
                  // A plain ResourceDictionary is refused with E_NOINTERFACE; only an object
                  // activated from the controls resources row is accepted.
                  type->AddToMap(rt::make<xaml::ResourceDictionary>().as<rt::IInspectable>(), key,
                                 rt::box_value(3));
              }),
              rt::E_NOINTERFACE);
    EXPECT_FALSE(Type(u"Harrowmere.Resizer")->IsDictionary());
    // A row without an insert reports E_NOTIMPL whatever arguments it is given.
    EXPECT_EQ(CodeOf([&] { Type(u"Harrowmere.Resizer")->AddToMap(resources, key, key); }),
              rt::E_NOTIMPL);
}

// Each case converts enumerator text and checks three things. The box's runtime class is
// IReference of that enumeration, it does not answer as an Int32 reference, and its integer read
// through IPropertyValue is the case's value. For example, "LeftMinimal" for the pane display mode
// gives 4.
TEST_F(TableFunctions, EnumerationRowsConvertTextToABoxOfTheirOwnEnumeration) {
    struct Case {
        std::u16string_view type;
        std::u16string_view text;
        std::int32_t value;
    };
    const Case cases[] = {
        {u"Harrowmere.SplitOrientation", u"Vertical", 1},
        {u"Harrowmere.SplitOrientation", u"Horizontal", 0},
        {u"Microsoft.UI.Xaml.Controls.InfoBarSeverity", u"Warning", 2},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewDisplayMode", u"Expanded", 2},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode", u"Top", 2},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewPaneDisplayMode", u"LeftMinimal", 4},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewBackButtonVisible", u"Auto", 2},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewOverflowLabelMode", u"NoLabel", 1},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewSelectionFollowsFocus", u"Enabled", 1},
        {u"Microsoft.UI.Xaml.Controls.NavigationViewShoulderNavigationEnabled", u"Never", 2},
    };
    for (const Case& c : cases) {
        const Object value = Type(c.type)->CreateFromString(rt::hstring(c.text));
        EXPECT_EQ(rt::get_class_name(value.get()).str(),
                  u"Windows.Foundation.IReference`1<" + std::u16string(c.type) + u">")
            << Narrow(c.text);
        // try_as gives an empty result when the interface is missing, so this passes only if the
        // box is typed to the enumeration.
        EXPECT_FALSE(value.try_as<rt::IReference<std::int32_t>>()) << "not boxed as Int32";
        EXPECT_EQ(value.as<rt::IPropertyValue>()->GetInt32(), c.value) << Narrow(c.text);
    }
    // unbox_value into the enumeration types themselves shows the box can be read back as its own
    // enumeration.
    EXPECT_EQ(rt::unbox_value<SplitOrientation>(
                  Type(u"Harrowmere.SplitOrientation")->CreateFromString(u"Vertical")),
              SplitOrientation::Vertical);
    // "Error" converts to InfoBarSeverity::Error, an enumerator that the numeric cases above do
    // not cover.
    EXPECT_EQ(rt::unbox_value<xaml::InfoBarSeverity>(
                  Type(u"Microsoft.UI.Xaml.Controls.InfoBarSeverity")->CreateFromString(u"Error")),
              xaml::InfoBarSeverity::Error);
    // Enumerators belong to their own enumeration.
    EXPECT_EQ(CodeOf([&] { Type(u"Harrowmere.SplitOrientation")->CreateFromString(u"Warning"); }),
              rt::E_INVALIDARG);
    // Types that are not made from text refuse.
    EXPECT_EQ(CodeOf([&] { Type(u"Harrowmere.Resizer")->CreateFromString(u"1"); }), rt::E_NOTIMPL);
}

} // namespace
} // namespace markuptest
