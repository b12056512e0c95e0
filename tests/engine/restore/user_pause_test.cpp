// A torrent the user paused stays paused: libtorrent's queue does not start it again in this
// run, its resume data says paused and not auto-managed, and at the next start it comes back
// paused and stays so until the user resumes it, which hands it back to the queue.
#include "core/engine.h"
#include "core/request.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "core/user_pause.h"
#include "engine/support/complete_torrent.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_status.hpp>

#include <queue>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

// The session with a queue that looks at its torrents every second (not every 30).
void StartSessionWithBusyQueue() {
    StartSession();
    lt::settings_pack often;
    often.set_int(lt::settings_pack::auto_manage_interval, 1);
    g_session->apply_settings(often);
}

void AddFile(const fixtures::MadeTorrent& made) {
    AddTorrentFile(Wide(made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
}

void Push(std::int32_t kind, const std::string& hash) {
    g_requests.LockWrite([&](std::queue<TREQUEST>& queue) {
        TREQUEST request;
        request.kind = kind;
        request.hash = hash;
        queue.push(std::move(request));
    });
}

lt::torrent_flags_t FlagsOf(const std::string& hash) {
    lt::torrent_handle handle = FindTorrent(hash);
    return handle.is_valid() ? handle.flags() : lt::torrent_flags_t{};
}

// Running and in the queue's hands: the queue has had a pass since the torrent was added.
bool StartedByTheQueue(const std::string& hash) {
    const lt::torrent_flags_t flags = FlagsOf(hash);
    return (flags & lt::torrent_flags::auto_managed) && !(flags & lt::torrent_flags::paused);
}

lt::torrent_flags_t StoredFlags(const std::string& hash) {
    const std::string text = RowWithHash(hash)["RD"];
    return text.empty() ? lt::torrent_flags_t{} : lt::read_resume_data(ResumeDataBytes(text)).flags;
}

TEST(UserPause, HoldsWhileTheQueueRunsAndAfterARestartUntilResumed) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 0; // every cycle
    fixtures::MadeTorrent paused = MakeComplete(environment, "paused");
    fixtures::MadeTorrent probe = MakeComplete(environment, "probe");
    fixtures::MadeTorrent laterProbe = MakeComplete(environment, "later probe");
    StartSessionWithBusyQueue();
    StartEngine(nullptr);
    AddFile(paused);
    ASSERT_TRUE(PumpUntil([&] { return StartedByTheQueue(paused.infoHashHex); }));

    Push(TREQ_PAUSE, paused.infoHashHex);
    ASSERT_TRUE(PumpUntil([&] { return IsPausedByUser(FlagsOf(paused.infoHashHex)); }));
    // Added after the pause and started by the queue: the queue has had a pass over the
    // paused torrent too.
    AddFile(probe);
    ASSERT_TRUE(PumpUntil([&] { return StartedByTheQueue(probe.infoHashHex); }));
    EXPECT_TRUE(IsPausedByUser(FlagsOf(paused.infoHashHex)));
    EXPECT_TRUE(PumpUntil([&] { return IsPausedByUser(StoredFlags(paused.infoHashHex)); }))
        << "the stored resume data says paused, not auto-managed";

    ASSERT_TRUE(StopEngine());
    g_session.reset();
    g_torrentHandles.LockWrite([](std::vector<lt::torrent_handle>& list) { list.clear(); });

    StartSessionWithBusyQueue();
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return HandleCount() == 2; }));
    AddFile(laterProbe);
    ASSERT_TRUE(PumpUntil([&] { return StartedByTheQueue(laterProbe.infoHashHex); }));
    EXPECT_TRUE(IsPausedByUser(FlagsOf(paused.infoHashHex))) << "paused after the restart";

    Push(TREQ_RESUME, paused.infoHashHex);
    EXPECT_TRUE(PumpUntil([&] { return StartedByTheQueue(paused.infoHashHex); }));
    ASSERT_TRUE(StopEngine());
}

} // namespace
