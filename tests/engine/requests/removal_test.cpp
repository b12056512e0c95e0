// Removing torrents: the confirmation, the queued removal, the row, the window's notices.
#include "core/alerts.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrents.h"
#include "core/ui_strings.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "engine/support/windowed_engine_test.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "win32/dialog_script.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

namespace {

namespace lt = libtorrent;
using namespace enginetest;
using namespace std::chrono_literals;

// Each test gets a running engine with a test window, plus a scripted dialog backend that answers
// message boxes in the order answers are queued.
class Removal : public WindowedEngineTest {
  protected:
    // A torrent whose data lies complete in the torrent folder: it seeds once checked.
    fixtures::MadeTorrent AddSeeding(const std::string& name) {
        // Writing the payload into the torrent folder puts complete data at the save path, so the
        // check finds every piece.
        auto content = fixtures::WritePayload(environment.TorrentDir(), name, {{"x.bin", 150000}});
        fixtures::MadeTorrent made =
            fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
        AddTorrentFile(Wide(made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
        // Seeding is reported only after the check, so a returned torrent is past checking when
        // the test removes it.
        EXPECT_TRUE(PumpUntil([&] {
            lt::torrent_handle handle = FindTorrent(made.infoHashHex);
            return handle.is_valid() && handle.status().is_seeding;
        }));
        return made;
    }

    // A torrent known only by its magnet link, with no peer: it stays downloading.
    fixtures::MadeTorrent AddDownloading(const std::string& name) {
        // The payload goes to a folder outside the torrent folder, and the link carries no
        // metadata, so nothing can complete.
        auto content =
            fixtures::WritePayload(environment.Sub("elsewhere"), name, {{"y.bin", 150000}});
        fixtures::MadeTorrent made =
            fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
        std::string link = lt::make_magnet_uri(lt::torrent_info(made.torrentFile.string()));
        AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
        EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(made.infoHashHex).empty(); }));
        return made;
    }

    std::shared_ptr<win32::ScriptedDialogBackend> dialogs =
        std::make_shared<win32::ScriptedDialogBackend>();
    // Declared after dialogs because members initialize in declaration order; it installs that
    // backend for the fixture's lifetime.
    win32::ScopedDialogBackend scoped{dialogs};
};

TEST_F(Removal, SeedingTorrentGoesWithoutAQuestion) {
    fixtures::MadeTorrent made = AddSeeding("seeding");
    int refreshesBefore = window->RefreshCount();

    // The row and the remembered hash are checked straight after the call, so both go before the
    // engine handles the queued removal.
    RemoveTorrent(made.infoHashHex.c_str());
    EXPECT_TRUE(dialogs->MessageBoxes().empty());
    EXPECT_TRUE(RowWithHash(made.infoHashHex).empty());
    EXPECT_EQ(Narrow(Setting(SETTING_HASHTODELETE, "", /*write=*/false).w), "");
    ASSERT_TRUE(PumpUntil([&] { return !FindTorrent(made.infoHashHex).is_valid(); }));
    // The removal notice ends the removal and refreshes the window.
    EXPECT_TRUE(PumpUntil([&] { return window->RefreshCount() > refreshesBefore; }));
    EXPECT_TRUE(PumpUntil([] { return !g_removalPending; }));
    // A plain removal leaves the downloaded files on disk, unlike TREQ_REMOVE_WITH_FILES below.
    EXPECT_TRUE(std::filesystem::exists(environment.TorrentDir() / "seeding" / "x.bin"));
    // The engine rebuilds its handle list after posting the notice.
    EXPECT_TRUE(PumpUntil([] { return HandleCount() == 0; }));
}

TEST_F(Removal, DownloadingTorrentAsksFirst) {
    fixtures::MadeTorrent made = AddDownloading("downloading");
    // The answer is queued before the call because the question is asked inside RemoveTorrent
    // itself.
    dialogs->AnswerMessageBox(win32::IDNO);
    RemoveTorrent(made.infoHashHex.c_str());

    auto boxes = dialogs->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, std::u16string(UiString(kStringAreYouSure)));
    EXPECT_EQ(boxes[0].text, u"Are you sure?");
    EXPECT_EQ(boxes[0].caption, std::u16string(UiString(kStringProductName)));
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter declines the removal.
    EXPECT_EQ(boxes[0].type, win32::MB_YESNO | win32::MB_DEFBUTTON2);
    // Declined: torrent, row and the remembered hash stay.
    PumpFor(800ms);
    EXPECT_TRUE(FindTorrent(made.infoHashHex).is_valid());
    EXPECT_FALSE(RowWithHash(made.infoHashHex).empty());
    // A declined removal leaves its hash in HASHTODELETE; the next test starts from that state.
    EXPECT_EQ(Narrow(Setting(SETTING_HASHTODELETE, "", /*write=*/false).w), made.infoHashHex);

    dialogs->AnswerMessageBox(win32::IDYES);
    RemoveTorrent(made.infoHashHex.c_str());
    // The count is two because the earlier declined box stays in the backend's record.
    EXPECT_EQ(dialogs->MessageBoxes().size(), 2u);
    EXPECT_TRUE(RowWithHash(made.infoHashHex).empty());
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(made.infoHashHex).is_valid(); }));
    EXPECT_EQ(Narrow(Setting(SETTING_HASHTODELETE, "", /*write=*/false).w), "");
}

// An earlier declined removal left its hash in HASHTODELETE; then writing settings fails. The
// chosen torrent is the one removed, never the one named by the stale setting.
TEST_F(Removal, AFailedSettingWriteRemovesTheChosenTorrent) {
    fixtures::MadeTorrent declined = AddSeeding("declined");
    fixtures::MadeTorrent chosen = AddSeeding("chosen");
    StoreSetting(SETTING_HASHTODELETE, declined.infoHashHex);
    // From here on any DELETE on SETTINGS aborts with 'disk full'.
    ExecuteSql("CREATE TRIGGER refuse BEFORE DELETE ON SETTINGS "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    RemoveTorrent(chosen.infoHashHex.c_str());
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(chosen.infoHashHex).is_valid(); }));
    EXPECT_TRUE(RowWithHash(chosen.infoHashHex).empty());
    ASSERT_TRUE(PumpUntil([] { return !g_removalPending; }));
    // The torrent named by the stale setting keeps both its handle and its row.
    EXPECT_TRUE(FindTorrent(declined.infoHashHex).is_valid());
    EXPECT_FALSE(RowWithHash(declined.infoHashHex).empty());
}

TEST_F(Removal, UnknownHashDeletesOnlyTheRow) {
    // Forty 'A' characters form a hash that no torrent in the session has, so only the database
    // row exists for it.
    const std::string hash(40, 'A');
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, HASH) VALUES (?, ?)", {"magnet:?xt=x", hash});
    RemoveTorrent(hash.c_str());
    EXPECT_TRUE(dialogs->MessageBoxes().empty());
    EXPECT_TRUE(RowWithHash(hash).empty());
    // Nothing is queued for the engine when the session has no torrent with the hash.
    EXPECT_EQ(QueuedCount(), 0u);
}

TEST_F(Removal, ProgressStandsStillWhileARemovalIsPending) {
    fixtures::MadeTorrent kept = AddSeeding("kept");
    fixtures::MadeTorrent removed = AddSeeding("removed");
    ASSERT_TRUE(PumpUntil([&] { return window->ProgressCount() > 0; }));

    // The flag is set directly, with no removal behind it, so nothing but the removal's own notice
    // clears it.
    g_removalPending = true;
    // The first wait lets progress already under way arrive before the count is sampled.
    PumpFor(400ms);
    int progress = window->ProgressCount();
    PumpFor(800ms);
    EXPECT_EQ(window->ProgressCount(), progress);

    // The removal's own notice ends the pending state: progress moves again.
    RemoveTorrent(removed.infoHashHex.c_str());
    ASSERT_TRUE(PumpUntil([] { return !g_removalPending; }));
    EXPECT_TRUE(PumpUntil([&] { return window->ProgressCount() > progress; }));
    EXPECT_TRUE(FindTorrent(kept.infoHashHex).is_valid());
}

TEST_F(Removal, RemoveWithFilesDeletesTheTorrentsFiles) {
    fixtures::MadeTorrent made = AddSeeding("doomed");
    ASSERT_TRUE(std::filesystem::exists(environment.TorrentDir() / "doomed" / "x.bin"));
    // The request goes straight onto the queue under its write lock, skipping RemoveTorrent's
    // question and row deletion.
    g_requests.LockWrite([&](std::queue<TREQUEST>& queue) {
        TREQUEST request;
        request.kind = TREQ_REMOVE_WITH_FILES;
        request.hash = made.infoHashHex;
        queue.push(request);
    });
    // Polled because the files are deleted only after the engine takes the request off the queue.
    EXPECT_TRUE(PumpUntil(
        [&] { return !std::filesystem::exists(environment.TorrentDir() / "doomed" / "x.bin"); }));
    EXPECT_FALSE(FindTorrent(made.infoHashHex).is_valid());
}

} // namespace
