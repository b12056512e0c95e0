// The session's settings from the settings store, and the session it makes.
#include "core/session.h"
#include "core/session_tuning.h"
#include "core/settings.h"
#include "engine/support/engine_harness.h"

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <libtorrent/alert.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <string>
#include <type_traits>

namespace {

namespace lt = libtorrent;
using enginetest::StoreSetting;

// One TCPPORT case: the text stored in the settings store, and the listen_interfaces value the
// session's settings must then hold.
struct PortCase {
    const char* stored;
    const char* listen; // null: libtorrent's default is kept
};

TEST(SessionSettings, ListenInterfacesFollowTcpPort) {
    enginetest::EngineEnvironment environment;
    // The expected default is read from a fresh settings_pack, so the rejected cases follow
    // whatever default the linked libtorrent has rather than a fixed string.
    const std::string libtorrentDefault =
        lt::settings_pack().get_str(lt::settings_pack::listen_interfaces);
    // " 42x" giving port 42 shows that leading blanks and trailing text around a number are
    // tolerated, while zero, negative and non-numeric text fall back to the default like ports
    // above 65535.
    const PortCase cases[] = {
        {"6881", "0.0.0.0:6881"},
        {"0", nullptr},
        {"-5", nullptr},
        {"abc", nullptr},
        {" 42x", "0.0.0.0:42"},
        {"1", "0.0.0.0:1"},
        {"65535", "0.0.0.0:65535"},
        // No socket can have these: libtorrent keeps its default, as for a malformed value.
        {"65536", nullptr},
        {"70000", nullptr},
        {"2147483647", nullptr},
    };
    // Each case stores the port and builds the settings anew, so a rejected value is checked
    // against the default and not against the port an earlier case left.
    for (const PortCase& c : cases) {
        StoreSetting(SETTING_TCPPORT, c.stored);
        lt::settings_pack pack = SessionSettings();
        EXPECT_EQ(pack.get_str(lt::settings_pack::listen_interfaces),
                  c.listen ? std::string(c.listen) : libtorrentDefault)
            << "TCPPORT " << c.stored;
    }
}

TEST(SessionSettings, RateLimitsInKibPerSecond) {
    enginetest::EngineEnvironment environment;
    struct Case {
        const char* stored;
        int bytes;
    };
    // Stored values are KiB/s, turned into bytes by shifting left 10: 100 becomes 102400, and
    // 2097151 becomes 2147482624, just under INT_MAX. 3000000 KiB would be 3072000000 bytes, past
    // int, so it is expected clamped to INT_MAX. Zero, negative and malformed text all give 0,
    // libtorrent's "no limit".
    const Case cases[] = {
        {"100", 102400},     {"0", 0}, {"-3", 0}, {"x", 0}, {"2097151", 2097151 << 10},
        {"3000000", INT_MAX}};
    for (const Case& c : cases) {
        StoreSetting(SETTING_DOWNLOADLIMIT, c.stored);
        StoreSetting(SETTING_UPLOADLIMIT, c.stored);
        lt::settings_pack pack = SessionSettings();
        EXPECT_EQ(pack.get_int(lt::settings_pack::download_rate_limit), c.bytes) << c.stored;
        EXPECT_EQ(pack.get_int(lt::settings_pack::upload_rate_limit), c.bytes) << c.stored;
    }
}

TEST(SessionSettings, IdentityAndAlerts) {
    enginetest::EngineEnvironment environment;
    lt::settings_pack pack = SessionSettings();
    EXPECT_EQ(pack.get_str(lt::settings_pack::user_agent), "Harrowmere/1.0");
    EXPECT_EQ(pack.get_str(lt::settings_pack::peer_fingerprint), "-HM1000-");
    // The mask is checked bit by bit, so extra categories may be set as long as the five listed
    // are and peer_notification is not.
    auto mask = static_cast<std::uint32_t>(pack.get_int(lt::settings_pack::alert_mask));
    for (lt::alert_category_t category :
         {lt::alert::error_notification, lt::alert::storage_notification,
          lt::alert::status_notification, lt::alert::tracker_notification,
          lt::alert::connect_notification})
        EXPECT_TRUE(mask & static_cast<std::uint32_t>(category));
    EXPECT_FALSE(mask & static_cast<std::uint32_t>(lt::alert::peer_notification));
    // Thousands of stored torrents added at once each raise an alert the engine needs.
    EXPECT_GE(pack.get_int(lt::settings_pack::alert_queue_size), 50000);
}

// The tuning adds to the session's settings and never changes what the session takes from
// the settings store or fixes itself.
TEST(SessionTuning, LeavesTheSessionsOwnSettingsAlone) {
    // has_val asks whether the tuning pack itself carries the setting, not what its value would
    // be, so any entry for these six fails even if it equals the session's own value.
    const lt::settings_pack tuning = SessionTuning();
    for (int name : std::initializer_list<int>{
             lt::settings_pack::alert_mask, lt::settings_pack::user_agent,
             lt::settings_pack::listen_interfaces, lt::settings_pack::download_rate_limit,
             lt::settings_pack::upload_rate_limit, lt::settings_pack::peer_fingerprint})
        EXPECT_FALSE(tuning.has_val(name)) << lt::name_for_setting(name);

    enginetest::EngineEnvironment environment;
    StoreSetting(SETTING_TCPPORT, "6881");
    StoreSetting(SETTING_DOWNLOADLIMIT, "100");
    StoreSetting(SETTING_UPLOADLIMIT, "0");
    lt::settings_pack pack = SessionSettings();
    EXPECT_EQ(pack.get_str(lt::settings_pack::listen_interfaces), "0.0.0.0:6881");
    EXPECT_EQ(pack.get_int(lt::settings_pack::download_rate_limit), 102400);
    // A stored upload limit of 0 leaves the setting out of the pack altogether, unlike download's
    // 102400, so libtorrent's own default applies.
    EXPECT_FALSE(pack.has_val(lt::settings_pack::upload_rate_limit));
    EXPECT_EQ(pack.get_str(lt::settings_pack::user_agent), "Harrowmere/1.0");
    EXPECT_EQ(pack.get_str(lt::settings_pack::peer_fingerprint), "-HM1000-");
    // Every tuned value reaches the session's settings as it is.
    tuning.for_each([&pack](int name, const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        // for_each hands each value with its own type; the branches pick the matching getter:
        // string, int, and otherwise bool.
        if constexpr (std::is_same_v<Value, std::string>)
            EXPECT_EQ(pack.get_str(name), value) << lt::name_for_setting(name);
        else if constexpr (std::is_same_v<Value, int>)
            EXPECT_EQ(pack.get_int(name), value) << lt::name_for_setting(name);
        else
            EXPECT_EQ(pack.get_bool(name), value) << lt::name_for_setting(name);
    });
}

// Outgoing connections go over TCP; both transports are accepted, and the receive buffer
// that keeps uTP from dropping datagrams is asked for.
TEST(StartSession, ConnectsOverTcpAcceptsBothTransportsAndAsksForTheReceiveBuffer) {
    enginetest::EngineEnvironment environment;
    StartSession();
    lt::settings_pack applied = g_session->get_settings();
    for (int name : std::initializer_list<int>{lt::settings_pack::enable_incoming_utp,
                                               lt::settings_pack::enable_outgoing_tcp,
                                               lt::settings_pack::enable_incoming_tcp})
        EXPECT_TRUE(applied.get_bool(name)) << lt::name_for_setting(name);
    EXPECT_FALSE(applied.get_bool(lt::settings_pack::enable_outgoing_utp));
    // 4 << 20 is 4194304 bytes, 4 MiB.
    EXPECT_EQ(applied.get_int(lt::settings_pack::recv_socket_buffer_size), 4 << 20);
}

// The start-up load adds every stored torrent before the engine pops an alert: the add alert
// of each must still be waiting then, also for more torrents than libtorrent's default alert
// queue keeps add alerts of (6,000).
TEST(StartSession, KeepsTheAddAlertsOfThousandsOfTorrents) {
    enginetest::EngineEnvironment environment;
    StartSession();
    // 7000 stays above the 6,000 add alerts the default queue would keep, so a queue that is too
    // small loses some and the count below falls short.
    constexpr std::size_t kTorrents = 7000;
    for (std::size_t i = 1; i <= kTorrents; ++i) {
        char link[64];
        // %040zX writes i as 40 zero-padded hex digits, so each torrent gets its own info-hash: i
        // = 26 gives 38 zeros then "1A".
        std::snprintf(link, sizeof link, "magnet:?xt=urn:btih:%040zX", i);
        lt::add_torrent_params params = lt::parse_magnet_uri(link);
        params.save_path = environment.TorrentDir().string();
        g_session->async_add_torrent(std::move(params));
    }
    // Adds are asynchronous; waiting until the session lists all 7000 before the single pop_alerts
    // means every add alert has been posted by the time they are counted.
    ASSERT_TRUE(enginetest::PumpUntil([] { return g_session->get_torrents().size() == kTorrents; },
                                      std::chrono::seconds(60)));

    std::size_t added = 0;
    std::vector<lt::alert*> alerts;
    g_session->pop_alerts(&alerts);
    for (const lt::alert* alert : alerts)
        added += lt::alert_cast<lt::add_torrent_alert>(alert) != nullptr;
    EXPECT_EQ(added, kTorrents);
}

TEST(StartSession, ListensOnTheStoredPortWithItsSettings) {
    enginetest::EngineEnvironment environment;
    // A free port from the harness keeps this session from clashing with others listening on
    // loopback.
    std::uint16_t port = enginetest::FreePort();
    StoreSetting(SETTING_TCPPORT, std::to_string(port));
    StoreSetting(SETTING_DOWNLOADLIMIT, "100");
    StartSession();
    ASSERT_TRUE(g_session);
    // Listening opens asynchronously after the session starts, so the port is polled for up to ten
    // seconds instead of read once.
    EXPECT_TRUE(enginetest::PumpUntil([&] { return g_session->listen_port() == port; },
                                      std::chrono::seconds(10)));
    lt::settings_pack applied = g_session->get_settings();
    EXPECT_EQ(applied.get_str(lt::settings_pack::user_agent), "Harrowmere/1.0");
    EXPECT_EQ(applied.get_int(lt::settings_pack::download_rate_limit), 102400);
    // The upload limit was never stored, so the applied value is libtorrent's default of 0, no
    // limit.
    EXPECT_EQ(applied.get_int(lt::settings_pack::upload_rate_limit), 0);
}

} // namespace
