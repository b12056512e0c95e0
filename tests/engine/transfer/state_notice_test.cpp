// The progress notices of a running engine carry the statuses of the torrents that changed:
// a torrent that downloads and finishes reaches the window with every change up to its last
// (complete and seeding), and so does one that only checks its files and seeds.
#include "core/alerts.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "engine/support/windowed_engine_test.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/torrent_status.hpp>

#include <optional>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

using fixtures::kMiB;
using Notice = TestMainWindow::Notice;
using CarriedStatus = TestMainWindow::CarriedStatus;

// The last status the notices carried of the torrent with this name.
std::optional<CarriedStatus> LastCarried(const std::vector<Notice>& notices,
                                         const std::string& name) {
    std::optional<CarriedStatus> last;
    for (const Notice& notice : notices)
        for (const CarriedStatus& status : notice.statuses)
            if (status.name == name)
                last = status;
    return last;
}

bool CompleteAndDone(const std::optional<CarriedStatus>& status, std::int64_t size) {
    return status && status->totalDone == size &&
           (status->state == lt::torrent_status::seeding ||
            status->state == lt::torrent_status::finished);
}

using StateNotices = WindowedEngineTest;

TEST_F(StateNotices, CarryEveryChangeOfATorrentUpToItsFinish) {
    // One torrent complete on disk: it checks its file and seeds.
    const auto idleContent =
        fixtures::WritePayload(environment.TorrentDir(), "idle", {{"d.bin", 70000}});
    const auto idle = fixtures::MakeTorrent(idleContent, environment.Path() / "idle.torrent");
    AddTorrentFile(Wide(idle.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);

    // One that downloads from a seeder and finishes.
    const std::int64_t movingSize = 3 * kMiB + 5;
    const auto movingContent =
        fixtures::WritePayload(environment.Sub("seed"), "moving", {{"a.bin", movingSize}});
    const auto moving = fixtures::MakeTorrent(movingContent, environment.Path() / "moving.torrent");
    fixtures::Seeder seeder;
    const lt::torrent_handle seeded = seeder.Seed(moving.torrentFile, environment.Sub("seed"));
    AddMagnet(Wide(seeder.MagnetWithPeer(seeded, moving.name)).c_str(), /*fromCommandLine=*/false);

    ASSERT_TRUE(PumpUntil([&] { return !window->Finished().empty(); }));
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<Notice> notices = window->Notices();
        return CompleteAndDone(LastCarried(notices, "moving"), movingSize) &&
               CompleteAndDone(LastCarried(notices, "idle"), 70000);
    })) << "the window never learnt that both torrents are complete";

    const std::vector<Notice> notices = window->Notices();
    for (const Notice& notice : notices)
        EXPECT_FALSE(notice.unknown) << "the engine names the torrents that changed";
    EXPECT_EQ(window->Finished().front().second, u"moving");
    EXPECT_TRUE(window->AllOnOwnThread());
}

} // namespace
