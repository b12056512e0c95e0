// The program's own markup loads into the window: every element that the window keeps in a
// field is there and of its kind, the named areas and panels stand where the handlers look
// for them, the language list holds one item per string table, and the application markup
// brings the controls library's resources.
#include "shell/support/window_fixture.h"

#include "core/ui_strings.h"
#include "shell/resizer.h"
#include "xaml/flyouts.h"
#include "xaml/style.h"

#include <set>

namespace windowtest {
namespace {

using WindowMarkup = MainWindowTest;

TEST_F(WindowMarkup, EveryFieldElementIsConnectedAndOfItsKind) {
    EXPECT_TRUE(window->IsComponentLoaded());
    ASSERT_TRUE(window->NavView());
    EXPECT_TRUE(rt::same_object(window->NavView(), window->Content()))
        << "the content root is the navigation view";
#define HARROWMERE_CHECK_FIELD(id, name, type) EXPECT_TRUE(window->name()) << #name " (" #id ")";
    HARROWMERE_MAIN_WINDOW_ELEMENTS(HARROWMERE_CHECK_FIELD)
#undef HARROWMERE_CHECK_FIELD
    // The names the handlers look for.
    for (std::u16string_view name :
         {u"ButtonTorrents", u"ButtonFolders", u"contentFrame", u"Input1",
          u"YesNo1",         u"Info1",         u"PageTorrents", u"Grid3",
          u"PageSettings",   u"Grid1",         u"List2",        u"TorrentDirectoryButton",
          u"TCPPortButton",  u"Info2",         u"Info3",        u"YesNo2",
          u"YesNo3",         u"Input2",        u"Input3",       u"ButtonHide"}) {
        const auto element = Named<xaml::FrameworkElement>(name);
        ASSERT_TRUE(element) << rt::to_utf8(name);
        EXPECT_EQ(element->Name(), name);
    }
    EXPECT_TRUE(rt::same_object(Named<xaml::FrameworkElement>(u"Grid1"), window->Grid1()));
    EXPECT_TRUE(rt::same_object(Named<xaml::FrameworkElement>(u"Input3"), window->Input3()));
    EXPECT_TRUE(Named<xaml::UIElement>(u"SingleItemPanel"));
    EXPECT_EQ(Named<xaml::UIElement>(u"SingleItemPanel")->Visibility(),
              xaml::Visibility::Collapsed);

    // The torrents page shows first.
    EXPECT_EQ(window->PageTorrents()->Visibility(), xaml::Visibility::Visible);
    EXPECT_EQ(window->Grid3()->Visibility(), xaml::Visibility::Collapsed);
    EXPECT_EQ(window->PageSettings()->Visibility(), xaml::Visibility::Collapsed);

    // "Grid1": the first column and the splitter between the list and the detail panel.
    ASSERT_GE(window->Grid1()->ColumnDefinitions()->Size(), 1u);
    const auto splitter = Named<Resizer>(u"Splitter");
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->Orientation(), SplitOrientation::Vertical);
    EXPECT_LT(splitter->Minimum(), 0.0);
    EXPECT_GT(splitter->Maximum(), 0.0);

    // The three lists show their items in the three templates.
    for (const auto& list : {window->List1(), window->List2(), window->List3()}) {
        EXPECT_TRUE(list->ItemTemplate());
        EXPECT_TRUE(list->IsItemClickEnabled());
    }
}

TEST_F(WindowMarkup, TheStyleItemShowsTheThreeThemeChoicesAsItsFlyout) {
    const auto flyout = window->ButtonTheme()->ContextFlyout().try_as<xaml::MenuFlyout>();
    ASSERT_TRUE(flyout);
    EXPECT_EQ(flyout->Items()->Size(), 3u);
}

TEST_F(WindowMarkup, TheLanguageListHoldsOneItemPerStringTableTaggedWithItsLanguageId) {
    const auto items = window->LanguageList()->Items();
    ASSERT_EQ(items->Size(), std::size(kUiLanguageIds) + 1);
    std::set<int> tags;
    std::set<std::u16string> names;
    for (std::uint32_t i = 0; i < items->Size(); ++i) {
        const auto item = items->GetAt(i).as<xaml::ComboBoxItem>();
        const rt::hstring tag = rt::unbox_value<rt::hstring>(item->Tag());
        tags.insert(std::stoi(rt::to_utf8(tag)));
        names.insert(item->ContentText().str());
    }
    std::set<int> expected(std::begin(kUiLanguageIds), std::end(kUiLanguageIds));
    expected.insert(9);
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(names.size(), items->Size()) << "each language by its own name";
    EXPECT_TRUE(names.contains(u"English"));
    EXPECT_TRUE(names.contains(u"Deutsch"));
    EXPECT_TRUE(names.contains(u"日本語"));
    EXPECT_TRUE(names.contains(u"العربية"));
}

TEST_F(WindowMarkup, TheApplicationMarkupMergesTheControlsLibraryResources) {
    const auto resources = app->Resources();
    ASSERT_TRUE(resources);
    const auto merged = resources->MergedDictionaries();
    ASSERT_GE(merged->Size(), 1u);
    EXPECT_TRUE(merged->GetAt(0).try_as<xaml::XamlControlsResources>());
}

} // namespace
} // namespace windowtest
