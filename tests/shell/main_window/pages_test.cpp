// The window's pages: a click on a torrent row marks it and shows its files in the detail panel
// while it is the one marked torrent; the navigation items, the navigation view's own settings
// item and the settings command switch between the three areas; the settings page shows the
// stored folder and port; the hide item asks nothing before the window has its native handle;
// closing the window ends the process.
#include "shell/support/window_fixture.h"

#include "core/core_start_flags.h"
#include "core/settings.h"
#include "core/torrent_record.h"

#include "core/alerts.h"
#include "shell/support/launched_window.h"
#include "shell/window_host.h"
#include "win32/window.h"
#include "xaml/content_dialog.h"
#include "xaml/navigation_view.h"

#include <libtorrent/torrent_status.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;
using xaml::Visibility;

// Two torrents, One and Two, each with two one-piece files. Both are added and seeding before the
// window is shown.
class Pages : public MainWindowTest {
  protected:
    Pages() {
        for (const char* name : {"One", "Two"}) {
            const auto made =
                session.MakeTorrent(name, {{"a.bin", kPieceSize}, {"b.bin", kPieceSize}});
            const auto torrent =
                session.Add(made, session.Root() / "content", CreateTorrentUserData(1));
            // Waiting here means the window starts with both rows in a settled state.
            EXPECT_TRUE(WaitForState(torrent, lt::torrent_status::seeding));
        }
        Show();
    }
    // Returns the visibility of a named element in the window's markup.
    Visibility Area(std::u16string_view name) { return Named<xaml::UIElement>(name)->Visibility(); }
};

TEST_F(Pages, ClickingTheOneMarkedTorrentShowsItsFiles) {
    const auto list = window->List1();
    ASSERT_EQ(list->ItemCount(), 2u);
    EXPECT_EQ(Area(u"SingleItemPanel"), Visibility::Collapsed);

    // The detail panel shows only while exactly one torrent is marked, and each click toggles a
    // mark. Clicking 0 shows One's files. Clicking 1 marks both and hides the panel. Clicking 0
    // again leaves only Two marked and shows Two's files. Clicking 1 again leaves none marked.
    list->ClickItem(0);
    EXPECT_TRUE(list->ItemAt(0).as<ITorrentItem>()->Sel());
    EXPECT_EQ(Area(u"SingleItemPanel"), Visibility::Visible);
    EXPECT_EQ(window->List2()->ItemCount(), 2u);
    EXPECT_EQ(window->List2()->ItemAt(0).as<ITorrentFileItem>()->Name1(), u"One/a.bin");

    list->ClickItem(1);
    EXPECT_EQ(Area(u"SingleItemPanel"), Visibility::Collapsed) << "two marked";
    list->ClickItem(0);
    EXPECT_EQ(Area(u"SingleItemPanel"), Visibility::Visible);
    EXPECT_EQ(window->List2()->ItemAt(0).as<ITorrentFileItem>()->Name1(), u"Two/a.bin");
    list->ClickItem(1);
    EXPECT_EQ(Area(u"SingleItemPanel"), Visibility::Collapsed) << "none marked";
}

TEST_F(Pages, NavigationShowsOneAreaAtATime) {
    // Stored before the settings page is shown, because that page reads the values when it opens.
    Setting(SETTING_TORRENTDIR, "/srv/torrents", /*write=*/true);
    Setting(SETTING_TCPPORT, "6881", /*write=*/true);
    // The folders item makes Grid3 the only visible area and selects that item instead of the
    // torrents item.
    window->NavView()->InvokeItem(window->ButtonFolders());
    EXPECT_EQ(Area(u"Grid3"), Visibility::Visible);
    EXPECT_EQ(Area(u"PageTorrents"), Visibility::Collapsed);
    EXPECT_EQ(Area(u"PageSettings"), Visibility::Collapsed);
    EXPECT_TRUE(window->ButtonFolders()->IsSelected());
    EXPECT_FALSE(window->ButtonTorrents()->IsSelected());

    window->ShowSettingsPage();
    EXPECT_EQ(Area(u"PageSettings"), Visibility::Visible);
    EXPECT_EQ(Area(u"Grid3"), Visibility::Collapsed);
    EXPECT_EQ(Area(u"PageTorrents"), Visibility::Collapsed);
    EXPECT_EQ(window->TorrentDirectoryButton()->ContentText(), u"/srv/torrents");
    EXPECT_EQ(window->TCPPortButton()->ContentText(), u"6881");

    window->NavView()->InvokeItem(window->ButtonTorrents());
    EXPECT_EQ(Area(u"PageTorrents"), Visibility::Visible);
    EXPECT_EQ(Area(u"PageSettings"), Visibility::Collapsed);
    EXPECT_EQ(Area(u"Grid3"), Visibility::Collapsed);

    // Another item (the style item) switches nothing.
    window->NavView()->InvokeItem(window->ButtonTheme());
    EXPECT_EQ(Area(u"PageTorrents"), Visibility::Visible);
}

// The names of the folder page's entries, as its list shows them now.
std::vector<std::u16string> FolderEntries(MainWindow& window) {
    // Reads the list as it stands, without reading the folder, so a list that was not refreshed
    // shows its old names.
    std::vector<std::u16string> names;
    const auto list = window.List3();
    for (std::uint32_t i = 0; i < list->ItemCount(); ++i)
        names.push_back(list->ItemAt(i).as<ITorrentFileItem>()->Name1().str());
    return names;
}

// Each return to the folder page reads the folder again. Both a new subfolder and a different
// stored folder appear in the list.
TEST_F(Pages, TheFolderPageIsReadAgainWheneverItIsShown) {
    const std::filesystem::path first = session.Sub("first");
    const std::filesystem::path second = session.Sub("second");
    std::filesystem::create_directories(first / "old");
    std::filesystem::create_directories(second / "other");
    Setting(SETTING_TORRENTDIR, first.c_str(), /*write=*/true);
    window->NavView()->InvokeItem(window->ButtonFolders());
    EXPECT_EQ(FolderEntries(*window), (std::vector<std::u16string>{u"old"}));

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::u16string> entries;
    };
    const Case cases[] = {
        {"a download appeared",
         [&] { std::filesystem::create_directories(first / "new"); },
         {u"new", u"old"}},
        {"another torrent folder was chosen",
         [&] { Setting(SETTING_TORRENTDIR, second.c_str(), /*write=*/true); },
         {u"other"}},
    };
    for (const Case& c : cases) {
        // The page is left before each change, so the change happens while it is hidden and only
        // the next visit can pick it up.
        window->NavView()->InvokeItem(window->ButtonTorrents());
        c.change();
        window->NavView()->InvokeItem(window->ButtonFolders());
        EXPECT_EQ(Area(u"Grid3"), Visibility::Visible) << c.what;
        EXPECT_EQ(FolderEntries(*window), c.entries) << c.what;
    }
}

TEST_F(Pages, TheFolderPageIsReadAgainWhenATorrentFinishes) {
    const std::filesystem::path folder = session.Sub("folder");
    std::filesystem::create_directories(folder / "old");
    Setting(SETTING_TORRENTDIR, folder.c_str(), /*write=*/true);
    window->NavView()->InvokeItem(window->ButtonFolders());
    ASSERT_EQ(FolderEntries(*window), (std::vector<std::u16string>{u"old"}));
    win32::HWND hwnd = nullptr;
    ASSERT_GE(window.as<xaml::IWindowNative>()->get_WindowHandle(&hwnd), 0);
    // The window is subclassed as at launch and set to follow finished torrents. The globals this
    // leaves behind are cleared at the end of the test.
    SubclassAsLaunched(hwnd);
    FollowFinishedTorrents(*window);

    // The engine's notice of a finished torrent, from the engine thread; the folder is read
    // once the notice has returned.
    std::filesystem::create_directories(folder / "finished");
    std::atomic<bool> answered{false};
    // SendMessageW from another thread waits until the window's thread handles the message. The
    // test thread therefore pumps with PumpUntil before joining; joining first would leave the
    // send unanswered.
    std::thread engine([hwnd, &answered] {
        win32::SendMessageW(hwnd, WM_TORRENT_FINISHED, reinterpret_cast<win32::WPARAM>(u"Done"),
                            reinterpret_cast<win32::LPARAM>(u"finished"));
        answered = true;
    });
    const bool returned = testsupport::PumpUntil([&] { return answered.load(); });
    engine.join();
    ASSERT_TRUE(returned);
    // The folder may be read only after the notice has returned, so the test pumps until the list
    // shows the new entry.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return FolderEntries(*window) == std::vector<std::u16string>{u"finished", u"old"};
    }));
    // Cleared so that later tests run no finished-torrent hook and see no subclass state from this
    // one.
    g_afterTorrentFinished.Get() = nullptr;
    g_mainHwnd = nullptr;
    g_originalWndProc.Get() = nullptr;
}

TEST_F(Pages, TheNavigationViewsOwnSettingsItemShowsTheSettings) {
    Setting(SETTING_TCPPORT, "6999", /*write=*/true);
    // The navigation view's own settings item, not one of the window's items, also shows the
    // settings page with the stored port.
    window->NavView()->InvokeItem(
        window->NavView()->SettingsItem().as<xaml::NavigationViewItemBase>());
    EXPECT_EQ(Area(u"PageSettings"), Visibility::Visible);
    EXPECT_EQ(Area(u"PageTorrents"), Visibility::Collapsed);
    EXPECT_EQ(Area(u"Grid3"), Visibility::Collapsed);
    EXPECT_EQ(window->TCPPortButton()->ContentText(), u"6999");

    // The menu's Settings item does the same from the folder page.
    window->NavView()->InvokeItem(window->ButtonFolders());
    Choose(u"Settings");
    EXPECT_EQ(Area(u"PageSettings"), Visibility::Visible);
    EXPECT_EQ(Area(u"Grid3"), Visibility::Collapsed);
}

// Before g_mainHwnd is set, the hide item opens no dialog and switches no page. Once it is set,
// the item opens the yes-no notice, which Cancel closes.
TEST_F(Pages, TheHideItemWaitsForTheWindowsNativeHandleWhenInvoked) {
    ASSERT_EQ(g_mainHwnd, nullptr);
    window->NavView()->InvokeItem(window->ButtonHide());
    EXPECT_EQ(xaml::ContentDialog::OpenDialog(), nullptr);
    EXPECT_EQ(Area(u"PageTorrents"), Visibility::Visible);

    g_mainHwnd = window->WindowHandle();
    window->NavView()->InvokeItem(window->ButtonHide());
    EXPECT_TRUE(rt::same_object(xaml::ContentDialog::OpenDialog(), window->YesNo1()));
    window->YesNo1()->PressSecondaryButton();
    // Reset so later tests start without a main handle, as this test assumed at its start.
    g_mainHwnd = nullptr;
}

TEST_F(Pages, ClosingTheWindowEndsTheProcessThroughTheShutdown) {
    // The threadsafe style runs the death test in a freshly started copy of the test program, not
    // a fork of this process with its running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 passes. If Close returns without ending the process, the message is printed and
    // abort ends the child with a different result, so the test fails.
    EXPECT_EXIT(
        {
            // No worker threads run here: the shutdown finds both ended.
            g_engineEnded = true;
            g_scannerEnded = true;
            window->Close();
            std::fprintf(stderr, "still running\n");
            std::abort();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace windowtest
