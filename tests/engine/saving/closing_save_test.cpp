// The window closes while a torrent finishes: the closing window's thread waits for the engine
// and handles no message, so the engine must not wait for the window; it stores the finished
// torrent's resume data and ends.
#include "core/core_start_flags.h"
#include "core/engine.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/torrent_status.hpp>

namespace {

namespace lt = libtorrent;
using namespace enginetest;
using namespace std::chrono_literals;

TEST(Close, ATorrentThatFinishesWhileTheWindowClosesIsSaved) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 3600 * 1000; // no timed save comes during the test
    StoreSetting(SETTING_LANG, "9");
    auto content = fixtures::WritePayload(environment.Sub("seed"), "finishing-late",
                                          {{"a.bin", 2 * 1024 * 1024}});
    fixtures::MadeTorrent made =
        fixtures::MakeTorrent(content, environment.Path() / "finishing-late.torrent");
    fixtures::Seeder seeder;
    seeder.Seed(made.torrentFile, environment.Path() / "seed");

    StartSession();
    auto window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());
    // No peer yet: it waits, with its row holding its hash.
    AddTorrentFile(Wide(made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    ASSERT_TRUE(PumpUntil([&] {
        return FindTorrent(made.infoHashHex).is_valid() && !RowWithHash(made.infoHashHex).empty();
    }));
    lt::torrent_handle handle = FindTorrent(made.infoHashHex);

    // The engine stops at its next cycle's start while the torrent downloads and finishes; then
    // the window closes, as Shutdown does it: the quit flag, then sleeps that handle nothing.
    // The finish is handled in the engine's last cycle.
    bool finished = false;
    g_requests.LockWrite([&](std::queue<TREQUEST>&) {
        handle.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
        finished = testsupport::WaitUntil([&] { return handle.status().is_finished; }, 30s);
        g_quitRequested = true;
    });
    ASSERT_TRUE(finished);
    EXPECT_TRUE(testsupport::WaitUntil([] { return g_engineEnded.load(); }, 10s, 50ms));

    const std::string stored = RowWithHash(made.infoHashHex)["RD"];
    ASSERT_FALSE(stored.empty());
    lt::add_torrent_params resumed = lt::read_resume_data(ResumeDataBytes(stored));
    ASSERT_FALSE(resumed.have_pieces.empty());
    EXPECT_TRUE(resumed.have_pieces.all_set());
    // Handles a notice that the engine may still wait on, so that it can end.
    StopEngine();
    EXPECT_TRUE(window->Finished().empty());
}

} // namespace
