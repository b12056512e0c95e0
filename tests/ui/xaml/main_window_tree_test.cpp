// A window's tree built by hand with every kind of element the program's main
// window uses, driven the way its handlers drive it.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::com_ptr;

// Creates the element with make_self and gives it a Name, so that FindName can reach it later from
// Root() or from an enclosing dialog or row.
template <typename T> com_ptr<T> Named(const char16_t* name) {
    auto element = rt::make_self<T>();
    element->Name(name);
    return element;
}

template <typename T>
com_ptr<T> Find(const com_ptr<xaml::FrameworkElement>& from, const char16_t* name) {
    // Looks the name up in the scope of `from` and converts the result with as<T>. Tests pass
    // either Root() or a dialog or row, so the same named element can be reached from several
    // starting points.
    return from->FindName(name).as<T>();
}

// Builds an unnamed menu item that has only its text set. The theme flyout and the "Pause
// selected" command both use it.
com_ptr<xaml::MenuFlyoutItem> Item(const char16_t* text) {
    auto item = rt::make_self<xaml::MenuFlyoutItem>();
    item->Text(text);
    return item;
}

// Gives each dialog a StackPanel as its content, holding the info bar first and the text element
// second. The dialog test later reaches both through the dialog itself, by the "…2" and "…3"
// names, and also through Root().
com_ptr<xaml::ContentDialog> Dialog(const char16_t* name, com_ptr<xaml::InfoBar> bar,
                                    com_ptr<xaml::FrameworkElement> text) {
    auto dialog = Named<xaml::ContentDialog>(name);
    auto body = rt::make_self<xaml::StackPanel>();
    body->Children()->Append(bar);
    body->Children()->Append(text);
    dialog->Content(body->AsInspectable());
    dialog->PrimaryButtonText(u"OK");
    return dialog;
}

// A row template: a selectable item root with a colour mark, two texts and a bar.
com_ptr<xaml::DataTemplate> RowTemplate() {
    // The factory lambda builds a new row each time the template is realised. Every row therefore
    // gets its own "mark", "name" and "bar", which a Find starting from that row's container can
    // reach.
    return rt::make_self<xaml::DataTemplate>([] {
        auto root = rt::make_self<xaml::ListViewItem>();
        auto grid = rt::make_self<xaml::Grid>();
        auto mark = Named<xaml::Rectangle>(u"mark");
        mark->Fill(rt::make_self<xaml::SolidColorBrush>(xaml::Color{255, 0, 255, 0}));
        auto name = Named<xaml::TextBlock>(u"name");
        auto bar = Named<xaml::ProgressBar>(u"bar");
        // Each part is converted to com_ptr<UIElement> so that three different element types fit
        // in one initializer list for the loop.
        for (const com_ptr<xaml::UIElement>& part :
             {com_ptr<xaml::UIElement>(mark), com_ptr<xaml::UIElement>(name),
              com_ptr<xaml::UIElement>(bar)})
            grid->Children()->Append(part);
        root->Content(grid->AsInspectable());
        return com_ptr<xaml::UIElement>(root);
    });
}

// SetUp builds the whole window tree. Elements that tests drive directly are kept in members; the
// others are reached by name through Root(). Each test gets a new fixture, and so a new tree.
class MainWindowTree : public ::testing::Test {
  protected:
    void SetUp() override {
        window = rt::make_self<xaml::Window>();
        nav = rt::make_self<xaml::NavigationView>();
        // Torrents and folders go into MenuItems, and the style and hide items go into
        // FooterMenuItems. The navigation test relies on MenuItems index 1 being "ButtonFolders"
        // and on the hide item's name, "ButtonHide".
        auto torrentsItem = Named<xaml::NavigationViewItem>(u"ButtonTorrents");
        torrentsItem->Content(rt::box_value(u"Torrent Activity"));
        auto foldersItem = Named<xaml::NavigationViewItem>(u"ButtonFolders");
        // The style item has no Name and is reached only through its member. The flyout's item
        // indices 0, 1 and 2 are Default, Light and Dark, and the theme test depends on index 2
        // being Dark.
        styleItem = rt::make_self<xaml::NavigationViewItem>();
        auto themes = rt::make_self<xaml::MenuFlyout>();
        for (const char16_t* text : {u"Default", u"Light", u"Dark"})
            themes->Items()->Append(Item(text));
        styleItem->ContextFlyout(themes);
        hideItem = Named<xaml::NavigationViewItem>(u"ButtonHide");
        nav->MenuItems()->Append(torrentsItem->AsInspectable());
        nav->MenuItems()->Append(foldersItem->AsInspectable());
        nav->FooterMenuItems()->Append(styleItem->AsInspectable());
        nav->FooterMenuItems()->Append(hideItem->AsInspectable());

        // The content grid holds contentFrame, the three dialogs and the three page areas. Because
        // all of them are descendants of the NavigationView, a FindName from Root() reaches every
        // one of them.
        auto content = rt::make_self<xaml::Grid>();
        nav->Content(content->AsInspectable());
        content->Children()->Append(Named<xaml::ContentControl>(u"contentFrame"));
        // Each dialog follows the naming pattern X1 for the dialog, X2 for its info bar and X3 for
        // its text element.
        content->Children()->Append(
            Dialog(u"Input1", Named<xaml::InfoBar>(u"Input2"), Named<xaml::TextBox>(u"Input3")));
        content->Children()->Append(
            Dialog(u"YesNo1", Named<xaml::InfoBar>(u"YesNo2"), Named<xaml::TextBlock>(u"YesNo3")));
        content->Children()->Append(
            Dialog(u"Info1", Named<xaml::InfoBar>(u"Info2"), Named<xaml::TextBlock>(u"Info3")));

        // The torrents page: menu bar, filter, list, splitter grid, detail panel.
        auto page = Named<xaml::Grid>(u"PageTorrents");
        auto menu = rt::make_self<xaml::MenuBar>();
        auto select = rt::make_self<xaml::MenuBarItem>();
        select->Title(u"Select");
        // The item is kept in a member so the list test can call Invoke on it without a lookup.
        pauseItem = Item(u"Pause selected");
        select->Items()->Append(pauseItem);
        menu->Items()->Append(select);
        page->Children()->Append(menu);
        filter = rt::make_self<xaml::TextBox>();
        filter->PlaceholderText(u"Filter Torrent List");
        page->Children()->Append(filter);
        torrents = rt::make_self<xaml::ListView>();
        // The list test depends on ClickItem raising ItemClick on this list.
        torrents->IsItemClickEnabled(true);
        torrents->ItemTemplate(RowTemplate());
        page->Children()->Append(torrents);
        auto grid1 = Named<xaml::Grid>(u"Grid1");
        // Only the first of Grid1's two columns is kept. The layout test reads its ActualWidth
        // before and after the window is resized.
        firstColumn = rt::make_self<xaml::ColumnDefinition>();
        grid1->ColumnDefinitions()->Append(firstColumn);
        grid1->ColumnDefinitions()->Append(rt::make_self<xaml::ColumnDefinition>());
        page->Children()->Append(grid1);
        // The detail panel starts collapsed. It holds an unnamed InfoBar and the list "List2".
        auto detail = Named<xaml::StackPanel>(u"SingleItemPanel");
        detail->Visibility(xaml::Visibility::Collapsed);
        detail->Children()->Append(rt::make_self<xaml::InfoBar>());
        detail->Children()->Append(Named<xaml::ListView>(u"List2"));
        page->Children()->Append(detail);
        content->Children()->Append(page);

        // The folders area starts collapsed; ShowOnly(u"Grid3") makes it visible. PageTorrents is
        // never collapsed here, so it is the only page visible at the start.
        auto folders = Named<xaml::Grid>(u"Grid3");
        folders->Visibility(xaml::Visibility::Collapsed);
        folders->Children()->Append(rt::make_self<xaml::ListView>());
        content->Children()->Append(folders);

        // The settings page.
        auto settings = Named<xaml::Grid>(u"PageSettings");
        settings->Visibility(xaml::Visibility::Collapsed);
        languages = rt::make_self<xaml::ComboBox>();
        // The tags are read back by the SelectedIndex callback in the list test. Index 2 carries
        // "12", which is why SelectedIndex(2) is expected to log "language 12".
        for (const char16_t* tag : {u"9", u"7", u"12"}) {
            auto language = rt::make_self<xaml::ComboBoxItem>();
            language->Tag(rt::box_value(tag));
            languages->Items()->Append(language->AsInspectable());
        }
        settings->Children()->Append(languages);
        settings->Children()->Append(Named<xaml::Button>(u"TorrentDirectoryButton"));
        settings->Children()->Append(Named<xaml::Button>(u"TCPPortButton"));
        upnp = rt::make_self<xaml::CheckBox>();
        settings->Children()->Append(upnp);
        // The radio buttons hold boxed strings and are never given a selection, so the list test
        // expects SelectedIndex to be -1.
        auto themeChoice = Named<xaml::RadioButtons>(u"ThemeRB");
        for (const char16_t* text : {u"Default", u"Light", u"Dark"})
            themeChoice->Items()->Append(rt::box_value(text));
        settings->Children()->Append(themeChoice);
        content->Children()->Append(settings);

        // The control resources are merged into the NavigationView's dictionary before the tree is
        // attached to the window.
        auto resources = rt::make_self<xaml::XamlControlsResources>();
        nav->Resources()->MergedDictionaries()->Append(resources);
        // The tree is attached last, so it is complete when the window receives it.
        window->Content(nav);
    }

    // Returns the window's content, the NavigationView, as a FrameworkElement. Every whole-tree
    // lookup starts here.
    com_ptr<xaml::FrameworkElement> Root() {
        return window->Content().as<xaml::FrameworkElement>();
    }

    // Sets Visible on the page whose name equals `shown` and Collapsed on the other two. For
    // example, ShowOnly(u"Grid3") collapses PageTorrents and PageSettings and shows Grid3. A name
    // outside the list collapses all three pages.
    void ShowOnly(const char16_t* shown) {
        for (const char16_t* page : {u"PageTorrents", u"Grid3", u"PageSettings"})
            Find<xaml::UIElement>(Root(), page)
                ->Visibility(std::u16string_view(page) == shown ? xaml::Visibility::Visible
                                                                : xaml::Visibility::Collapsed);
    }

    // Declared first, so it is constructed before every other member and destroyed after them.
    testsupport::PrivateDesktopFolders runtimeFolder;
    com_ptr<xaml::Window> window;
    com_ptr<xaml::NavigationView> nav;
    com_ptr<xaml::NavigationViewItem> styleItem;
    com_ptr<xaml::NavigationViewItem> hideItem;
    com_ptr<xaml::MenuFlyoutItem> pauseItem;
    com_ptr<xaml::TextBox> filter;
    com_ptr<xaml::ListView> torrents;
    com_ptr<xaml::ColumnDefinition> firstColumn;
    com_ptr<xaml::ComboBox> languages;
    com_ptr<xaml::CheckBox> upnp;
};

TEST_F(MainWindowTree, NavigationSwitchesAreasAndTheHideItemReportsBothWays) {
    std::vector<std::string> events;
    // The handler returns early for the settings item and never reads a container there. Any other
    // item is logged as "invoked <Name>", and only ButtonFolders switches the page.
    nav->ItemInvoked(xaml::NavigationViewItemInvokedEventHandler(
        [&](const com_ptr<xaml::NavigationView>&,
            const com_ptr<xaml::NavigationViewItemInvokedEventArgs>& args) {
            if (args->IsSettingsInvoked()) {
                events.push_back("settings");
                ShowOnly(u"PageSettings");
                return;
            }
            auto container = args->InvokedItemContainer();
            // Inside the lambda, ASSERT_TRUE returns from the lambda only, so a missing container
            // skips the rest of this handler, not the rest of the test.
            ASSERT_TRUE(container);
            const std::string name = rt::to_utf8(container->Name());
            events.push_back("invoked " + name);
            if (name == "ButtonFolders")
                ShowOnly(u"Grid3");
        }));
    hideItem->Tapped(xaml::TappedEventHandler(
        [&](const auto&, const auto&) { events.push_back("hide tapped"); }));

    // Tapping the folders item is expected to raise ItemInvoked with that item as the container,
    // which then runs ShowOnly(u"Grid3").
    nav->MenuItems()->GetAt(1).as<xaml::NavigationViewItem>()->RaiseTapped(
        rt::make_self<xaml::TappedRoutedEventArgs>());
    EXPECT_EQ(Find<xaml::UIElement>(Root(), u"Grid3")->Visibility(), xaml::Visibility::Visible);
    EXPECT_EQ(Find<xaml::UIElement>(Root(), u"PageTorrents")->Visibility(),
              xaml::Visibility::Collapsed);

    // The expected log lists "hide tapped" before "invoked ButtonHide". The item's own Tapped
    // handler must run before the NavigationView's ItemInvoked.
    hideItem->RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
    // Invoking SettingsItem takes the IsSettingsInvoked branch, which logs "settings" and shows
    // PageSettings.
    nav->InvokeItem(nav->SettingsItem().as<xaml::NavigationViewItemBase>());
    EXPECT_EQ(events, (std::vector<std::string>{"invoked ButtonFolders", "hide tapped",
                                                "invoked ButtonHide", "settings"}));
    EXPECT_EQ(Find<xaml::UIElement>(Root(), u"PageSettings")->Visibility(),
              xaml::Visibility::Visible);
}

TEST_F(MainWindowTree, TheStyleItemShowsItsFlyoutAndThemeItemsApplyATheme) {
    // The handler attaches the item's ContextFlyout to the item and shows it, then sets Handled.
    // The test checks that Handled value and that the flyout's Target is the style item.
    styleItem->Tapped(
        xaml::TappedEventHandler([&](const com_ptr<rt::IInspectable>& sender,
                                     const com_ptr<xaml::TappedRoutedEventArgs>& args) {
            auto item = sender.as<xaml::FrameworkElement>();
            xaml::FlyoutBase::SetAttachedFlyout(item, item->ContextFlyout());
            xaml::FlyoutBase::ShowAttachedFlyout(item);
            args->Handled(true);
        }));
    std::vector<std::string> themes;
    auto flyout = styleItem->ContextFlyout().as<xaml::MenuFlyout>();
    for (std::uint32_t i = 0; i < flyout->Items()->Size(); ++i) {
        auto item = flyout->Items()->GetAt(i).as<xaml::MenuFlyoutItem>();
        // The handler captures i by value, so each one knows its own index. Index 2 (Dark) maps to
        // ElementTheme::Dark, and both Default and Light map to Light.
        item->Click(xaml::RoutedEventHandler([&, i](const auto&, const auto&) {
            themes.push_back(
                rt::to_utf8(flyout->Items()->GetAt(i).as<xaml::MenuFlyoutItem>()->Text()));
            const auto theme = i == 2 ? xaml::ElementTheme::Dark : xaml::ElementTheme::Light;
            Root()->RequestedTheme(theme);
            // The theme is set on contentFrame as well as on the root, and UpdateLayout follows so
            // that ActualTheme reflects the new value when the test reads it.
            Find<xaml::ContentControl>(Root(), u"contentFrame")->RequestedTheme(theme);
            Root()->UpdateLayout();
        }));
    }

    auto tap = rt::make_self<xaml::TappedRoutedEventArgs>();
    styleItem->RaiseTapped(tap);
    EXPECT_TRUE(tap->Handled());
    EXPECT_TRUE(flyout->IsOpen());
    EXPECT_EQ(xaml::FlyoutBase::OpenFlyout(), flyout);
    EXPECT_EQ(flyout->Target().get(), static_cast<xaml::FrameworkElement*>(styleItem.get()));

    // Invoking item 2 is expected to close the flyout and log "Dark". The dialog text box Input3
    // sits under Root(), so it should then report Dark as its ActualTheme.
    flyout->Items()->GetAt(2).as<xaml::MenuFlyoutItem>()->Invoke();
    EXPECT_FALSE(flyout->IsOpen()) << "choosing an item closes the flyout";
    EXPECT_EQ(themes, (std::vector<std::string>{"Dark"}));
    EXPECT_EQ(Find<xaml::TextBox>(Root(), u"Input3")->ActualTheme(), xaml::ElementTheme::Dark);
}

TEST_F(MainWindowTree, DialogsAreFilledFoundAndAnsweredOneAtATime) {
    // Only one dialog is open at a time. Showing YesNo1 while Input1 is open throws, and Input1
    // stays the open dialog.
    auto input = Find<xaml::ContentDialog>(Root(), u"Input1");
    int primary = 0;
    input->PrimaryButtonClick(
        xaml::ContentDialogButtonClickEventHandler([&](const auto&, const auto&) { ++primary; }));
    Find<xaml::InfoBar>(input, u"Input2")->Message(u"Magnet Link");
    // The text box is cleared before showing. Text set later through the dialog's scope is read
    // back through Root() to show that both lookups reach the same element.
    Find<xaml::TextBox>(input, u"Input3")->Text(u"");
    input->ShowAsync();
    // The hide item asking for the tray notice meanwhile changes nothing.
    EXPECT_THROW(Find<xaml::ContentDialog>(Root(), u"YesNo1")->ShowAsync(), rt::hresult_error);
    EXPECT_EQ(xaml::ContentDialog::OpenDialog(), input);
    Find<xaml::TextBox>(input, u"Input3")->Text(u"magnet:?xt=urn:btih:abc");
    // Pressing the primary button is expected to call the handler once and to close the dialog,
    // which leaves OpenDialog empty.
    input->PressPrimaryButton();
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(Find<xaml::TextBox>(Root(), u"Input3")->Text(), u"magnet:?xt=urn:btih:abc");
    EXPECT_FALSE(xaml::ContentDialog::OpenDialog());
}

TEST_F(MainWindowTree, ListsMenusButtonsAndSettingsRaiseTheirEvents) {
    std::vector<std::string> events;
    // All handlers are registered first and the controls are driven afterwards, in a fixed order,
    // so the log must match that order exactly.
    filter->TextChanged(
        xaml::TextChangedEventHandler([&](const com_ptr<rt::IInspectable>& sender, const auto&) {
            events.push_back("filter " + rt::to_utf8(sender.as<xaml::TextBox>()->Text()));
        }));
    torrents->ItemClick(xaml::ItemClickEventHandler([&](const auto&, const auto& args) {
        // ClickedItem is unboxed as hstring because ItemsSource is an hstring vector. For example,
        // ClickItem(1) gives "two".
        events.push_back("clicked " +
                         rt::to_utf8(rt::unbox_value<rt::hstring>(args->ClickedItem())));
    }));
    pauseItem->Click(
        xaml::RoutedEventHandler([&](const auto&, const auto&) { events.push_back("pause"); }));
    Find<xaml::Button>(Root(), u"TCPPortButton")
        ->Click(
            xaml::RoutedEventHandler([&](const auto&, const auto&) { events.push_back("port"); }));
    // IsChecked is optional, so value_or(false) treats an unset state as off. One PerformClick on
    // the unchecked box is expected to log "upnp on".
    upnp->RegisterPropertyChangedCallback(
        xaml::ToggleButton::IsCheckedProperty(),
        xaml::DependencyPropertyChangedCallback([&](const auto&, const auto&) {
            events.push_back(std::string("upnp ") +
                             (upnp->IsChecked().value_or(false) ? "on" : "off"));
        }));
    languages->RegisterPropertyChangedCallback(
        xaml::Selector::SelectedIndexProperty(),
        xaml::DependencyPropertyChangedCallback([&](const auto&, const auto&) {
            // The selected item is a ComboBoxItem, so it is converted to FrameworkElement to read
            // its Tag, then unboxed as a string.
            auto tag = languages->SelectedItem().as<xaml::FrameworkElement>()->Tag();
            events.push_back("language " + rt::to_utf8(rt::unbox_value<rt::hstring>(tag)));
        }));

    filter->Text(u"ubuntu");
    torrents->ItemsSource(rt::single_threaded_observable_vector<rt::hstring>({u"one", u"two"}));
    torrents->ClickItem(1);
    pauseItem->Invoke();
    Find<xaml::Button>(Root(), u"TCPPortButton")->PerformClick();
    upnp->PerformClick();
    languages->SelectedIndex(2);
    EXPECT_EQ(events, (std::vector<std::string>{"filter ubuntu", "clicked two", "pause", "port",
                                                "upnp on", "language 12"}));

    // The rows are realised from the template: colour, texts, bar.
    auto row = torrents->ContainerFromIndex(0);
    ASSERT_TRUE(row);
    auto mark = Find<xaml::Rectangle>(row, u"mark");
    EXPECT_EQ(mark->Fill().as<xaml::SolidColorBrush>()->Color(), (xaml::Color{255, 0, 255, 0}));
    // The template never sets Maximum, so this checks the ProgressBar's default.
    EXPECT_EQ(Find<xaml::ProgressBar>(row, u"bar")->Maximum(), 100.0);
    EXPECT_EQ(Find<xaml::RadioButtons>(Root(), u"ThemeRB")->SelectedIndex(), -1);
}

TEST_F(MainWindowTree, ActivationLayoutAndClosing) {
    int activated = 0;
    window->Activated(
        xaml::WindowActivatedEventHandler([&](const auto&, const auto&) { ++activated; }));
    bool closed = false;
    window->Closed(
        xaml::WindowClosedEventHandler([&](const auto&, const auto&) { closed = true; }));
    // The Activated handler should run once for this Activate call. Setting
    // ExtendsContentIntoTitleBar afterwards must not raise it again.
    window->Activate();
    window->ExtendsContentIntoTitleBar(true);
    EXPECT_EQ(activated, 1);

    // Showing the window lays it out: the splitter grid's first column is measured.
    EXPECT_GT(firstColumn->ActualWidth(), 0);
    const double shown = firstColumn->ActualWidth();
    EXPECT_EQ(nav->DisplayMode(), xaml::NavigationViewDisplayMode::Expanded);
    // Shrinking the client area to 640×480 is expected to narrow the first column and to switch
    // the NavigationView from Expanded to Minimal.
    window->ClientSize(xaml::Size{640, 480});
    EXPECT_LT(firstColumn->ActualWidth(), shown);
    EXPECT_EQ(nav->DisplayMode(), xaml::NavigationViewDisplayMode::Minimal);
    EXPECT_TRUE(Find<xaml::StackPanel>(Root(), u"SingleItemPanel"));

    // Close must both raise Closed and leave IsClosed true.
    window->Close();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window->IsClosed());
}

} // namespace
