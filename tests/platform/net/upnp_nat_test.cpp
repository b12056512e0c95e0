/*
 * Checks the UPnP NAT client against GatewayFixture. Each body runs in a child process inside a
 * private network of its own, so the fixture can bind the SSDP port. FindCollection does the
 * search and hands back the mapping collection. The bodies then compare what the client reports
 * with what the gateway recorded, and use the gateway's counters to show when the client sent
 * nothing.
 */
#include "net/upnp_nat.h"

#include "gateway_fixture.h"
#include "private_network.h"

#include <gtest/gtest.h>

namespace {

using namespace net;
using testing_net::GatewayFixture;
using testing_net::RunInPrivateNetwork;

// EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions that return
// void.
std::shared_ptr<IStaticPortMappingCollection> FindCollection() {
    std::shared_ptr<IUPnPNAT> nat;
    EXPECT_EQ(CreateUPnPNAT(&nat), 0);
    std::shared_ptr<IStaticPortMappingCollection> collection;
    EXPECT_EQ(nat->get_StaticPortMappingCollection(&collection), 0);
    return collection;
}

// The bodies below run in a private network of their own (see the tests).

void AddAndRemoveAMapping() {
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    auto collection = FindCollection();
    ASSERT_NE(collection, nullptr);
    // Finding the collection needs at least one SSDP search to reach the fixture.
    EXPECT_GE(gateway.SearchCount(), 1);

    std::shared_ptr<IStaticPortMapping> mapping;
    EXPECT_EQ(collection->Add(7008, u"TCP", 7008, u"10.0.0.7", true, u"Harrowmere", &mapping), 0);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->ExternalPort(), 7008);
    EXPECT_EQ(mapping->InternalClient(), u"10.0.0.7");

    const auto mappings = gateway.Mappings();
    ASSERT_EQ(mappings.count("TCP 7008"), 1u);
    const auto& added = mappings.at("TCP 7008");
    EXPECT_EQ(added.internalPort, "7008");
    EXPECT_EQ(added.internalClient, "10.0.0.7");
    EXPECT_EQ(added.description, "Harrowmere");
    // true for enabled arrives as "1", and the fixture stores no lease as "0".
    EXPECT_EQ(added.enabled, "1");
    EXPECT_EQ(added.leaseDuration, "0");

    EXPECT_EQ(collection->Remove(7008, u"TCP"), 0);
    EXPECT_TRUE(gateway.Mappings().empty());
    // Removing what is not there is reported and changes nothing.
    EXPECT_NE(collection->Remove(7008, u"TCP"), 0);
}

void RefuseInvalidRequests() {
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    auto collection = FindCollection();
    ASSERT_NE(collection, nullptr);
    const int requestsBefore = gateway.RequestCount();

    std::shared_ptr<IStaticPortMapping> mapping;
    // Unknown protocol and empty client: nothing is sent.
    EXPECT_NE(collection->Add(7008, u"SCTP", 7008, u"10.0.0.7", true, u"x", &mapping), 0);
    EXPECT_NE(collection->Add(7008, u"TCP", 7008, u"", true, u"x", &mapping), 0);
    // An unchanged request count shows both invalid calls were refused before any HTTP request
    // went out.
    EXPECT_EQ(gateway.RequestCount(), requestsBefore);
    // A port the gateway refuses maps nothing.
    EXPECT_NE(collection->Add(0, u"TCP", 0, u"10.0.0.7", true, nullptr, &mapping), 0);
    // The failed calls above never set mapping, so this checks that none of the three produced
    // one.
    EXPECT_EQ(mapping, nullptr);
    EXPECT_TRUE(gateway.Mappings().empty());
}

// No fixture runs here, so the search in this private network gets no answer.
void SearchWithoutGateway() {
    std::shared_ptr<IUPnPNAT> nat;
    ASSERT_EQ(CreateUPnPNAT(&nat), 0);
    std::shared_ptr<IStaticPortMappingCollection> collection;
    EXPECT_NE(nat->get_StaticPortMappingCollection(&collection), 0);
    EXPECT_EQ(collection, nullptr);
}

void CreateWithoutSending() {
    GatewayFixture gateway;
    ASSERT_TRUE(gateway.started());
    std::shared_ptr<IUPnPNAT> nat;
    ASSERT_EQ(CreateUPnPNAT(&nat), 0);
    nat.reset();
    // Zero searches after creating the object, against at least one after FindCollection in the
    // first body, place the search in the collection lookup and not in CreateUPnPNAT.
    EXPECT_EQ(gateway.SearchCount(), 0);
    EXPECT_EQ(gateway.RequestCount(), 0);
}

class UpnpNatTest : public ::testing::Test {
  protected:
    // The threadsafe style starts a fresh copy of the binary for each death test. The child is
    // then single-threaded when it calls unshare with CLONE_NEWUSER, which the kernel refuses in a
    // multithreaded process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(UpnpNatTest, MappingIsAddedAndRemovedOnTheGateway) {
    // The empty pattern means only the exit code is checked; 0 means the body returned with no
    // failed assertion.
    EXPECT_EXIT(RunInPrivateNetwork(AddAndRemoveAMapping), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpNatTest, RefusedAndInvalidRequestsFail) {
    EXPECT_EXIT(RunInPrivateNetwork(RefuseInvalidRequests), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpNatTest, WithoutGatewayThereIsNoCollection) {
    EXPECT_EXIT(RunInPrivateNetwork(SearchWithoutGateway), ::testing::ExitedWithCode(0), "");
}

TEST_F(UpnpNatTest, CreatingTheObjectSendsNothing) {
    EXPECT_EXIT(RunInPrivateNetwork(CreateWithoutSending), ::testing::ExitedWithCode(0), "");
}

} // namespace
