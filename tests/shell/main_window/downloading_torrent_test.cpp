// The torrent menu over a torrent that downloads from a seeder on loopback: "Pause selected"
// stops it and "Resume selected" lets it go on; "Delete selected" asks first, since the torrent
// is still downloading, queues its removal only on Yes, and leaves its row listed until the
// engine has removed it, after which the commands skip that row; the removal notice's refresh
// then lists neither the torrent nor its files.
#include "shell/support/window_fixture.h"

#include "core/alerts.h"
#include "core/request.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "fixtures/torrent/seeder.h"
#include "win32/dialog_script.h"
#include "win32/dialogs.h"

#include "support/wait.h"

#include <libtorrent/address.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/socket.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_status.hpp>

#include <memory>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;
using testsupport::PumpUntil;
using testsupport::WaitUntil;

bool IsPaused(const lt::torrent_handle& torrent) {
    return (torrent.status().flags & lt::torrent_flags::paused) != lt::torrent_flags_t{};
}

std::int64_t Done(const lt::torrent_handle& torrent) {
    return torrent.status().total_wanted_done;
}

std::vector<TREQUEST> QueuedRequests() {
    std::vector<TREQUEST> requests;
    g_requests.LockRead([&](const std::queue<TREQUEST>& queue) {
        std::queue<TREQUEST> copy = queue;
        for (; !copy.empty(); copy.pop())
            requests.push_back(copy.front());
    });
    return requests;
}

class DownloadingTorrent : public MainWindowTest {
  protected:
    DownloadingTorrent() {
        // The seeder is called again a second after the pause left it, not the minute
        // libtorrent waits by default (a tracker's next answer would bring it back as well).
        lt::settings_pack pack;
        pack.set_int(lt::settings_pack::min_reconnect_time, 1);
        g_session->apply_settings(pack);
        made_ = session.MakeTorrent("Remote", {{"big.bin", 16 * kMiB}});
        seeder_.Seed(made_.torrentFile, session.Root() / "content");
        torrent_ = session.Add(made_, session.Sub("download"), CreateTorrentUserData(1));
        ConnectSeeder();
        EXPECT_TRUE(WaitUntil([&] { return Done(torrent_) > 0; }));
        // The engine's list of handles, which the removal looks through.
        g_torrentHandles.LockWrite(
            [&](std::vector<lt::torrent_handle>& handles) { handles.push_back(torrent_); });
        Show();
        GetTorrentUserData(torrent_)->selected = true;
    }
    ~DownloadingTorrent() override {
        g_torrentHandles.LockWrite([](std::vector<lt::torrent_handle>& handles) { handles = {}; });
        g_requests.LockWrite([](std::queue<TREQUEST>& queue) { queue = {}; });
    }

    // Runs the queued requests as the engine's next cycle does.
    static void RunQueuedRequests() {
        g_requests.LockWrite([](std::queue<TREQUEST>& queue) {
            bool ran = false;
            std::vector<std::u16string> pendingDeletes;
            RunRequests(queue, &ran, g_session, &pendingDeletes);
        });
    }

    void ConnectSeeder() {
        torrent_.connect_peer(lt::tcp::endpoint(lt::make_address("127.0.0.1"), seeder_.Port()));
    }

    // Slow enough that the torrent is still downloading while the test works the menu.
    fixtures::Seeder seeder_{256 * 1024};
    fixtures::MadeTorrent made_;
    lt::torrent_handle torrent_;
};

TEST_F(DownloadingTorrent, PauseStopsItAndResumeLetsItGoOn) {
    Choose(u"Pause selected");
    EXPECT_TRUE(IsPaused(torrent_));
    EXPECT_EQ(window->List1()->ItemAt(0).as<ITorrentItem>()->Name1(), u"Remote");

    Choose(u"Resume selected");
    EXPECT_FALSE(IsPaused(torrent_));
    const std::int64_t resumedAt = Done(torrent_);
    EXPECT_TRUE(WaitUntil([&] { return Done(torrent_) > resumedAt; })) << "downloads again";
    const lt::torrent_status status = torrent_.status();
    EXPECT_FALSE(status.is_finished) << status.state;
}

TEST_F(DownloadingTorrent, DeleteAsksFirstAndTheRowStaysUntilTheEngineHasRemovedIt) {
    auto script = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scope(script);
    script->AnswerMessageBox(win32::IDNO);
    script->AnswerMessageBox(win32::IDYES);

    Choose(u"Delete selected");
    ASSERT_EQ(script->MessageBoxes().size(), 1u);
    EXPECT_EQ(script->MessageBoxes()[0].type, win32::MB_YESNO | win32::MB_DEFBUTTON2);
    EXPECT_TRUE(QueuedRequests().empty()) << "No keeps the torrent";

    Choose(u"Delete selected");
    EXPECT_EQ(script->MessageBoxes().size(), 2u);
    const std::vector<TREQUEST> queued = QueuedRequests();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, TREQ_REMOVE);
    EXPECT_EQ(queued[0].hash, made_.infoHashHex);
    EXPECT_EQ(window->List1()->ItemCount(), 1u) << "listed until the engine removes it";

    RunQueuedRequests(); // as the engine's next cycle
    ASSERT_TRUE(WaitUntil([] { return g_session->get_torrents().empty(); }));
    EXPECT_EQ(window->List1()->ItemCount(), 1u);

    // Until the lists are rebuilt, the commands pass over the row of the torrent that left.
    for (const char16_t* caption :
         {u"Pause selected", u"Resume selected", u"View selected", u"Delete selected"})
        Choose(caption);
    for (const char16_t* caption : {u"Completed", u"All", u"None"})
        Choose(caption, u"TorrentMenu");
    EXPECT_EQ(script->MessageBoxes().size(), 2u);
    EXPECT_TRUE(QueuedRequests().empty());
}

TEST_F(DownloadingTorrent, TheRemovalNoticeRefreshesTheListsWithoutTheTorrent) {
    auto script = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scope(script);
    script->AnswerMessageBox(win32::IDYES);
    // As after the notice of the torrent's addition: the marked torrent's files are listed.
    window->Refresh();
    ASSERT_EQ(window->List1()->ItemCount(), 1u);
    ASSERT_EQ(window->List2()->ItemCount(), 1u);

    // libtorrent lets a removed torrent go only once its connections and files are closed;
    // until then the handles the window's rows hold still answer. Held here, it stays so.
    std::shared_ptr<lt::torrent> closing = torrent_.native_handle();

    Choose(u"Delete selected");
    RunQueuedRequests();
    ASSERT_TRUE(g_removalPending);
    ASSERT_TRUE(g_session->get_torrents().empty());
    ASSERT_TRUE(torrent_.is_valid());

    // The engine posts the removal notice; the window runs it.
    const MainWindowRef target = window.as<IMainWindow>();
    std::thread engine([&] { NotifyTorrentRemoved(target); });
    engine.join();
    ASSERT_TRUE(PumpUntil([] { return !g_removalPending; }));
    EXPECT_EQ(g_torrentList.Get()->Size(), 0u);
    EXPECT_EQ(window->List1()->ItemCount(), 0u) << "the deleted torrent is no longer listed";
    EXPECT_EQ(g_fileList.Get()->Size(), 0u);
    EXPECT_EQ(window->List2()->ItemCount(), 0u) << "nor its files";

    // Let go, the torrent's handle answers no more; the next refresh lists nothing either.
    closing.reset();
    ASSERT_TRUE(WaitUntil([&] { return !torrent_.is_valid(); }));
    window->Refresh();
    EXPECT_EQ(window->List1()->ItemCount(), 0u);
    EXPECT_EQ(window->List2()->ItemCount(), 0u);
}

TEST_F(DownloadingTorrent, FileRowsOfTheDeletedTorrentAnswerAsEmptyRowsUntilTheRefresh) {
    auto script = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scope(script);
    script->AnswerMessageBox(win32::IDYES);
    window->Refresh();
    ASSERT_EQ(window->List2()->ItemCount(), 1u);
    const rt::com_ptr<ITorrentFileItem> row = window->List2()->ItemAt(0).as<ITorrentFileItem>();
    ASSERT_EQ(row->Name1(), u"Remote/big.bin");

    // Held here, libtorrent keeps the removed torrent (its handle answers) until it is let go.
    std::shared_ptr<lt::torrent> closing = torrent_.native_handle();
    Choose(u"Delete selected");
    RunQueuedRequests();
    ASSERT_TRUE(WaitUntil([] { return g_session->get_torrents().empty(); }));

    // The user clicks the file row before the removal notice has rebuilt the lists: the click
    // flips its mark, and the row, as every binding reads it again, is an empty row.
    for (const char* when : {"removed, still held by libtorrent", "let go by libtorrent"}) {
        if (std::string(when) == "let go by libtorrent") {
            closing.reset();
            ASSERT_TRUE(WaitUntil([&] { return !torrent_.is_valid(); }));
        }
        EXPECT_NO_THROW(window->List2()->ClickItem(0)) << when;
        EXPECT_EQ(window->List2()->ItemCount(), 1u) << when;
        EXPECT_EQ(row->Name1(), u"") << when;
        EXPECT_EQ(row->Name2(), u"") << when;
        const xaml::Color color =
            rt::get_self<xaml::SolidColorBrush>(row->ColorX().as<rt::IInspectable>())->Color();
        EXPECT_EQ(color.R + color.G + color.B, 0) << when << ": black, of no priority";
    }
}

} // namespace
} // namespace windowtest
