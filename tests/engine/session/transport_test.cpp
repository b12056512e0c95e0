// The session downloads from peers over either transport and is reached over uTP, with its
// rate limits holding on both: a peer that accepts only TCP (reached over TCP at the first
// attempt), a peer that speaks only uTP (which connects to the session), and a peer that
// connects only over uTP.
#include "core/session.h"
#include "core/settings.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/ip_filter.hpp>
#include <libtorrent/peer_info.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <chrono>

namespace {

namespace lt = libtorrent;
using namespace enginetest;
using Clock = std::chrono::steady_clock;

// 1.5 MiB at a limit of 200 KiB/s takes 7.5 s; unlimited, loopback moves it in well under one.
constexpr std::uint64_t kPayloadBytes = 1536 * 1024;
constexpr int kLimitKib = 200;
// The least time a transfer within the limit can take, with room for the rate limiter's
// first burst.
constexpr double kLeastSeconds = 0.6 * kPayloadBytes / (kLimitKib * 1024.0);

struct Shared {
    std::filesystem::path parent; // holds the payload's folder
    fixtures::MadeTorrent made;
};

// A payload of its own for each test process: sessions of tests running side by side on
// loopback find each other (local discovery) and, with one connection per address, a session
// sharing this torrent's info-hash could take the place of the seeder.
Shared MakeShared(const EngineEnvironment& environment) {
    Shared shared{environment.Sub("seed"), {}};
    std::string name = "limited-" + environment.Path().filename().string();
    auto content = fixtures::WritePayload(shared.parent, name, {{"data.bin", kPayloadBytes}});
    shared.made = fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
    return shared;
}

struct Transfer {
    bool finished = false;
    bool overUtp = false;
    bool overTcp = false;
    double seconds = 0;
};

// Waits (bounded) until `handle` is complete, noting the transports of its connections.
Transfer Follow(const lt::torrent_handle& handle) {
    Transfer transfer;
    auto start = Clock::now();
    transfer.finished = testsupport::WaitUntil(
        [&] {
            std::vector<lt::peer_info> peers;
            handle.get_peer_info(peers);
            for (const lt::peer_info& peer : peers) {
                if (peer.flags & (lt::peer_info::connecting | lt::peer_info::handshake))
                    continue; // an attempt, not a connection
                (peer.flags & lt::peer_info::utp_socket ? transfer.overUtp : transfer.overTcp) =
                    true;
            }
            return handle.status().is_seeding;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20));
    transfer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return transfer;
}

// libtorrent leaves peers on the local network (loopback included) out of the rate limits;
// the tests' peers on loopback stand for peers out on the internet, so they are put in the
// limited class alone.
void LimitLoopbackPeers(lt::session& session) {
    lt::ip_filter classes;
    classes.add_rule(lt::make_address_v4("0.0.0.0"), lt::make_address_v4("255.255.255.255"),
                     1u << static_cast<std::uint32_t>(lt::session::global_peer_class_id));
    session.set_peer_class_filter(classes);
}

lt::add_torrent_params Params(const Shared& shared, const std::filesystem::path& savePath) {
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(shared.made.torrentFile.string());
    params.save_path = savePath.string();
    return params;
}

struct SeederCase {
    const char* name;
    bool speaksUtp;
    bool speaksTcp;
};

class DownloadFrom : public ::testing::TestWithParam<SeederCase> {};

TEST_P(DownloadFrom, ReachesThePeerWithinTheDownloadLimit) {
    const SeederCase& c = GetParam();
    EngineEnvironment environment;
    StoreSetting(SETTING_DOWNLOADLIMIT, std::to_string(kLimitKib));
    StartSession();
    LimitLoopbackPeers(*g_session);
    Shared shared = MakeShared(environment);
    fixtures::Seeder seeder([&c](lt::settings_pack& pack) {
        pack.set_bool(lt::settings_pack::enable_incoming_utp, c.speaksUtp);
        pack.set_bool(lt::settings_pack::enable_outgoing_utp, c.speaksUtp);
        pack.set_bool(lt::settings_pack::enable_incoming_tcp, c.speaksTcp);
        pack.set_bool(lt::settings_pack::enable_outgoing_tcp, c.speaksTcp);
    });
    lt::torrent_handle seeded = seeder.Seed(shared.made.torrentFile, shared.parent);

    lt::torrent_handle handle = g_session->add_torrent(Params(shared, environment.TorrentDir()));
    if (c.speaksTcp) {
        handle.connect_peer({lt::make_address_v4("127.0.0.1"), seeder.Port()});
    } else {
        // The session's own attempts go over TCP; a peer that speaks only uTP connects to the
        // session, as it does once it learns of it from a tracker, the DHT or peer exchange.
        ASSERT_TRUE(testsupport::WaitUntil([] { return g_session->listen_port() != 0; }));
        seeded.connect_peer({lt::make_address_v4("127.0.0.1"), g_session->listen_port()});
    }
    Transfer transfer = Follow(handle);

    ASSERT_TRUE(transfer.finished);
    EXPECT_EQ(transfer.overUtp, !c.speaksTcp);
    EXPECT_EQ(transfer.overTcp, c.speaksTcp);
    EXPECT_GE(transfer.seconds, kLeastSeconds) << "faster than the download limit allows";
    EXPECT_TRUE(fixtures::SameContent(shared.parent / shared.made.name / "data.bin",
                                      environment.TorrentDir() / shared.made.name / "data.bin"));
}

INSTANTIATE_TEST_SUITE_P(Transports, DownloadFrom,
                         ::testing::Values(SeederCase{"OnlyUtp", true, false},
                                           SeederCase{"OnlyTcp", false, true},
                                           SeederCase{"TcpAndUtp", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The transports of the session's connection attempts to `peer`, in order, until one of them
// carried the whole torrent `handle` (bounded).
std::vector<lt::socket_type_t> AttemptsUntilComplete(const lt::torrent_handle& handle,
                                                     const lt::tcp::endpoint& peer) {
    std::vector<lt::socket_type_t> attempts;
    testsupport::WaitUntil(
        [&] {
            std::vector<lt::alert*> alerts;
            g_session->pop_alerts(&alerts);
            for (const lt::alert* alert : alerts) {
                if (const auto* connect = lt::alert_cast<lt::peer_connect_alert>(alert);
                    connect && connect->direction == lt::peer_connect_alert::direction_t::out &&
                    connect->endpoint == peer)
                    attempts.push_back(connect->socket_type);
            }
            return handle.status().is_seeding;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20));
    return attempts;
}

// A peer that speaks TCP is served over TCP from the first attempt: trying uTP first would
// cost uTP's connect time-out before the first data from a peer that speaks only TCP, and
// the whole download uTP's cost per datagram from one that speaks both.
class FirstAttempt : public ::testing::TestWithParam<SeederCase> {};

TEST_P(FirstAttempt, GoesOverTcpToAPeerThatSpeaksTcp) {
    const SeederCase& c = GetParam();
    EngineEnvironment environment;
    StartSession();
    Shared shared = MakeShared(environment);
    fixtures::Seeder seeder([&c](lt::settings_pack& pack) {
        pack.set_bool(lt::settings_pack::enable_incoming_utp, c.speaksUtp);
        pack.set_bool(lt::settings_pack::enable_outgoing_utp, c.speaksUtp);
    });
    seeder.Seed(shared.made.torrentFile, shared.parent);

    lt::torrent_handle handle = g_session->add_torrent(Params(shared, environment.TorrentDir()));
    const lt::tcp::endpoint peer{lt::make_address_v4("127.0.0.1"), seeder.Port()};
    handle.connect_peer(peer);
    std::vector<lt::socket_type_t> attempts = AttemptsUntilComplete(handle, peer);

    ASSERT_TRUE(handle.status().is_seeding);
    EXPECT_EQ(attempts, std::vector<lt::socket_type_t>{lt::socket_type_t::tcp});
}

INSTANTIATE_TEST_SUITE_P(Transports, FirstAttempt,
                         ::testing::Values(SeederCase{"OnlyTcp", false, true},
                                           SeederCase{"TcpAndUtp", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Upload, AcceptsAPeerThatConnectsOnlyOverUtpWithinTheUploadLimit) {
    EngineEnvironment environment;
    StoreSetting(SETTING_UPLOADLIMIT, std::to_string(kLimitKib));
    StartSession();
    LimitLoopbackPeers(*g_session);
    Shared shared = MakeShared(environment);
    lt::add_torrent_params seeding = Params(shared, shared.parent);
    seeding.flags |= lt::torrent_flags::seed_mode;
    g_session->add_torrent(std::move(seeding));
    ASSERT_TRUE(testsupport::WaitUntil([] { return g_session->listen_port() != 0; }));

    lt::settings_pack pack = fixtures::LoopbackSettings();
    pack.set_bool(lt::settings_pack::enable_outgoing_tcp, false);
    lt::session peer(lt::session_params(std::move(pack)));
    lt::torrent_handle handle = peer.add_torrent(Params(shared, environment.Sub("peer")));
    handle.connect_peer({lt::make_address_v4("127.0.0.1"), g_session->listen_port()});
    Transfer transfer = Follow(handle);

    ASSERT_TRUE(transfer.finished);
    EXPECT_TRUE(transfer.overUtp);
    EXPECT_FALSE(transfer.overTcp);
    EXPECT_GE(transfer.seconds, kLeastSeconds) << "faster than the upload limit allows";
}

} // namespace
