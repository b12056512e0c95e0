// A torrent that is being added ends the engine's pause: its add alert is handled as soon as
// libtorrent has added it, so that its row gets its info-hash and the window lists it without
// waiting for the pause to end. The pause itself, and the status request after it, keep their
// course.
#include "core/engine.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace enginetest;

// Lengthens the engine's pause to an hour for the life of the object: whatever the test sees
// happen during it did not wait for its end.
class LongPause {
  public:
    LongPause() { g_cyclePauseMs = 3600 * 1000; }
    // The pause reads its length again as it goes on: the engine can stop within a pause.
    ~LongPause() { g_cyclePauseMs = previous_; }
    LongPause(const LongPause&) = delete;
    LongPause& operator=(const LongPause&) = delete;

  private:
    std::uint32_t previous_ = g_cyclePauseMs.load();
};

std::vector<fixtures::MadeTorrent> MakeTorrents(const EngineEnvironment& environment, int count) {
    std::vector<fixtures::MadeTorrent> made;
    for (int i = 0; i < count; ++i) {
        const std::string name = "in-flight-" + std::to_string(i);
        auto content = fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 20000}},
                                              static_cast<std::uint32_t>(i + 1));
        made.push_back(fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent")));
    }
    return made;
}

TEST(AddsInFlight, AMagnetLinkAddedDuringThePauseIsStoredAndListedBeforeItEnds) {
    EngineEnvironment environment;
    StartSession();
    const std::vector<fixtures::MadeTorrent> made = MakeTorrents(environment, 1);
    LongPause pause;
    rt::com_ptr<TestMainWindow> window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());
    // The engine's first cycle has begun; with no request queued, it handles the alerts there
    // are and begins its (hour-long) pause.
    ASSERT_TRUE(PumpUntil([] { return g_engineCycles.cycles.load() > 0; }));

    const std::u16string link =
        Wide(libtorrent::make_magnet_uri(libtorrent::torrent_info(made[0].torrentFile.string())));
    AddMagnet(link.c_str(), /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] { return EveryTorrentStored(made) && window->RefreshCount() > 0; }));
    EXPECT_EQ(HandleCount(), 1u);
    // No status request came: the pause goes on.
    EXPECT_EQ(window->ProgressCount(), 0);
}

TEST(AddsInFlight, FilesGivenAtStartAreAllStoredAndListedBeforeThePauseEnds) {
    EngineEnvironment environment;
    StartSession();
    constexpr int kCount = 40;
    const std::vector<fixtures::MadeTorrent> made = MakeTorrents(environment, kCount);
    // As the core start does: the command line's files first, then the engine thread.
    for (const fixtures::MadeTorrent& torrent : made)
        AddTorrentFile(Wide(torrent.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
    LongPause pause;
    rt::com_ptr<TestMainWindow> window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());

    ASSERT_TRUE(PumpUntil([&] {
        return EveryTorrentStored(made) && HandleCount() == static_cast<std::size_t>(kCount);
    }));
    ASSERT_TRUE(PumpUntil([&] { return window->RefreshCount() > 0; }));
    EXPECT_EQ(window->ProgressCount(), 0);
}

} // namespace
