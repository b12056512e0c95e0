// The progress pass on a real download from a loopback seeder: only torrent rows whose torrent
// changed repaint, and file rows repaint only while their torrent is the one marked torrent
// that changed and only until they showed the whole file, or once libtorrent applied new
// priorities of their files.
#include "shell/support/window_fixture.h"

#include "core/alerts.h"
#include "core/torrent_record.h"
#include "core/ui_strings.h"
#include "fixtures/torrent/seeder.h"
#include "shell/row_display.h"
#include "support/wait.h"

#include <libtorrent/torrent_status.hpp>

#include <map>
#include <thread>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;
using namespace std::chrono_literals;

// Counts the PropertyChanged notices of rows by their first text.
class RepaintLog {
  public:
    template <typename Rows> void Follow(const Rows& rows) {
        for (const auto& row : rows) {
            const std::u16string name = row->Name1().str();
            row.template as<rt::INotifyPropertyChanged>()->PropertyChanged(
                rt::PropertyChangedEventHandler(
                    [this, name](const Object&, const rt::com_ptr<rt::IPropertyChangedEventArgs>&) {
                        ++counts_[name];
                    }));
        }
    }
    // The counts since the last call.
    std::map<std::u16string, int> Take() { return std::exchange(counts_, {}); }

  private:
    std::map<std::u16string, int> counts_;
};

class ProgressPass : public MainWindowTest {
  protected:
    ProgressPass() {
        const auto made =
            session.MakeTorrent("Transfer", {{"done.bin", 2 * kPieceSize}, {"big.bin", 3 * kMiB}});
        seeder.Seed(made.torrentFile, session.Root() / "content");
        // The first file is complete before the download starts.
        CopyPrefix(session.Content(made) / "done.bin",
                   session.Sub("download") / "Transfer" / "done.bin", 2 * kPieceSize);
        markedRecord = CreateTorrentUserData(1);
        markedRecord->selected = true;
        transfer = session.Add(made, session.Sub("download"), markedRecord);
        const auto still = session.MakeTorrent("Still", {{"still.bin", kMiB}});
        stillTorrent = session.Add(still, session.Root() / "content", CreateTorrentUserData(2));
        EXPECT_TRUE(WaitForState(transfer, lt::torrent_status::downloading));
        EXPECT_TRUE(WaitForState(stillTorrent, lt::torrent_status::seeding));
        Show();
        // As the engine's notice after the torrents were added: the file list is built from
        // the torrent list that the first activation built.
        window->Refresh();
        log.Follow(g_torrentList.Get());
        log.Follow(g_fileList.Get());
    }

    std::int64_t Done() { return transfer.status().total_done; }

    // The engine's notice after state updates that carried these statuses.
    void NoticeCarrying(const std::vector<lt::torrent_status>& statuses) {
        const MainWindowRef target = window.as<IMainWindow>();
        std::thread engine([&] {
            RecordChangedStatuses(statuses);
            NotifyStateUpdate(target);
        });
        engine.join();
        testsupport::PumpPending();
    }

    fixtures::Seeder seeder{256 * 1024};
    TorrentUserData* markedRecord = nullptr;
    lt::torrent_handle transfer;
    lt::torrent_handle stillTorrent;
    RepaintLog log;
};

using Counts = std::map<std::u16string, int>;

TEST_F(ProgressPass, RepaintsOnlyWhatChanged) {
    ASSERT_EQ(window->List1()->ItemCount(), 2u);
    ASSERT_EQ(window->List2()->ItemCount(), 2u) << "the marked torrent's files";
    const std::u16string done = u"Transfer/done.bin";
    const std::u16string big = u"Transfer/big.bin";

    // The first pass finds every torrent changed (nothing was checked yet); the marked one's
    // files repaint unless they already showed the whole file (done.bin, complete from the
    // start, never repaints).
    window->UpdateProgress(nullptr);
    EXPECT_EQ(log.Take(), (Counts{{u"Still", 1}, {u"Transfer", 1}, {big, 1}}));

    // Nothing moves: nothing repaints.
    window->UpdateProgress(nullptr);
    EXPECT_EQ(log.Take(), Counts{});

    // The download runs: the marked torrent and its unfinished file repaint.
    const std::int64_t before = Done();
    transfer.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Done() > before; }, 60s, 20ms));
    window->UpdateProgress(nullptr);
    EXPECT_EQ(log.Take(), (Counts{{u"Transfer", 1}, {big, 1}}));

    // Unmarked, the torrent still repaints, its files no more.
    markedRecord->selected = false;
    const std::int64_t later = Done();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return Done() > later || Done() == 2 * kPieceSize + 3 * kMiB; }, 60s, 20ms));
    window->UpdateProgress(nullptr);
    EXPECT_EQ(log.Take(), (Counts{{u"Transfer", 1}}));
}

TEST_F(ProgressPass, TheFinishingPassRepaintsAnUnfinishedFileOnceMore) {
    window->UpdateProgress(nullptr);
    log.Take();
    transfer.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    ASSERT_TRUE(WaitForState(transfer, lt::torrent_status::seeding));
    // The pass that finds the torrent finished repaints the big file once more: the row reads
    // the whole file then.
    window->UpdateProgress(nullptr);
    EXPECT_EQ(log.Take(), (Counts{{u"Transfer", 1}, {u"Transfer/big.bin", 1}}));
    window->UpdateProgress(nullptr);
    EXPECT_EQ(log.Take(), Counts{});
}

// The rows show what the pass read for the whole list: after the pass that finds the torrent
// finished, its row shows the whole size alone and a full bar.
TEST_F(ProgressPass, RowsShowTheStatusesThePassRead) {
    window->UpdateProgress(nullptr);
    transfer.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    ASSERT_TRUE(WaitForState(transfer, lt::torrent_status::seeding));
    window->UpdateProgress(nullptr);
    const rt::com_ptr<ITorrentItem> row = g_torrentList.Get()->GetAt(1);
    ASSERT_EQ(row->Name1(), u"Transfer");
    EXPECT_EQ(row->Size_X().str(), FormatSize(2 * kPieceSize + 3 * kMiB).w);
    EXPECT_FALSE(row->Indt());
    EXPECT_FLOAT_EQ(row->Indv(), 100.0f);
}

// The engine's notice after state updates that carried no changed torrent leaves the rows a
// pass has checked as they are, and goes over a list built since; a notice after an update
// that carried a change goes over every row.
TEST_F(ProgressPass, ANoticeAfterQuietStateUpdatesGoesOverANewListOnly) {
    const MainWindowRef target = window.as<IMainWindow>();
    const auto notice = [&](bool anyChanged) {
        std::thread engine([&] {
            RecordStateUpdate(anyChanged);
            NotifyStateUpdate(target);
        });
        engine.join();
        testsupport::PumpPending();
    };
    notice(/*anyChanged=*/true); // the first pass
    log.Take();

    const std::int64_t before = Done();
    transfer.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Done() > before; }, 60s, 20ms));
    notice(/*anyChanged=*/false);
    EXPECT_EQ(log.Take(), Counts{});
    notice(/*anyChanged=*/true);
    EXPECT_EQ(log.Take(), (Counts{{u"Transfer", 1}, {u"Transfer/big.bin", 1}}));

    // A new list: its rows were never checked.
    window->Refresh();
    log.Follow(g_torrentList.Get());
    notice(/*anyChanged=*/false);
    EXPECT_EQ(log.Take(), (Counts{{u"Still", 1}, {u"Transfer", 1}}));
}

// A notice that carries the statuses of the torrents that changed, as the engine's state
// updates give them, updates the rows of those torrents alone, each with the status carried
// (not one read again); the rows of torrents it does not name stay as they are.
TEST_F(ProgressPass, ANoticeUpdatesTheRowsOfTheTorrentsItCarries) {
    const auto notice = [&](const std::vector<lt::torrent_status>& statuses) {
        NoticeCarrying(statuses);
    };
    RecordStateUpdate(/*anyChanged=*/true);
    notice({}); // the first pass: every row
    log.Take();

    // The marked torrent downloads; the notice carries its status from part of the way.
    transfer.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Done() > 2 * kPieceSize; }, 60s, 20ms));
    const lt::torrent_status partWay = transfer.status(kShownStatusFlags);
    ASSERT_TRUE(WaitForState(transfer, lt::torrent_status::seeding));
    notice({partWay});
    EXPECT_EQ(log.Take(), (Counts{{u"Transfer", 1}, {u"Transfer/big.bin", 1}}))
        << "the torrent that changed repaints, the one that did not stays";
    const rt::com_ptr<ITorrentItem> row = g_torrentList.Get()->GetAt(1);
    ASSERT_EQ(row->Name1(), u"Transfer");
    EXPECT_EQ(row->Size_X().str(), TorrentSizeText(partWay.total, partWay.total_done))
        << "the row shows the status the notice carried";

    // Its finish reaches the row with the next notice that carries it.
    notice({transfer.status(kShownStatusFlags)});
    const Counts finishing = log.Take();
    EXPECT_EQ(finishing.count(u"Transfer"), 1u);
    EXPECT_EQ(finishing.count(u"Still"), 0u);
    EXPECT_EQ(row->Size_X().str(), FormatSize(2 * kPieceSize + 3 * kMiB).w);
    EXPECT_FLOAT_EQ(row->Indv(), 100.0f);

    // A status that shows nothing new, or one of a torrent the list does not show, repaints
    // nothing.
    notice({stillTorrent.status(kShownStatusFlags), lt::torrent_status()});
    EXPECT_EQ(log.Take(), Counts{});
}

// The session also reports a torrent whose queue position alone moved (every torrent queued
// behind one that left the queue): its row stays as it is. The list keeps of each notice what
// a row shows and the filter matches: a filter given later matches the name a notice carried.
TEST_F(ProgressPass, ANoticeOfAMovedQueuePositionAloneLeavesTheRowAndKeepsTheNewName) {
    RecordStateUpdate(/*anyChanged=*/true);
    NoticeCarrying({}); // the first pass: every row
    log.Take();

    lt::torrent_status moved = stillTorrent.status(kShownStatusFlags);
    moved.queue_position = lt::queue_position_t{static_cast<int>(moved.queue_position) + 5};
    NoticeCarrying({moved});
    EXPECT_EQ(log.Take(), Counts{});

    lt::torrent_status renamed = moved;
    renamed.name = "Renamed";
    NoticeCarrying({renamed});
    EXPECT_EQ(g_torrentList.Get()->GetAt(0)->Name1(), u"Renamed");

    FilteredChildren(u"renamed");
    ASSERT_EQ(g_torrentList.Get()->Size(), 1u);
    EXPECT_EQ(g_torrentList.Get()->GetAt(0)->Name1(), u"Renamed");
    FilteredChildren(u"still");
    EXPECT_EQ(g_torrentList.Get()->Size(), 0u) << "the name the notice carried is the one matched";
}

// libtorrent applies a file priority on its disk thread: a file row read just after the change
// may show the old priority, and a torrent that does not move brings no notice that repaints
// it. The notice after libtorrent applied the priorities repaints that torrent's file rows,
// a finished file's too.
TEST_F(ProgressPass, ANoticeOfAppliedFilePrioritiesRepaintsTheFileRowsOfThatTorrent) {
    RecordStateUpdate(/*anyChanged=*/true);
    NoticeCarrying({}); // the first pass: every row
    log.Take();
    const rt::com_ptr<ITorrentFileItem> done = g_fileList.Get()->GetAt(0);
    ASSERT_EQ(done->Name1(), u"Transfer/done.bin");
    const std::u16string before = done->Name2().str();

    transfer.file_priority(lt::file_index_t{0}, lt::top_priority);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return transfer.file_priority(lt::file_index_t{0}) == lt::top_priority; }, 60s,
        20ms));
    NoticeCarrying({});
    EXPECT_EQ(log.Take(), Counts{}) << "no notice of the priorities: nothing repaints";

    const MainWindowRef target = window.as<IMainWindow>();
    std::thread engine([&] {
        RecordFilePrioritiesApplied(stillTorrent); // a torrent whose files are not listed
        RecordFilePrioritiesApplied(transfer);
        NotifyStateUpdate(target);
    });
    engine.join();
    testsupport::PumpPending();
    EXPECT_EQ(log.Take(), (Counts{{u"Transfer/done.bin", 1}, {u"Transfer/big.bin", 1}}));
    const std::u16string after = done->Name2().str();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find(UiString(PriorityWordId(static_cast<std::uint8_t>(lt::top_priority)))),
              std::u16string::npos)
        << "the row shows the applied priority";
}

} // namespace
} // namespace windowtest
