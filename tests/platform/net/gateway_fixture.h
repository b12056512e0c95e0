// A small Internet gateway device on loopback for UPnP tests: it answers SSDP
// searches on the multicast group and serves its device description and the
// AddPortMapping / DeletePortMapping / GetStatusInfo / GetExternalIPAddress
// actions over HTTP, keeping the port mappings it was given.
//
// Start it only inside a private network (private_network.h): it binds the
// SSDP port 1900.
#pragma once

#include "support/loopback_http_server.h"

#include <netinet/in.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_net {

struct PortMapping {
    std::string externalPort;
    std::string protocol;
    std::string internalPort;
    std::string internalClient;
    std::string enabled;
    std::string description;
    std::string leaseDuration;
};

class GatewayFixture {
  public:
    // Starts answering; started() tells whether both sockets are open.
    GatewayFixture();
    ~GatewayFixture();
    GatewayFixture(const GatewayFixture&) = delete;
    GatewayFixture& operator=(const GatewayFixture&) = delete;

    bool started() const { return started_; }
    // The mappings in place, keyed by "<protocol> <external port>".
    std::map<std::string, PortMapping> Mappings() const;
    // How many SSDP searches and HTTP requests arrived so far.
    int SearchCount() const { return searches_; }
    int RequestCount() const { return requests_; }
    // The SOAP actions received, in order.
    std::vector<std::string> Actions() const;
    // A slow gateway: from HoldSearchAnswers on, searches are counted but not
    // answered until AnswerHeldSearches answers those that arrived and lets the
    // later ones be answered at once again.
    void HoldSearchAnswers();
    void AnswerHeldSearches();

  private:
    void AnswerSearches();
    void Answer(const sockaddr_in& sender, const std::string& target);
    testsupport::HttpResponse HandleRequest(const testsupport::HttpRequest& request);
    std::string HandleAction(const std::string& action, const std::string& body, int& status);

    int ssdpSocket_ = -1;
    int httpPort_ = 0;
    bool started_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> searches_{0};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::map<std::string, PortMapping> mappings_;
    std::vector<std::string> actions_;
    bool holdingSearches_ = false;
    std::vector<std::pair<sockaddr_in, std::string>> heldSearches_;
    std::thread ssdpThread_;
    std::unique_ptr<testsupport::LoopbackHttpServer> http_;
};

} // namespace testing_net
