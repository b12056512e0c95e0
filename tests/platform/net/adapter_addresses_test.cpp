/*
 * Checks the adapter list. With no test list set, GetAdaptersAddresses reads the system's
 * adapters; a list given to SetAdaptersAddressesForTesting replaces them until it is reset with
 * nullopt. The fixture's TearDown does that reset after each test, so a test list never reaches
 * the next test.
 */
#include "net/adapter_addresses.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <algorithm>

namespace {

using namespace net;

class AdapterAddressesTest : public ::testing::Test {
  protected:
    void TearDown() override { SetAdaptersAddressesForTesting(std::nullopt); }
};

// This test needs the host to have an adapter named "lo", which must be of loopback type and hold
// only IPv4 or IPv6 addresses.
TEST_F(AdapterAddressesTest, SystemListMarksLoopback) {
    std::vector<AdapterAddresses> adapters;
    ASSERT_TRUE(GetAdaptersAddresses(adapters));
    const auto loopback = std::find_if(adapters.begin(), adapters.end(),
                                       [](const auto& a) { return a.AdapterName == "lo"; });
    ASSERT_NE(loopback, adapters.end());
    EXPECT_EQ(loopback->IfType, IF_TYPE_SOFTWARE_LOOPBACK);
    ASSERT_FALSE(loopback->UnicastAddresses.empty());
    for (const auto& address : loopback->UnicastAddresses)
        EXPECT_TRUE(address.ss_family == AF_INET || address.ss_family == AF_INET6);
}

TEST_F(AdapterAddressesTest, TestListReplacesTheSystemList) {
    AdapterAddresses ethernet;
    ethernet.AdapterName = "eth0";
    ethernet.IfType = IF_TYPE_ETHERNET_CSMACD;
    ethernet.UnicastAddresses = {SocketAddressFromText("192.168.1.20"),
                                 SocketAddressFromText("2001:db8::5")};
    // The test list comes back unchanged, including the order of its addresses: IPv4 first, then
    // IPv6.
    SetAdaptersAddressesForTesting(std::vector<AdapterAddresses>{ethernet});

    std::vector<AdapterAddresses> adapters;
    ASSERT_TRUE(GetAdaptersAddresses(adapters));
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].AdapterName, "eth0");
    ASSERT_EQ(adapters[0].UnicastAddresses.size(), 2u);
    EXPECT_EQ(adapters[0].UnicastAddresses[0].ss_family, AF_INET);
    EXPECT_EQ(adapters[0].UnicastAddresses[1].ss_family, AF_INET6);
}

TEST(SocketAddressFromText, ParsesBothFamilies) {
    EXPECT_EQ(SocketAddressFromText("10.0.0.7").ss_family, AF_INET);
    EXPECT_EQ(SocketAddressFromText("fe80::1").ss_family, AF_INET6);
    // Text that is not an address gives AF_UNSPEC rather than an error, so callers must check the
    // family.
    EXPECT_EQ(SocketAddressFromText("not an address").ss_family, AF_UNSPEC);
}

} // namespace
