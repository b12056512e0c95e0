// The torrent and file menus over the rows the last binding pass listed: the selection
// commands leave a torrent the filter hides as it is, "Completed" keeps exactly the finished
// ones marked, the commands over the marked torrents touch only listed marked rows, "View"
// shows each one's data in the file manager, and the file menu marks files and gives the
// marked ones their priority in libtorrent.
#include "shell/support/window_fixture.h"

#include "core/session.h"
#include "core/settings.h"
#include "core/torrent_record.h"
#include "win32/shell_open.h"

#include "support/wait.h"

#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_status.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;
using namespace std::chrono_literals;
using xaml::Visibility;

bool IsPaused(const lt::torrent_handle& torrent) {
    return (torrent.flags() & lt::torrent_flags::paused) != lt::torrent_flags_t{};
}

class TorrentCommands : public MainWindowTest {
  protected:
    // Adds a torrent whose content lies complete beside it (it seeds) or is missing (it
    // downloads, with no peer to download from).
    lt::torrent_handle AddTorrent(const std::string& name, bool complete, bool withRecord = true) {
        const auto made = session.MakeTorrent(name, {{"a.bin", kPieceSize}, {"b.bin", kPieceSize}});
        const auto torrent =
            session.Add(made, complete ? session.Root() / "content" : session.Sub("empty"),
                        withRecord ? CreateTorrentUserData(++records_) : nullptr);
        EXPECT_TRUE(WaitForState(torrent, complete ? lt::torrent_status::seeding
                                                   : lt::torrent_status::downloading));
        torrents_[name] = torrent;
        return torrent;
    }
    bool Marked(const std::string& name) {
        const TorrentUserData* record = GetTorrentUserData(torrents_.at(name));
        return record != nullptr && record->selected;
    }
    void Mark(const std::string& name, bool marked = true) {
        GetTorrentUserData(torrents_.at(name))->selected = marked;
    }
    std::vector<std::string> MarkedNames() {
        std::vector<std::string> names;
        for (const auto& [name, torrent] : torrents_)
            if (Marked(name))
                names.push_back(name);
        return names;
    }
    Visibility DetailPanel() { return Named<xaml::UIElement>(u"SingleItemPanel")->Visibility(); }

    std::map<std::string, lt::torrent_handle> torrents_;
    std::int64_t records_ = 0;
};

TEST_F(TorrentCommands, SelectionCommandsLeaveTorrentsTheFilterHidesAsTheyAre) {
    AddTorrent("Linux Alpha", /*complete=*/true);
    AddTorrent("Linux Beta", /*complete=*/false);
    AddTorrent("Linux Gamma", /*complete=*/true, /*withRecord=*/false);
    AddTorrent("Media Delta", /*complete=*/true);
    Show();
    Mark("Media Delta");
    window->TorrentFilter()->Text(u"LINUX");
    ASSERT_EQ(window->List1()->ItemCount(), 3u);

    Choose(u"All", u"TorrentMenu");
    EXPECT_EQ(MarkedNames(), (std::vector<std::string>{"Linux Alpha", "Linux Beta", "Media Delta"}))
        << "a torrent without a record stays unmarked";
    EXPECT_EQ(DetailPanel(), Visibility::Collapsed) << "two listed torrents marked";

    // The commands over the marked torrents touch the listed ones only.
    Choose(u"Pause selected");
    EXPECT_TRUE(IsPaused(torrents_["Linux Alpha"]));
    EXPECT_TRUE(IsPaused(torrents_["Linux Beta"]));
    EXPECT_FALSE(IsPaused(torrents_["Media Delta"]));
    EXPECT_FALSE(IsPaused(torrents_["Linux Gamma"]));
    Choose(u"Resume selected");
    EXPECT_FALSE(IsPaused(torrents_["Linux Alpha"]));
    EXPECT_FALSE(IsPaused(torrents_["Linux Beta"]));

    Choose(u"None", u"TorrentMenu");
    EXPECT_EQ(MarkedNames(), std::vector<std::string>{"Media Delta"});
    Choose(u"Completed", u"TorrentMenu");
    EXPECT_EQ(MarkedNames(), (std::vector<std::string>{"Linux Alpha", "Media Delta"}));
    EXPECT_EQ(DetailPanel(), Visibility::Visible) << "one listed torrent marked";
}

// The rows show the statuses their list read for all of them; a command that changes a torrent
// makes its row read its torrent again, so the row's colour follows at once, not at the next
// progress pass.
TEST_F(TorrentCommands, PauseAndResumeRecolourTheMarkedRowAtOnce) {
    AddTorrent("Seeding", /*complete=*/true);
    Show();
    window->UpdateProgress(nullptr); // the row's colour follows its checked state: seeding
    Mark("Seeding");
    const rt::com_ptr<ITorrentItem> row = g_torrentList.Get()->GetAt(0);
    const auto colour = [&] { return row->ColorX().as<xaml::SolidColorBrush>()->Color(); };
    EXPECT_EQ(colour(), (xaml::Color{255, 0, 255, 0}));

    Choose(u"Pause selected");
    EXPECT_EQ(colour(), (xaml::Color{255, 0, 255, 255})) << "paused";
    Choose(u"Resume selected");
    EXPECT_EQ(colour(), (xaml::Color{255, 0, 255, 0}));
}

// libtorrent adds torrents to its queue (auto-managed), and the queue starts a paused torrent
// of its own again. A torrent paused from the menu leaves the queue: it stays paused while the
// queue runs, until "Resume selected" hands it back.
TEST_F(TorrentCommands, PausedTorrentStaysPausedWhileTheQueueRunsAndResumeHandsItBack) {
    lt::settings_pack often;
    often.set_int(lt::settings_pack::auto_manage_interval, 1);
    g_session->apply_settings(often);
    const lt::torrent_handle queued = AddTorrent("Queued", /*complete=*/true);
    queued.set_flags(lt::torrent_flags::auto_managed);
    Show();
    Mark("Queued");

    Choose(u"Pause selected");
    ASSERT_TRUE(IsPaused(queued));
    // A torrent the queue holds paused, added after the pause: once the queue has started it,
    // the queue has had its pass over the paused one too.
    const lt::torrent_handle probe = AddTorrent("Probe", /*complete=*/true);
    probe.pause();
    probe.set_flags(lt::torrent_flags::auto_managed);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !IsPaused(probe); }, 30s));
    EXPECT_TRUE(IsPaused(queued)) << "the queue started the paused torrent again";
    EXPECT_FALSE(queued.flags() & lt::torrent_flags::auto_managed);

    Choose(u"Resume selected");
    EXPECT_FALSE(IsPaused(queued));
    EXPECT_TRUE(queued.flags() & lt::torrent_flags::auto_managed) << "back in the queue";
}

TEST_F(TorrentCommands, CompletedKeepsOnlyTheSeedingTorrentMarkedAndShowsItsFiles) {
    AddTorrent("Seeding", /*complete=*/true);
    AddTorrent("Downloading", /*complete=*/false);
    Show();
    window->List1()->ClickItem(0);
    window->List1()->ClickItem(1);
    ASSERT_EQ(MarkedNames(), (std::vector<std::string>{"Downloading", "Seeding"}));
    EXPECT_EQ(DetailPanel(), Visibility::Collapsed);

    Choose(u"Completed", u"TorrentMenu");
    EXPECT_EQ(MarkedNames(), std::vector<std::string>{"Seeding"});
    EXPECT_EQ(DetailPanel(), Visibility::Visible);
    ASSERT_EQ(window->List2()->ItemCount(), 2u);
    EXPECT_EQ(window->List2()->ItemAt(0).as<ITorrentFileItem>()->Name1(), u"Seeding/a.bin");
}

// "Completed" goes by the state each row shows, the status its list or the last progress pass
// gave it, not by asking every torrent for its live state: a torrent that has just completed is
// taken once its row shows it.
TEST_F(TorrentCommands, CompletedGoesByTheStateTheRowsShow) {
    AddTorrent("Seeding", /*complete=*/true);
    const lt::torrent_handle late = AddTorrent("Late", /*complete=*/false);
    Show();
    Mark("Late");

    // Its data arrives and libtorrent finds it complete; no progress pass has run since.
    std::filesystem::copy(session.Root() / "content" / "Late", session.Sub("empty") / "Late",
                          std::filesystem::copy_options::recursive);
    late.force_recheck();
    ASSERT_TRUE(WaitForState(late, lt::torrent_status::seeding));
    Choose(u"Completed", u"TorrentMenu");
    EXPECT_EQ(MarkedNames(), std::vector<std::string>{"Seeding"}) << "the row shows it downloading";

    window->UpdateProgress(nullptr);
    Choose(u"Completed", u"TorrentMenu");
    EXPECT_EQ(MarkedNames(), (std::vector<std::string>{"Late", "Seeding"}));
    EXPECT_EQ(DetailPanel(), Visibility::Collapsed);
}

TEST_F(TorrentCommands, WithNothingMarkedTheCommandsDoNothing) {
    AddTorrent("Quiet", /*complete=*/false);
    Show();
    std::vector<std::string> revealed;
    win32::SetFileManagerRevealer([&](const std::string& path) {
        revealed.push_back(path);
        return true;
    });
    for (const char16_t* caption : {u"Pause selected", u"View selected", u"Delete selected"})
        Choose(caption);
    win32::SetFileManagerRevealer(nullptr);
    EXPECT_FALSE(IsPaused(torrents_["Quiet"]));
    EXPECT_TRUE(revealed.empty());
    EXPECT_EQ(g_session->get_torrents().size(), 1u);
}

TEST_F(TorrentCommands, ViewShowsEachMarkedTorrentsDataAndAFolderEntryItself) {
    AddTorrent("On Disk", /*complete=*/true);
    AddTorrent("Not Yet", /*complete=*/false);
    Show();
    Mark("On Disk");
    Mark("Not Yet");
    std::vector<std::string> revealed;
    win32::SetFileManagerRevealer([&](const std::string& path) {
        revealed.push_back(path);
        return true;
    });
    Choose(u"View selected");
    // The save path and the name joined with "/"; data that is not there yet shows nothing.
    EXPECT_EQ(revealed,
              std::vector<std::string>{(session.Root() / "content" / "On Disk").string()});

    // An entry of the torrent folder.
    Setting(SETTING_TORRENTDIR, (session.Root() / "content").string().c_str(), /*write=*/true);
    window->Refresh();
    ASSERT_GE(window->List3()->ItemCount(), 1u);
    revealed.clear();
    window->List3()->ClickItem(0);
    win32::SetFileManagerRevealer(nullptr);
    EXPECT_EQ(revealed,
              std::vector<std::string>{(session.Root() / "content" / "Not Yet").string()});
}

class FileCommands : public MainWindowTest {
  protected:
    FileCommands() {
        const auto made = session.MakeTorrent(
            "Album",
            {{"one.flac", kPieceSize}, {"two.flac", kPieceSize}, {"cover.jpg", kPieceSize}});
        torrent = session.Add(made, session.Sub("empty"), CreateTorrentUserData(1));
        EXPECT_TRUE(WaitForState(torrent, lt::torrent_status::downloading));
        Show();
        window->List1()->ClickItem(0);
    }
    std::vector<std::u16string> MarkedFiles() {
        std::vector<std::u16string> names;
        for (std::uint32_t i = 0; i < window->List2()->ItemCount(); ++i) {
            const auto row = window->List2()->ItemAt(i).as<ITorrentFileItem>();
            if (row->Sel())
                names.push_back(row->Name1().str());
        }
        return names;
    }
    void ClickFile(std::u16string_view name) {
        for (std::uint32_t i = 0; i < window->List2()->ItemCount(); ++i)
            if (window->List2()->ItemAt(i).as<ITorrentFileItem>()->Name1() == name) {
                window->List2()->ClickItem(i);
                return;
            }
        ADD_FAILURE() << "no file row " << rt::to_utf8(name);
    }
    // The priority libtorrent reports for a file, once it has applied the requested one.
    int Priority(const std::string& path, int expected) {
        const lt::file_index_t index = FileAt(torrent, "Album/" + path);
        testsupport::WaitUntil(
            [&] { return static_cast<int>(torrent.file_priority(index)) == expected; }, 10s, 10ms);
        return static_cast<int>(torrent.file_priority(index));
    }

    lt::torrent_handle torrent;
};

TEST_F(FileCommands, SelectionFollowsTheFileFilterAndPrioritiesReachLibtorrent) {
    ASSERT_EQ(window->List2()->ItemCount(), 3u);
    window->FileFilter()->Text(u"FLAC");
    ASSERT_EQ(window->List2()->ItemCount(), 2u);
    Choose(u"All", u"FileMenu");
    window->FileFilter()->Text(u"");
    EXPECT_EQ(MarkedFiles(), (std::vector<std::u16string>{u"Album/one.flac", u"Album/two.flac"}));

    // "High" for the marked files; the unmarked one keeps libtorrent's default.
    Choose(u"High", u"FileMenu");
    EXPECT_EQ(Priority("one.flac", 7), 7);
    EXPECT_EQ(Priority("two.flac", 7), 7);
    EXPECT_EQ(Priority("cover.jpg", 4), 4);

    // A click flips one file's mark; "Off" and "Low" then reach only the files marked.
    ClickFile(u"Album/one.flac");
    EXPECT_EQ(MarkedFiles(), std::vector<std::u16string>{u"Album/two.flac"});
    Choose(u"Off");
    EXPECT_EQ(Priority("two.flac", 0), 0);
    EXPECT_EQ(Priority("one.flac", 7), 7);
    Choose(u"Normal");
    EXPECT_EQ(Priority("two.flac", 4), 4);
    Choose(u"Low");
    EXPECT_EQ(Priority("two.flac", 1), 1);

    // The unlabelled item of the Select menu unmarks what the filter lists.
    window->FileFilter()->Text(u"two");
    Choose(u"\u2205", u"FileMenu");
    window->FileFilter()->Text(u"");
    EXPECT_EQ(MarkedFiles(), std::vector<std::u16string>{});
}

TEST_F(FileCommands, APriorityWithNoMarkedFileChangesNothingAndRebuildsTheList) {
    const auto before = g_fileList.Get();
    Choose(u"Off");
    EXPECT_NE(g_fileList.Get(), before);
    for (const char* path : {"one.flac", "two.flac", "cover.jpg"})
        EXPECT_EQ(
            static_cast<int>(torrent.file_priority(FileAt(torrent, std::string("Album/") + path))),
            4)
            << path;
}

} // namespace
} // namespace windowtest
