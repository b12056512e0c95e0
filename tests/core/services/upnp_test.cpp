#include "core/upnp.h"

#include "core/database.h"
#include "core/settings.h"
#include "net/adapter_addresses.h"

#include "gateway_fixture.h"
#include "private_network.h"

#include "support/data_store.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using net::AdapterAddresses;
using net::SocketAddressFromText;
using testing_net::GatewayFixture;
using testing_net::RunInPrivateNetwork;
using testsupport::PumpUntil;
using testsupport::WaitUntil;

AdapterAddresses Adapter(const char* name, win32::DWORD type,
                         std::initializer_list<const char*> addresses) {
    AdapterAddresses adapter;
    adapter.AdapterName = name;
    adapter.IfType = type;
    for (const char* address : addresses)
        adapter.UnicastAddresses.push_back(SocketAddressFromText(address));
    return adapter;
}

// Two adapters as in a small office: the mapping must go to 10.0.0.7.
void UseTwoAdapters() {
    net::SetAdaptersAddressesForTesting(std::vector<AdapterAddresses>{
        Adapter("lo", net::IF_TYPE_SOFTWARE_LOOPBACK, {"127.0.0.1", "::1"}),
        Adapter("eth0", net::IF_TYPE_ETHERNET_CSMACD, {"192.168.1.20"}),
        Adapter("wlan0", net::IF_TYPE_ETHERNET_CSMACD, {"10.0.0.7"}),
    });
}

int CountActions(const GatewayFixture& gateway, const std::string& name) {
    const auto actions = gateway.Actions();
    return static_cast<int>(std::count(actions.begin(), actions.end(), name));
}

// Turns UPnP on for the port.
void MapPort(const char* port) {
    Setting(SETTING_UPNPNAT, "1", /*write=*/true);
    Setting(SETTING_TCPPORT, port, /*write=*/true);
}

// Until the gateway was searched for (with the answers held, the search waits for them).
bool WaitForASearch(const GatewayFixture& gateway) {
    return WaitUntil([&] { return gateway.SearchCount() > 0; }, std::chrono::seconds(60),
                     std::chrono::milliseconds(1));
}

// A data store with UPnP on for the port, the two adapters, and a gateway that holds its
// answers to searches.
struct SlowGateway {
    explicit SlowGateway(const char* port) {
        UseTwoAdapters();
        gateway.HoldSearchAnswers();
        MapPort(port);
    }
    testsupport::PrivateDataStore store;
    GatewayFixture gateway;
};

// Refreshes and plays the UI thread until the worker's answer arrived.
bool RefreshAndSettle() {
    RefreshPortMapping();
    return PumpUntil([] { return !PortMappingPending(); });
}

// The bodies below run in a private network of their own (see the tests).

void FollowTheSettings() {
    testsupport::PrivateDataStore store;
    ASSERT_NE(g_database, nullptr);
    UseTwoAdapters();
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    MapPort("7010");

    ASSERT_TRUE(RefreshAndSettle());
    ASSERT_NE(g_portMapping.Get(), nullptr);
    auto mappings = gateway.Mappings();
    ASSERT_EQ(mappings.count("TCP 7010"), 1u);
    EXPECT_EQ(mappings.at("TCP 7010").internalClient, "10.0.0.7");
    EXPECT_EQ(mappings.at("TCP 7010").internalPort, "7010");
    EXPECT_EQ(mappings.at("TCP 7010").description, "Harrowmere");

    // Same port: the mapping stays as it is.
    RefreshPortMapping();
    EXPECT_FALSE(PortMappingPending());
    EXPECT_EQ(CountActions(gateway, "AddPortMapping"), 1);

    // A new port replaces the mapping.
    Setting(SETTING_TCPPORT, "7011", /*write=*/true);
    ASSERT_TRUE(RefreshAndSettle());
    mappings = gateway.Mappings();
    EXPECT_EQ(mappings.count("TCP 7010"), 0u);
    EXPECT_EQ(mappings.count("TCP 7011"), 1u);

    // Dropping the object removes the mapping; the next refresh maps even an unchanged port.
    g_portMapping.Get().reset();
    EXPECT_TRUE(gateway.Mappings().empty());
    ASSERT_TRUE(RefreshAndSettle());
    EXPECT_EQ(gateway.Mappings().count("TCP 7011"), 1u);

    // Turning UPnP off lets go of it at once and the worker removes it; turning it on again
    // adds a fresh one.
    Setting(SETTING_UPNPNAT, "0", /*write=*/true);
    RefreshPortMapping();
    EXPECT_EQ(g_portMapping.Get(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return gateway.Mappings().empty(); }));
    Setting(SETTING_UPNPNAT, "1", /*write=*/true);
    ASSERT_TRUE(RefreshAndSettle());
    ASSERT_NE(g_portMapping.Get(), nullptr);
    EXPECT_EQ(gateway.Mappings().count("TCP 7011"), 1u);
    StopPortMapping();
    EXPECT_TRUE(gateway.Mappings().empty());
}

// A write of UPNPNAT or TCPPORT through the settings table maps the port again, once, also for
// an unchanged value; a write of another key maps nothing.
void ChangeThroughTheTable() {
    testsupport::PrivateDataStore store;
    ASSERT_NE(g_database, nullptr);
    UseTwoAdapters();
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    MapPort("7015");
    ASSERT_TRUE(RefreshAndSettle());
    ASSERT_EQ(CountActions(gateway, "AddPortMapping"), 1);

    ChangeSetting(SETTING_TCPPORT, "7015");
    ASSERT_TRUE(PumpUntil([] { return !PortMappingPending(); }));
    EXPECT_EQ(CountActions(gateway, "DeletePortMapping"), 1);
    EXPECT_EQ(CountActions(gateway, "AddPortMapping"), 2);
    EXPECT_EQ(gateway.Mappings().count("TCP 7015"), 1u);

    ChangeSetting(SETTING_THEME, "2");
    ChangeSetting(SETTING_TORRENTDIR, "/srv/torrents");
    EXPECT_FALSE(PortMappingPending());

    ChangeSetting(SETTING_UPNPNAT, "0");
    EXPECT_EQ(g_portMapping.Get(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return gateway.Mappings().empty(); }));
    ChangeSetting(SETTING_UPNPNAT, "1");
    ASSERT_TRUE(PumpUntil([] { return !PortMappingPending(); }));
    EXPECT_EQ(CountActions(gateway, "AddPortMapping"), 3);
    EXPECT_EQ(gateway.Mappings().count("TCP 7015"), 1u);
    StopPortMapping();
}

// The UI thread does not wait for the gateway: the refresh returns while the search is
// unanswered, and the mapping arrives later through the thread's dispatcher queue.
void RefreshWithSlowGateway() {
    SlowGateway slow("7013");
    GatewayFixture& gateway = slow.gateway;
    ASSERT_TRUE(gateway.started());

    RefreshPortMapping();
    EXPECT_EQ(g_portMapping.Get(), nullptr);
    EXPECT_TRUE(PortMappingPending());
    // A second refresh for the same port while it is on its way asks for nothing more.
    RefreshPortMapping();
    ASSERT_TRUE(WaitForASearch(gateway));
    EXPECT_TRUE(gateway.Mappings().empty());
    gateway.AnswerHeldSearches();

    ASSERT_TRUE(PumpUntil([] { return !PortMappingPending(); }));
    ASSERT_NE(g_portMapping.Get(), nullptr);
    EXPECT_EQ(g_portMapping.Get()->port, 7013u);
    EXPECT_EQ(gateway.Mappings().count("TCP 7013"), 1u);
    EXPECT_EQ(CountActions(gateway, "AddPortMapping"), 1);

    // The shutdown waits for the worker and drops the mapping.
    StopPortMapping();
    EXPECT_EQ(g_portMapping.Get(), nullptr);
    EXPECT_TRUE(gateway.Mappings().empty());
}

// A mapping still on its way when the user turns UPnP off is removed again as it arrives.
void ReleaseWhileOnItsWay() {
    SlowGateway slow("7014");
    GatewayFixture& gateway = slow.gateway;
    ASSERT_TRUE(gateway.started());
    RefreshPortMapping();
    ASSERT_TRUE(WaitForASearch(gateway));
    Setting(SETTING_UPNPNAT, "0", /*write=*/true);
    RefreshPortMapping();
    EXPECT_FALSE(PortMappingPending());
    gateway.AnswerHeldSearches();

    ASSERT_TRUE(WaitUntil([&] { return CountActions(gateway, "AddPortMapping") == 1; }));
    // The late mapping reaches the UI thread, which hands it back for removal.
    ASSERT_TRUE(PumpUntil([&] { return CountActions(gateway, "DeletePortMapping") == 1; }));
    EXPECT_EQ(g_portMapping.Get(), nullptr);
    EXPECT_TRUE(gateway.Mappings().empty());
    StopPortMapping();
}

void MapToNoAddress() {
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    {
        UPNP nothing(7012, u"", u"Harrowmere");
        EXPECT_EQ(nothing.nat, nullptr);
        EXPECT_EQ(nothing.mappings, nullptr);
        EXPECT_EQ(nothing.port, 7012u);
        EXPECT_EQ(nothing.description, u"Harrowmere");
    }
    EXPECT_EQ(gateway.SearchCount(), 0);
    EXPECT_EQ(gateway.RequestCount(), 0);
}

void KeepUpnpOff() {
    testsupport::PrivateDataStore store;
    ASSERT_NE(g_database, nullptr);
    UseTwoAdapters();
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    Setting(SETTING_UPNPNAT, "0", /*write=*/true);
    RefreshPortMapping();
    EXPECT_EQ(g_portMapping.Get(), nullptr);
    EXPECT_EQ(gateway.SearchCount(), 0);
    EXPECT_EQ(gateway.RequestCount(), 0);
}

void MapWithoutGateway() {
    testsupport::PrivateDataStore store;
    ASSERT_NE(g_database, nullptr);
    UseTwoAdapters();
    ASSERT_TRUE(RefreshAndSettle());
    ASSERT_NE(g_portMapping.Get(), nullptr);
    EXPECT_EQ(g_portMapping.Get()->mappings, nullptr);
    EXPECT_EQ(g_portMapping.Get()->nat, nullptr);
    EXPECT_EQ(g_portMapping.Get()->port, 7008u);
    g_portMapping.Get().reset(); // nothing to remove
}

// A stored port no socket can have is mapped as a value that is no number at all.
void MapAPortNoSocketCanHaveAsAMalformedOne() {
    testsupport::PrivateDataStore store;
    ASSERT_NE(g_database, nullptr);
    UseTwoAdapters();
    const struct {
        const char* stored;
        std::uint32_t mapped;
    } cases[] = {
        {"65535", 65535u},
        {"65536", 0u},
        {"-5", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Setting(SETTING_TCPPORT, c.stored, /*write=*/true);
        ReleasePortMapping();
        ASSERT_TRUE(RefreshAndSettle());
        ASSERT_NE(g_portMapping.Get(), nullptr);
        EXPECT_EQ(g_portMapping.Get()->port, c.mapped);
    }
    StopPortMapping();
}

void MapWithUnusableAddresses() {
    testsupport::PrivateDataStore store;
    ASSERT_NE(g_database, nullptr);
    net::SetAdaptersAddressesForTesting(std::vector<AdapterAddresses>{
        Adapter("lo", net::IF_TYPE_SOFTWARE_LOOPBACK, {"127.0.0.1", "192.168.0.2"}),
        Adapter("eth0", net::IF_TYPE_ETHERNET_CSMACD,
                {"169.254.1.1", "fe80::1", "2001:0:4136:e378:8000:63bf:3fff:fdd2"}),
    });
    ASSERT_TRUE(RefreshAndSettle());
    EXPECT_TRUE(g_localAddresses.empty());
    EXPECT_EQ(g_portMapping.Get(), nullptr);
}

class UpnpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        g_localAddresses.clear();
    }
    void TearDown() override {
        StopPortMapping();
        net::SetAdaptersAddressesForTesting(std::nullopt);
    }
};

TEST_F(UpnpTest, LocalAddressesAreFilteredSortedAndUnique) {
    net::SetAdaptersAddressesForTesting(std::vector<AdapterAddresses>{
        Adapter("lo", net::IF_TYPE_SOFTWARE_LOOPBACK, {"127.0.0.1", "::1", "10.1.1.1"}),
        Adapter("eth0", net::IF_TYPE_ETHERNET_CSMACD,
                {"192.168.1.20", "169.254.3.4", "10.169.254.5", "fe80::1", "fe9f::2", "feaf::3",
                 "febf::4", "fec0::5", "2001:0:53aa:64c:1::1", "2001:db8::5", "10.0.0.7"}),
        Adapter("tun0", net::IF_TYPE_TUNNEL, {"10.0.0.7", "300.1.1.1"}),
    });
    EnumerateLocalAddresses();
    EXPECT_EQ(g_localAddresses,
              (std::vector<std::string>{"10.0.0.7", "192.168.1.20", "2001:db8::5", "fec0::5"}));
}

TEST_F(UpnpTest, AnIpv6AddressSortsBetweenIpv4Texts) {
    net::SetAdaptersAddressesForTesting(std::vector<AdapterAddresses>{
        Adapter("eth0", net::IF_TYPE_ETHERNET_CSMACD, {"92.0.2.1", "2001:db8::1", "172.16.0.1"}),
    });
    EnumerateLocalAddresses();
    EXPECT_EQ(g_localAddresses,
              (std::vector<std::string>{"172.16.0.1", "2001:db8::1", "92.0.2.1"}));
}

TEST_F(UpnpTest, OnlyUnusableAddressesGiveNoMapping) {
    // In a private network, so that a wrongly kept address searches nowhere else.
    EXPECT_EXIT(RunInPrivateNetwork(MapWithUnusableAddresses), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, MappingFollowsTheSettings) {
    EXPECT_EXIT(RunInPrivateNetwork(FollowTheSettings), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, AWriteThroughTheSettingsTableMapsThePortAgainOnce) {
    EXPECT_EXIT(RunInPrivateNetwork(ChangeThroughTheTable), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, RefreshReturnsBeforeTheGatewayAnswers) {
    EXPECT_EXIT(RunInPrivateNetwork(RefreshWithSlowGateway), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, AMappingNoLongerWantedIsRemovedAsItArrives) {
    EXPECT_EXIT(RunInPrivateNetwork(ReleaseWhileOnItsWay), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, UpnpOffSendsNothing) {
    EXPECT_EXIT(RunInPrivateNetwork(KeepUpnpOff), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, EmptyAddressMapsNothing) {
    EXPECT_EXIT(RunInPrivateNetwork(MapToNoAddress), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, AStoredPortNoSocketCanHaveMapsAsAMalformedOne) {
    EXPECT_EXIT(RunInPrivateNetwork(MapAPortNoSocketCanHaveAsAMalformedOne),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpTest, NoGatewayKeepsAnObjectThatMapsNothing) {
    EXPECT_EXIT(RunInPrivateNetwork(MapWithoutGateway), ::testing::ExitedWithCode(0), "");
}

} // namespace
