// The session's settings from the settings store, and the session it makes.
#include "core/session.h"
#include "core/settings.h"
#include "engine/support/engine_harness.h"

#include <climits>
#include <gtest/gtest.h>
#include <libtorrent/alert.hpp>

namespace {

namespace lt = libtorrent;
using enginetest::StoreSetting;

struct PortCase {
    const char* stored;
    const char* listen; // null: libtorrent's default is kept
};

TEST(SessionSettings, ListenInterfacesFollowTcpPort) {
    enginetest::EngineEnvironment environment;
    const std::string libtorrentDefault =
        lt::settings_pack().get_str(lt::settings_pack::listen_interfaces);
    const PortCase cases[] = {
        {"6881", "0.0.0.0:6881"}, {"70000", "0.0.0.0:70000"}, {"0", nullptr},
        {"-5", nullptr},          {"abc", nullptr},           {" 42x", "0.0.0.0:42"},
    };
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

TEST(StartSession, ListensOnTheStoredPortWithItsSettings) {
    enginetest::EngineEnvironment environment;
    std::uint16_t port = enginetest::FreePort();
    StoreSetting(SETTING_TCPPORT, std::to_string(port));
    StoreSetting(SETTING_DOWNLOADLIMIT, "100");
    StartSession();
    ASSERT_TRUE(g_session);
    EXPECT_TRUE(enginetest::PumpUntil([&] { return g_session->listen_port() == port; },
                                      std::chrono::seconds(10)));
    lt::settings_pack applied = g_session->get_settings();
    EXPECT_EQ(applied.get_str(lt::settings_pack::user_agent), "Harrowmere/1.0");
    EXPECT_EQ(applied.get_int(lt::settings_pack::download_rate_limit), 102400);
    EXPECT_EQ(applied.get_int(lt::settings_pack::upload_rate_limit), 0);
}

} // namespace
