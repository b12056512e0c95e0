/*
 * Plays a UPnP internet gateway on the loopback interface for tests. The constructor joins the
 * SSDP multicast group on port 1900 and starts a loopback HTTP server. A thread then answers
 * M-SEARCH requests with a LOCATION that points at that server, which serves the device
 * description and handles the WANIPConnection SOAP actions. Port mappings, action names and held
 * searches are kept under one mutex shared by the search thread, the request handler and the
 * test's readers. HoldSearchAnswers and AnswerHeldSearches let a test queue search answers and
 * release them when it chooses.
 */
#include "gateway_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_net {

namespace {

constexpr char kIpConnection[] = "urn:schemas-upnp-org:service:WANIPConnection:1";
constexpr char kGatewayType[] = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
// The poll timeout bounds how long the search loop takes to notice stopping_ once the destructor
// sets it.
constexpr int kPollMilliseconds = 50;

// The gateway nests a WANDevice and a WANConnectionDevice. The IP connection service's control URL
// /ctl/IPConn is the path HandleRequest sends to HandleAction.
std::string DeviceDescription() {
    return std::string(R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
<specVersion><major>1</major><minor>0</minor></specVersion>
<device>
<deviceType>)") +
           kGatewayType + R"(</deviceType>
<friendlyName>Loopback test gateway</friendlyName>
<UDN>uuid:5a1e0000-0000-4000-8000-000000000001</UDN>
<deviceList><device>
<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
<UDN>uuid:5a1e0000-0000-4000-8000-000000000002</UDN>
<serviceList><service>
<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId>
<controlURL>/ctl/CmnIfCfg</controlURL><eventSubURL>/evt/CmnIfCfg</eventSubURL>
<SCPDURL>/WANCfg.xml</SCPDURL>
</service></serviceList>
<deviceList><device>
<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<UDN>uuid:5a1e0000-0000-4000-8000-000000000003</UDN>
<serviceList><service>
<serviceType>)" +
           kIpConnection + R"(</serviceType>
<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
<controlURL>/ctl/IPConn</controlURL><eventSubURL>/evt/IPConn</eventSubURL>
<SCPDURL>/WANIPCn.xml</SCPDURL>
</service></serviceList>
</device></deviceList>
</device></deviceList>
</device>
</root>
)";
}

// The text of the first <name>...</name> element of a SOAP body.
std::string Element(const std::string& body, const std::string& name) {
    // Only the first occurrence counts, and a missing opening or closing tag gives an empty
    // string. For example, "<NewProtocol>TCP</NewProtocol>" with the name NewProtocol gives "TCP".
    const std::string open = "<" + name + ">";
    const auto start = body.find(open);
    if (start == std::string::npos)
        return {};
    const auto end = body.find("</" + name + ">", start);
    return end == std::string::npos ? std::string()
                                    : body.substr(start + open.size(), end - start - open.size());
}

// The response element is the action name plus "Response", in the IP connection service's
// namespace; for example, AddPortMapping answers with AddPortMappingResponse.
std::string SoapResponse(const std::string& action, const std::string& content) {
    return std::string(R"(<?xml version="1.0"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:)") +
           action + "Response xmlns:u=\"" + kIpConnection + "\">" + content + "</u:" + action +
           "Response></s:Body></s:Envelope>";
}

// The UPnP error code and description sit in the fault's detail. HandleAction sets the HTTP status
// to 500 alongside each fault.
std::string SoapFault(int code, const std::string& description) {
    return R"(<?xml version="1.0"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail><UPnPError xmlns="urn:schemas-upnp-org:control-1-0"><errorCode>)" +
           std::to_string(code) + "</errorCode><errorDescription>" + description +
           "</errorDescription></UPnPError></detail></s:Fault></s:Body></s:Envelope>";
}

// Returns true only if data arrives within the poll time. A timeout or a poll error returns false,
// so the loop goes back and re-checks stopping_.
bool WaitReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, kPollMilliseconds) > 0 && (entry.revents & POLLIN) != 0;
}

} // namespace

// Any failed setup step returns early. started_ is set only after every step succeeds, so an early
// return leaves no search thread running.
GatewayFixture::GatewayFixture() {
    ssdpSocket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (ssdpSocket_ < 0)
        return;
    const int yes = 1;
    // SO_REUSEADDR lets this socket bind port 1900 even while another socket on the host is bound
    // to it.
    setsockopt(ssdpSocket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);

    sockaddr_in ssdp{};
    ssdp.sin_family = AF_INET;
    ssdp.sin_port = htons(1900);
    ssdp.sin_addr.s_addr = htonl(INADDR_ANY);
    ip_mreq group{};
    // The group is joined on the loopback interface, so searches multicast over loopback reach
    // this socket.
    group.imr_multiaddr.s_addr = inet_addr("239.255.255.250");
    group.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(ssdpSocket_, reinterpret_cast<sockaddr*>(&ssdp), sizeof ssdp) != 0 ||
        setsockopt(ssdpSocket_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0)
        return;

    // If the server constructor throws runtime_error, the gateway stays unstarted instead of
    // propagating the error.
    try {
        http_ = std::make_unique<testsupport::LoopbackHttpServer>(
            [this](const testsupport::HttpRequest& request) { return HandleRequest(request); });
    } catch (const std::runtime_error&) {
        return;
    }
    // httpPort_ is read before the thread starts, because Answer writes it into every LOCATION
    // header.
    httpPort_ = http_->Port();
    started_ = true;
    ssdpThread_ = std::thread([this] { AnswerSearches(); });
}

// stopping_ is set first, so the loop ends within one poll period. The thread is joined before the
// server is reset and the socket closed, so it never uses them after they are gone.
GatewayFixture::~GatewayFixture() {
    stopping_ = true;
    if (ssdpThread_.joinable())
        ssdpThread_.join();
    http_.reset();
    if (ssdpSocket_ >= 0)
        close(ssdpSocket_);
}

// Returns a copy taken under the lock, so the caller can read it while the handler keeps writing.
std::map<std::string, PortMapping> GatewayFixture::Mappings() const {
    std::lock_guard lock(mutex_);
    return mappings_;
}

std::vector<std::string> GatewayFixture::Actions() const {
    std::lock_guard lock(mutex_);
    return actions_;
}

void GatewayFixture::HoldSearchAnswers() {
    std::lock_guard lock(mutex_);
    holdingSearches_ = true;
}

// The flag is cleared and the queue swapped out in one locked section, and the answers are sent
// outside it. Searches that arrive afterwards are answered directly.
void GatewayFixture::AnswerHeldSearches() {
    std::vector<std::pair<sockaddr_in, std::string>> held;
    {
        std::lock_guard lock(mutex_);
        holdingSearches_ = false;
        held.swap(heldSearches_);
    }
    for (const auto& [sender, target] : held)
        Answer(sender, target);
}

void GatewayFixture::Answer(const sockaddr_in& sender, const std::string& target) {
    // The ST and USN headers echo the search target, and LOCATION points at the loopback server's
    // description path.
    const std::string answer = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: " + target +
                               "\r\nUSN: uuid:5a1e0000-0000-4000-8000-000000000001::" + target +
                               "\r\nEXT:\r\nSERVER: Linux UPnP/1.1 loopback-gateway/1\r\n"
                               "LOCATION: http://127.0.0.1:" +
                               std::to_string(httpPort_) + "/rootDesc.xml\r\n\r\n";
    sendto(ssdpSocket_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&sender),
           sizeof sender);
}

// Failed reads and messages that do not start with M-SEARCH are skipped. searches_ counts every
// M-SEARCH, even one for another target, but only the gateway type, ssdp:all and upnp:rootdevice
// get an answer.
void GatewayFixture::AnswerSearches() {
    while (!stopping_) {
        if (!WaitReadable(ssdpSocket_))
            continue;
        char buffer[2048];
        sockaddr_in sender{};
        socklen_t senderLength = sizeof sender;
        // At most 2047 bytes are read, so a longer datagram is cut short.
        const ssize_t size = recvfrom(ssdpSocket_, buffer, sizeof buffer - 1, 0,
                                      reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (size <= 0)
            continue;
        const std::string message(buffer, static_cast<std::size_t>(size));
        if (message.rfind("M-SEARCH", 0) != 0)
            continue;
        ++searches_;
        const std::string target = testsupport::HttpHeaderValue(message, "st");
        if (target != kGatewayType && target != "ssdp:all" && target != "upnp:rootdevice")
            continue;
        {
            std::lock_guard lock(mutex_);
            // The flag test and the queueing share one locked section, so no search can be queued
            // after AnswerHeldSearches has taken the queue and cleared the flag.
            if (holdingSearches_) {
                heldSearches_.emplace_back(sender, target);
                continue;
            }
        }
        Answer(sender, target);
    }
}

// requests_ counts every request, including ones that end in 404.
testsupport::HttpResponse GatewayFixture::HandleRequest(const testsupport::HttpRequest& request) {
    ++requests_;
    int status = 200;
    std::string content;
    std::string contentType = "text/xml; charset=\"utf-8\"";
    if (request.headers.rfind("GET /rootDesc.xml", 0) == 0) {
        content = DeviceDescription();
    } else if (request.headers.rfind("POST /ctl/IPConn", 0) == 0) {
        // The action is the text after the first '#' in the SOAPAction header. A header without
        // '#' gives an empty action, which HandleAction answers with fault 401.
        std::string action = testsupport::HttpHeaderValue(request.headers, "soapaction");
        const auto hash = action.find('#');
        action = hash == std::string::npos ? std::string() : action.substr(hash + 1);
        content = HandleAction(action, request.body, status);
    } else {
        status = 404;
        content = "not found";
        contentType = "text/plain";
    }
    return {status, contentType, content};
}

std::string GatewayFixture::HandleAction(const std::string& action, const std::string& body,
                                         int& status) {
    // The whole action runs under the mutex. Every action name is recorded first, even unknown or
    // failing ones.
    std::lock_guard lock(mutex_);
    actions_.push_back(action);
    if (action == "GetStatusInfo")
        return SoapResponse(action, "<NewConnectionStatus>Connected</NewConnectionStatus>"
                                    "<NewLastConnectionError>ERROR_NONE</NewLastConnectionError>"
                                    "<NewUptime>1000</NewUptime>");
    if (action == "GetExternalIPAddress")
        return SoapResponse(action, "<NewExternalIPAddress>81.2.69.160</NewExternalIPAddress>");
    if (action == "AddPortMapping") {
        // The fields are read by element name, and an element missing from the body becomes an
        // empty field.
        PortMapping mapping{
            Element(body, "NewExternalPort"), Element(body, "NewProtocol"),
            Element(body, "NewInternalPort"), Element(body, "NewInternalClient"),
            Element(body, "NewEnabled"),      Element(body, "NewPortMappingDescription"),
            Element(body, "NewLeaseDuration")};
        // atoi gives 0 for missing or non-numeric text, so such ports fail just as out-of-range
        // ones do. For example, "70000" gives fault 402 and "8080" is accepted. An empty internal
        // client is refused too.
        const int port = std::atoi(mapping.externalPort.c_str());
        if (port <= 0 || port > 65535 || mapping.internalClient.empty()) {
            status = 500;
            return SoapFault(402, "Invalid Args");
        }
        // The key is protocol, space, external port, such as "TCP 8080". A second mapping with the
        // same key replaces the first.
        mappings_[mapping.protocol + " " + mapping.externalPort] = mapping;
        return SoapResponse(action, "");
    }
    if (action == "DeletePortMapping") {
        // The key is built the same way as in AddPortMapping, so deleting a mapping that was never
        // added, or was already deleted, gives fault 714.
        const std::string key =
            Element(body, "NewProtocol") + " " + Element(body, "NewExternalPort");
        if (mappings_.erase(key) == 0) {
            status = 500;
            return SoapFault(714, "NoSuchEntryInArray");
        }
        return SoapResponse(action, "");
    }
    // Any other action, including an empty one, gets fault 401.
    status = 500;
    return SoapFault(401, "Invalid Action");
}

} // namespace testing_net
