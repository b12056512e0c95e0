// The window's interface on the program's own markup: the UPnP switch and its setting, the
// language index and the LANG setting, the splitter offset and the first column's width
// through a real drag of the splitter, the filters, packaging, the activation factory, and the
// engine's notices reaching the window through its dispatcher queue.
#include "shell/support/window_fixture.h"

#include "core/alerts.h"
#include "core/settings.h"
#include "core/ui_strings.h"
#include "shell/main_window_lists.h"
#include "shell/resizer.h"

#include "xaml/buttons.h"
#include "xaml/panels.h"
#include "xaml/text_controls.h"

#include <libtorrent/torrent_status.hpp>

#include <thread>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;
using Names = std::vector<std::u16string>;

// The names of the window's PropertyChanged notices while it lives.
struct ChangeLog {
    // The handler captures this, so a ChangeLog must stay where it was built; names are appended
    // in the order the window raises them.
    explicit ChangeLog(MainWindow& window) : window_(window) {
        token_ = window.PropertyChanged(rt::PropertyChangedEventHandler(
            [this](const Object&, const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
                names.push_back(args->PropertyName().str());
            }));
    }
    // Unsubscribing by the saved token keeps the handler, which points at this log, from running
    // after the log is gone.
    ~ChangeLog() { window_.PropertyChanged(token_); }
    MainWindow& window_;
    rt::event_token token_;
    Names names;
};

std::string StoredSetting(const char* key) {
    StringPair value = Setting(key, "<none>", /*write=*/false);
    return ToUtf8(value);
}

using WindowMembers = MainWindowTest;

// The switch stores "0" or "1" under SETTING_UPNPNAT and raises no PropertyChanged notice for
// either change.
TEST_F(WindowMembers, UpnpSwitchReadsAndWritesTheSettingAndRaisesNothing) {
    EXPECT_TRUE(window->upch()) << "on by default";
    ChangeLog log(*window);
    window->upch(false);
    EXPECT_EQ(StoredSetting(SETTING_UPNPNAT), "0");
    EXPECT_FALSE(window->upch());
    window->upch(true);
    EXPECT_EQ(StoredSetting(SETTING_UPNPNAT), "1");
    EXPECT_TRUE(window->upch());
    EXPECT_EQ(log.names, Names{});
    // Written straight into the setting: the getter must still read this text as on, since only a
    // number equal to 0 turns it off.
    Setting(SETTING_UPNPNAT, " 42abc", /*write=*/true);
    EXPECT_TRUE(window->upch()) << "any number other than 0";
}

// The box starts from the stored "0". An undetermined box (nullopt) stores "0", and a click from
// undetermined unchecks it, so the setting stays "0" until the next click checks it.
TEST_F(WindowMembers, TheCheckBoxFollowsTheSettingBothWaysAndAnUndeterminedBoxTurnsItOff) {
    Setting(SETTING_UPNPNAT, "0", /*write=*/true);
    Show();
    const auto box = window->UpnpCheckBox();
    EXPECT_EQ(box->IsChecked(), std::optional<bool>(false));
    box->IsChecked(true);
    EXPECT_EQ(StoredSetting(SETTING_UPNPNAT), "1");
    box->IsChecked(std::nullopt);
    EXPECT_EQ(StoredSetting(SETTING_UPNPNAT), "0");
    box->PerformClick(); // undetermined -> unchecked
    EXPECT_EQ(StoredSetting(SETTING_UPNPNAT), "0");
    box->PerformClick();
    EXPECT_EQ(StoredSetting(SETTING_UPNPNAT), "1");
}

// WhatLanguage answers the position of the item whose text Tag equals LANG; indexOfTag finds that
// position independently by unboxing each item's Tag.
TEST_F(WindowMembers, LanguageIndexFollowsTheLangSettingThroughTheItemsTags) {
    const auto items = window->LanguageList()->Items();
    auto indexOfTag = [&](std::u16string_view tag) -> std::int32_t {
        for (std::uint32_t i = 0; i < items->Size(); ++i)
            if (rt::unbox_value<rt::hstring>(items->GetAt(i).as<xaml::ComboBoxItem>()->Tag()) ==
                tag)
                return static_cast<std::int32_t>(i);
        // No item carries the tag.
        return -1;
    };
    Setting(SETTING_LANG, "7", /*write=*/true);
    EXPECT_EQ(window->WhatLanguage(), indexOfTag(u"7"));
    Setting(SETTING_LANG, "17", /*write=*/true);
    EXPECT_EQ(window->WhatLanguage(), indexOfTag(u"17"));
    Setting(SETTING_LANG, "99", /*write=*/true);
    // LANG "99" matches no Tag, so the first item is chosen.
    EXPECT_EQ(window->WhatLanguage(), 0) << "no item of that language: the first";

    // A Tag that is not a text counts as English.
    const auto german = items->GetAt(static_cast<std::uint32_t>(indexOfTag(u"7")));
    // The German item gets a boxed integer instead of a text, and item 0 gets the text "5", so no
    // text Tag answers LANG "9". Index 2, the German item, is then expected because a non-text Tag
    // is read as English.
    german.as<xaml::ComboBoxItem>()->Tag(rt::box_value(7));
    items->GetAt(0).as<xaml::ComboBoxItem>()->Tag(rt::box_value(rt::hstring(u"5")));
    Setting(SETTING_LANG, "9", /*write=*/true);
    EXPECT_EQ(window->WhatLanguage(), 2);
}

// With no LANG stored, the language comes from the LANGUAGE variable: "fr_FR" must select the item
// tagged "12".
TEST_F(WindowMembers, WithoutALangSettingTheUsersLanguageIsSelected) {
    setenv("LANGUAGE", "fr_FR", 1);
    EXPECT_EQ(
        rt::unbox_value<rt::hstring>(window->LanguageList()
                                         ->Items()
                                         ->GetAt(static_cast<std::uint32_t>(window->WhatLanguage()))
                                         .as<xaml::ComboBoxItem>()
                                         ->Tag()),
        u"12");
    // The EXPECT above does not stop the test, so the variable is always removed before later
    // tests run.
    unsetenv("LANGUAGE");
}

// An index out of range on either side fails with E_BOUNDS, stores nothing and raises nothing. A
// valid index writes that item's Tag and makes the texts translate again.
TEST_F(WindowMembers, StoringALanguageWritesItsTagAndTranslatesAgain) {
    ChangeLog log(*window);
    const auto count = static_cast<std::int32_t>(window->LanguageList()->Items()->Size());
    // count is one past the last item.
    EXPECT_EQ(CodeOf([&] { window->WhatLanguage(count); }), rt::E_BOUNDS);
    EXPECT_EQ(CodeOf([&] { window->WhatLanguage(-1); }), rt::E_BOUNDS);
    EXPECT_EQ(StoredSetting(SETTING_LANG), "<none>") << "a failed put stores nothing";
    EXPECT_EQ(log.names, Names{});

    window->WhatLanguage(2); // Deutsch
    EXPECT_EQ(StoredSetting(SETTING_LANG), "7");
    // kLanguageIdUnset makes the next UiString call read LANG again, which is why kStringOff now
    // comes back in German.
    EXPECT_EQ(g_languageId.load(), kLanguageIdUnset) << "the texts read LANG again";
    EXPECT_EQ(std::u16string(UiString(kStringOff)), u"Aus");
    // A single notice with an empty name, the XAML signal that every property may have changed.
    EXPECT_EQ(log.names, Names{u""});
}

// Pressing at x=500 and moving to 560 gives an offset of 60. V1 and the splitter both hold 60, and
// the first column switches from a star share to a pixel width of its measured width plus 60. The
// notices arrive as V1, then VV1.
TEST_F(WindowMembers, SplitterOffsetAndFirstColumnFollowARealDrag) {
    Show(1280, 800);
    ChangeLog log(*window);
    const auto splitter = Named<Resizer>(u"Splitter");
    const auto column = window->Grid1()->ColumnDefinitions()->GetAt(0);
    EXPECT_EQ(column->Width(), (rt::GridLength{1.0, rt::GridUnitType::Star}));
    const double first = column->ActualWidth();
    ASSERT_GT(first, 0.0);

    auto mouse = rt::make_self<xaml::Pointer>(1u, xaml::PointerDeviceType::Mouse);
    // Each event goes straight to the splitter at y=300, so only x moves between events.
    auto send = [&](xaml::PointerEventKind kind, float x) {
        xaml::UIElement::DeliverPointerEvent(
            splitter.get(), kind,
            rt::make_self<xaml::PointerRoutedEventArgs>(mouse, xaml::Point{x, 300}));
    };
    send(xaml::PointerEventKind::Pressed, 500);
    send(xaml::PointerEventKind::Moved, 560);
    EXPECT_EQ(window->V1(), 60.0);
    EXPECT_EQ(splitter->Value(), 60.0);
    EXPECT_EQ(column->Width(), (rt::GridLength{first + 60.0, rt::GridUnitType::Pixel}));
    EXPECT_EQ(log.names, (Names{u"V1", u"VV1"}));

    // The first width is measured once: later drags add to it.
    window->Content()->UpdateLayout();
    // The offset is taken from the press at 500, not from the last move: 530−500 = 30.
    send(xaml::PointerEventKind::Moved, 530);
    send(xaml::PointerEventKind::Released, 530);
    EXPECT_EQ(window->V1(), 30.0);
    EXPECT_EQ(column->Width(), (rt::GridLength{first + 30.0, rt::GridUnitType::Pixel}));

    // Storing the same offset raises nothing; back at 0 the column shares again.
    log.names.clear();
    // 30 is already stored, so no notice is raised.
    window->V1(30.0);
    EXPECT_EQ(log.names, Names{});
    // An offset of 0 returns the column to a 1* share and resets the splitter's Value.
    window->V1(0.0);
    EXPECT_EQ(column->Width(), (rt::GridLength{1.0, rt::GridUnitType::Star}));
    EXPECT_EQ(splitter->Value(), 0.0);
    EXPECT_EQ(window->VV1(), (rt::GridLength{1.0, rt::GridUnitType::Star}));
}

// Without Show nothing has been laid out, so ActualWidth is still 0 and an offset of 40 leaves the
// star share in place.
TEST_F(WindowMembers, TheColumnKeepsItsShareUntilItHasAWidth) {
    // Never laid out: the first column has no width yet, so it keeps sharing.
    window->V1(40.0);
    EXPECT_EQ(window->VV1(), (rt::GridLength{1.0, rt::GridUnitType::Star}));
}

// Three torrents are added before Show, so the first list opens with three rows: two with metadata
// in "content" and one known only by its name, 999 'a' then 'b'.
class FilteredWindow : public MainWindowTest {
  protected:
    FilteredWindow() {
        const std::filesystem::path content = session.Root() / "content";
        session.Add(session.MakeTorrent("Alpha Centauri", {{"a.bin", kPieceSize}}), content,
                    nullptr);
        session.Add(session.MakeTorrent("Beta", {{"b.bin", kPieceSize}}), content, nullptr);
        // A name longer than a file name may be: known from a link only.
        session.AddWithoutMetadata(std::string(999, 'a') + "b");
        Show();
    }
    // The number of rows in the torrent list.
    std::uint32_t Rows() { return window->List1()->ItemCount(); }
};

// Each filter box's handler rebinds only its own list, which ItemsSource identity shows.
TEST_F(FilteredWindow, TypingInAFilterBoxRebindsOnlyItsOwnList) {
    const Object files = window->List2()->ItemsSource();
    const Object folder = window->List3()->ItemsSource();
    Object torrents = window->List1()->ItemsSource();
    ASSERT_EQ(Rows(), 3u);

    // "ALP" matches "Alpha Centauri" ignoring ASCII case; neither "Beta" nor the long name holds
    // "alp".
    window->TorrentFilter()->Text(u"ALP");
    EXPECT_FALSE(rt::same_object(window->List1()->ItemsSource(), torrents));
    EXPECT_TRUE(rt::same_object(window->List2()->ItemsSource(), files));
    EXPECT_TRUE(rt::same_object(window->List3()->ItemsSource(), folder));
    EXPECT_EQ(Rows(), 1u);
    EXPECT_EQ(window->List1()->ItemAt(0).as<ITorrentItem>()->Name1(), u"Alpha Centauri");

    torrents = window->List1()->ItemsSource();
    // The file filter rebinds the file list, while the torrent and folder lists keep their
    // sources.
    window->FileFilter()->Text(u"x");
    EXPECT_FALSE(rt::same_object(window->List2()->ItemsSource(), files));
    EXPECT_TRUE(rt::same_object(window->List1()->ItemsSource(), torrents));
    EXPECT_TRUE(rt::same_object(window->List3()->ItemsSource(), folder));
}

// Filtering reuses the rows already made, and g_torrentList and g_torrentStatuses follow the
// filtered view. Clearing the filter restores the same objects in their first order, while Refresh
// builds new rows under the current filter.
TEST_F(FilteredWindow, TypingInTheTorrentFilterKeepsTheRowsARefreshMakesAnew) {
    ASSERT_EQ(Rows(), 3u);
    const Object alpha = window->List1()->ItemAt(0);
    const Object beta = window->List1()->ItemAt(1);

    // Each key gives a new list, of the rows already made.
    const Object before = window->List1()->ItemsSource();
    window->TorrentFilter()->Text(u"ALP");
    EXPECT_FALSE(rt::same_object(window->List1()->ItemsSource(), before));
    ASSERT_EQ(Rows(), 1u);
    EXPECT_TRUE(rt::same_object(window->List1()->ItemAt(0), alpha));
    // The global list holds the filtered rows too, so it has the same Alpha object at position 0.
    EXPECT_TRUE(rt::same_object(g_torrentList.Get()->GetAt(0), alpha));
    ASSERT_EQ(g_torrentStatuses.Get().size(), 1u);
    EXPECT_EQ(g_torrentStatuses.Get()[0].name, "Alpha Centauri");
    window->TorrentFilter()->Text(u"");
    ASSERT_EQ(Rows(), 3u);
    EXPECT_TRUE(rt::same_object(window->List1()->ItemAt(0), alpha));
    EXPECT_TRUE(rt::same_object(window->List1()->ItemAt(1), beta));
    ASSERT_EQ(g_torrentStatuses.Get().size(), 3u);
    EXPECT_EQ(g_torrentStatuses.Get()[1].name, "Beta");

    // A refresh (a torrent added or removed) makes the rows anew, under the filter.
    window->TorrentFilter()->Text(u"bet");
    // With "bet" still in the box, the rebuilt list holds one new Beta object, not the one
    // captured earlier.
    window->Refresh();
    ASSERT_EQ(Rows(), 1u);
    EXPECT_FALSE(rt::same_object(window->List1()->ItemAt(0), beta));
    EXPECT_EQ(window->List1()->ItemAt(0).as<ITorrentItem>()->Name1(), u"Beta");
}

TEST_F(FilteredWindow, AFilterTextBeyond999CharactersIsCutThere) {
    // 999 a's and more: what passes the filter buffer is the 999 a's, which the long name
    // holds; the whole text would match nothing.
    window->TorrentFilter()->Text(
        rt::hstring(std::u16string(999, u'a') + std::u16string(4000, u'z')));
    // Only the long name holds 999 'a's, so it is the one row left.
    ASSERT_EQ(Rows(), 1u);
    EXPECT_EQ(window->List1()->ItemAt(0).as<ITorrentItem>()->Name1().str(),
              std::u16string(999, u'a') + u"b");
    // A 20000-unit file filter leaves the torrent list untouched, so clearing the torrent filter
    // brings back all three rows.
    window->FileFilter()->Text(rt::hstring(std::u16string(20000, u'q')));
    window->TorrentFilter()->Text(u"");
    EXPECT_EQ(Rows(), 3u);
}

// Each handler needs its sender as a text box: a Grid fails with E_NOINTERFACE, and CodeOf reports
// that failure code.
TEST_F(WindowMembers, ASenderThatIsNotATextBoxFailsTheFilterHandlers) {
    const Object notABox = rt::make<xaml::Grid>().as<rt::IInspectable>();
    EXPECT_EQ(CodeOf([&] { window->OnTorrentFilterChanged(notABox, nullptr); }), rt::E_NOINTERFACE);
    EXPECT_EQ(CodeOf([&] { window->OnFileFilterChanged(notABox, nullptr); }), rt::E_NOINTERFACE);
}

// Only whether FLATPAK_ID is set decides this, and IsPackaged and IsUnPackaged always answer
// opposite. The variable is removed at the end so later tests start unpackaged.
TEST_F(WindowMembers, WithoutPackageIdentityTheWindowIsUnpackaged) {
    unsetenv("FLATPAK_ID");
    EXPECT_TRUE(window->IsUnPackaged());
    EXPECT_FALSE(window->IsPackaged());
    setenv("FLATPAK_ID", "org.example.Harrowmere", 1);
    EXPECT_TRUE(window->IsPackaged());
    EXPECT_FALSE(window->IsUnPackaged());
    unsetenv("FLATPAK_ID");
}

// ActivateInstance gives a loaded Harrowmere.MainWindow. The same factory, as IMainWindowStatics,
// answers texts by number, with 54 and −3 giving an empty text.
TEST_F(WindowMembers, TheFactoryMakesWindowsAndAnswersTheTexts) {
    const auto factory = MakeMainWindowFactory();
    const Object made = factory->ActivateInstance();
    EXPECT_EQ(rt::get_class_name(made.get()), u"Harrowmere.MainWindow");
    EXPECT_TRUE(made.as<MainWindow>()->IsComponentLoaded());
    const auto statics = factory.as<IMainWindowStatics>();
    EXPECT_EQ(statics->txt(30), u"Torrent Activity");
    EXPECT_EQ(statics->txt(53), u"Completed");
    EXPECT_EQ(statics->txt(54), u"");
    EXPECT_EQ(statics->txt(-3), u"");
}

TEST_F(WindowMembers, TheEnginesNoticesReachTheWindowThroughItsQueue) {
    Show();
    ChangeLog log(*window);
    // The engine side holds the window only through its IMainWindow reference.
    const MainWindowRef target = window.as<IMainWindow>();
    std::thread engine([&] {
        NotifyTorrentAdded(target);
        NotifyStateUpdate(target);
    });
    // Joining first means both notify calls have returned before the log is checked.
    engine.join();
    EXPECT_EQ(log.names, Names{}) << "nothing runs on the engine thread";
    // The window's queue has to be pumped for the posted work to run; the pump stops at the first
    // notice.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !log.names.empty(); }));
    EXPECT_EQ(log.names, Names{u""});
}

} // namespace
} // namespace windowtest
