// A torrent the program downloaded stays after a restart: its row and resume data are kept,
// and the restarted program, with no peer to ask, has the torrent's metadata and pieces from
// the resume data and serves them to a new client.
#include "core/settings.h"
#include "e2e/support/payload_copy.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "e2e/support/seeded_magnet.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/free_port.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/session.hpp>

#include <memory>

namespace {

namespace lt = libtorrent;
using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRows;
using testsupport::WaitUntil;

using fixtures::kMiB;

TEST(Restart, KeepsTheTorrentAndServesItFromItsResumeDataWithNoPeer) {
    ProgramHome home;
    // A fixed listening port, so that the new client below knows where to find the program.
    const std::uint16_t programPort = testsupport::FreePort();
    e2e::StoreSettings(home.Database(), {{SETTING_TCPPORT, std::to_string(programPort)}});

    e2e::SeededMagnet seeded(home, "Kept",
                             {{"part.bin", 2 * kMiB + 99}, {"notes/read me.txt", 40000}},
                             "kept.torrent", /*payloadSeed=*/3);
    const std::vector<fixtures::PayloadFile>& files = seeded.Files();
    const std::filesystem::path& content = seeded.Content();
    const fixtures::MadeTorrent& made = seeded.Made();
    const std::string& link = seeded.Link();
    const std::filesystem::path copy = home.TorrentFolder() / made.name;

    std::vector<e2e::TorrentRow> before;
    {
        ProgramRun first({link}, home);
        ASSERT_TRUE(WaitUntil([&] { return e2e::SamePayload(content, copy, files); }))
            << first.Output();
        // The program saves resume data when the torrent finishes.
        ASSERT_TRUE(WaitUntil([&] {
            before = TorrentRows(home.Database());
            return before.size() == 1 && !before[0].resumeData.empty();
        })) << first.Output();
    }
    seeded.StopSeeding(); // from here on the program has no peer but the client below

    ProgramRun second({}, home);

    lt::session client(lt::session_params(fixtures::LoopbackSettings()));
    lt::add_torrent_params params = lt::parse_magnet_uri(link);
    params.peers.assign({lt::tcp::endpoint(lt::make_address_v4("127.0.0.1"), programPort)});
    const std::filesystem::path clientFolder = home.Sub("client");
    params.save_path = clientFolder.string();
    client.add_torrent(std::move(params));
    EXPECT_TRUE(WaitUntil([&] {
        return e2e::SamePayload(content, clientFolder / made.name, files);
    })) << second.Output();

    std::vector<e2e::TorrentRow> after = TorrentRows(home.Database());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, before[0].id);
    EXPECT_EQ(after[0].magnet, link);
    EXPECT_EQ(after[0].hash, made.infoHashHex);
    EXPECT_FALSE(after[0].resumeData.empty());
    EXPECT_TRUE(e2e::SamePayload(content, copy, files));
    EXPECT_TRUE(second.Running()) << second.Output();
}

} // namespace
