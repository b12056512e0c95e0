// Restored torrents that libtorrent has not checked yet (it is still reading their resume
// data against the files, or they wait in its queue to be checked) have no pieces in its eyes:
// neither the timed saves nor the save at the end replace their rows' resume data with that.
#include "core/engine.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrents.h"
#include "core/unchecked_torrents.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

bool StoredComplete(const std::string& hash) {
    const std::string text = RowWithHash(hash)["RD"];
    if (text.empty())
        return false;
    lt::add_torrent_params stored = lt::read_resume_data(ResumeDataBytes(text));
    return !stored.have_pieces.empty() && stored.have_pieces.all_set();
}

bool AllStoredComplete(const std::vector<std::string>& hashes) {
    return std::all_of(hashes.begin(), hashes.end(), StoredComplete);
}

// The session, with a queue that starts the next check at most a second after the last one
// (not at its pass every 30 seconds).
void StartBusySession() {
    StartSession();
    lt::settings_pack often;
    often.set_int(lt::settings_pack::auto_manage_interval, 1);
    g_session->apply_settings(often);
}

void EndRun() {
    ASSERT_TRUE(StopEngine());
    g_session.reset();
    g_torrentHandles.LockWrite([](std::vector<lt::torrent_handle>& list) { list.clear(); });
}

TEST(UncheckedTorrents, AreTheStatesBeforeTheCheckIsDone) {
    using State = lt::torrent_status::state_t;
    EXPECT_TRUE(IsUnchecked(State::checking_resume_data));
    EXPECT_TRUE(IsUnchecked(State::checking_files));
    for (State state :
         {State::downloading_metadata, State::downloading, State::finished, State::seeding})
        EXPECT_FALSE(IsUnchecked(state)) << state;
}

// What a row's resume data says of its torrent's pieces.
enum class StoredPieces { none, some, all, noResumeData };

StoredPieces PiecesStored(const std::string& hash) {
    const std::string text = RowWithHash(hash)["RD"];
    if (text.empty())
        return StoredPieces::noResumeData;
    lt::add_torrent_params stored = lt::read_resume_data(ResumeDataBytes(text));
    if (!stored.have_pieces.empty() && stored.have_pieces.all_set())
        return StoredPieces::all;
    return stored.have_pieces.none_set() ? StoredPieces::none : StoredPieces::some;
}

// Complete torrents stored as their .torrent files, never checked: at a start they wait in
// libtorrent's queue to be checked, one after the other. The engine asks for resume data in
// every cycle and at its end; a row gets resume data only once its torrent has been checked
// (with every piece), never the "no pieces" of one that waits. Checked, they are stored
// complete, and further restarts (while libtorrent reads their resume data again) keep that.
TEST(UncheckedTorrents, RestartWhileTheyWaitToBeCheckedKeepsTheirStoredPieces) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 0; // every cycle
    constexpr int kTorrents = 24;
    std::vector<std::string> hashes;
    for (int i = 0; i < kTorrents; ++i) {
        const std::string name = "complete " + std::to_string(i);
        auto content =
            fixtures::WritePayload(environment.TorrentDir(), name, {{"a.bin", 64 * 1024}});
        fixtures::MadeTorrent made =
            fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
        ExecuteSql("INSERT INTO TORRENTS (FILE, HASH) VALUES (?, ?)",
                   {made.torrentFile.string(), made.infoHashHex});
        hashes.push_back(made.infoHashHex);
    }

    StartBusySession();
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == kTorrents; }));
    const std::uint64_t until = g_engineCycles.cycles + 4;
    ASSERT_TRUE(PumpUntil([until] { return g_engineCycles.cycles >= until; }));
    EndRun(); // and its save at the end
    int checked = 0;
    for (const std::string& hash : hashes) {
        const StoredPieces pieces = PiecesStored(hash);
        EXPECT_TRUE(pieces == StoredPieces::all || pieces == StoredPieces::noResumeData)
            << static_cast<int>(pieces);
        checked += pieces == StoredPieces::all;
    }
    EXPECT_LT(checked, kTorrents) << "some were still waiting to be checked";

    // The next start checks only those that were not checked before.
    StartBusySession();
    StartEngine(nullptr);
    // libtorrent checks one torrent a second: a generous limit.
    ASSERT_TRUE(PumpUntil([&] { return AllStoredComplete(hashes); }, std::chrono::minutes(2)));
    EndRun();

    for (int run = 0; run < 2; ++run) {
        StartBusySession();
        StartEngine(nullptr);
        ASSERT_TRUE(PumpUntil([] { return g_engineCycles.cycles.load() > 1; }));
        EndRun();
        EXPECT_TRUE(AllStoredComplete(hashes)) << "after start " << run;
    }
}

} // namespace
