// What the window's pages need so far: a click on a torrent row marks it and shows its files in
// the detail panel while it is the one marked torrent; the navigation items and the settings
// command switch between the three areas; the settings page shows the stored folder and port.
#include "shell/support/window_fixture.h"

#include "core/settings.h"
#include "core/torrent_record.h"

#include "xaml/navigation_view.h"

#include <libtorrent/torrent_status.hpp>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;
using xaml::Visibility;

class Pages : public MainWindowTest {
  protected:
    Pages() {
        for (const char* name : {"One", "Two"}) {
            const auto made =
                session.MakeTorrent(name, {{"a.bin", kPieceSize}, {"b.bin", kPieceSize}});
            const auto torrent =
                session.Add(made, session.Root() / "content", CreateTorrentUserData(1));
            EXPECT_TRUE(WaitForState(torrent, lt::torrent_status::seeding));
        }
        Show();
    }
    Visibility Area(std::u16string_view name) { return Named<xaml::UIElement>(name)->Visibility(); }
};

TEST_F(Pages, ClickingTheOneMarkedTorrentShowsItsFiles) {
    const auto list = window->List1();
    ASSERT_EQ(list->ItemCount(), 2u);
    EXPECT_EQ(Area(u"SingleItemPanel"), Visibility::Collapsed);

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
    Setting(SETTING_TORRENTDIR, "/srv/torrents", /*write=*/true);
    Setting(SETTING_TCPPORT, "6881", /*write=*/true);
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

} // namespace
} // namespace windowtest
