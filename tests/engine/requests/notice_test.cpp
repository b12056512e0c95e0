// Notices that cannot reach the window are dropped and the engine goes on.
#include "core/torrents.h"
#include "engine/support/windowed_engine_test.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "win32/message_loop.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using Notices = WindowedEngineTest;

TEST_F(Notices, AClosedQueueDropsThemAndTheEngineGoesOn) {
    // Shutting down this thread's message queue before any add means every notice the engine posts
    // to the window afterwards is dropped, which is why the refresh and progress counts below must
    // stay at zero.
    win32::ThreadMessageQueue::ForCurrentThread()->Shutdown();
    std::vector<fixtures::MadeTorrent> made;
    for (const char* name : {"first", "second"}) {
        auto content = fixtures::WritePayload(environment.TorrentDir(), name, {{"d.bin", 70000}});
        made.push_back(
            fixtures::MakeTorrent(content, environment.Path() / (std::string(name) + ".torrent")));
        AddTorrentFile(Wide(made.back().torrentFile.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
        // Waiting for each row to carry its info-hash shows the engine still handles the add with
        // the queue closed; the second torrent shows it goes on after the first one's notices were
        // dropped.
        EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(made.back().infoHashHex).empty(); }));
    }
    EXPECT_EQ(HandleCount(), 2u);
    EXPECT_EQ(window->RefreshCount(), 0);
    EXPECT_EQ(window->ProgressCount(), 0);
}

} // namespace
