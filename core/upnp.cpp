#include "core/upnp.h"

#include "core/settings.h"
#include "core/text.h"
#include "core/ui_strings.h"
#include "net/adapter_addresses.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>

std::shared_ptr<UPNP> g_portMapping;
std::vector<std::string> g_localAddresses;

namespace {

constexpr char16_t kTcp[] = u"TCP";
constexpr char16_t kUdp[] = u"UDP";

bool IsHexDigitOfLinkLocal(char c) {
    return c == '8' || c == '9' || c == 'a' || c == 'b';
}

// The text of a usable address, or "" for one that is skipped.
std::string UsableAddressText(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        char text[22] = {};
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) == nullptr)
            return {};
        const std::string result = text;
        return result.find("169.254.") == std::string::npos ? result : std::string();
    }
    if (address.ss_family == AF_INET6) {
        char text[65] = {};
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) == nullptr)
            return {};
        const std::string result = text;
        const bool linkLocal = result.size() > 2 && result.compare(0, 2, "fe") == 0 &&
                               IsHexDigitOfLinkLocal(result[2]);
        const bool teredo = result.compare(0, 7, "2001:0:") == 0;
        return linkLocal || teredo ? std::string() : result;
    }
    return {};
}

} // namespace

UPNP::UPNP(std::uint32_t port, const char16_t* address, const char16_t* description) : port(port) {
    if (description != nullptr)
        this->description = description;
    if (address == nullptr || address[0] == u'\0')
        return;
    if (net::CreateUPnPNAT(&nat) != 0 || !nat)
        return;
    if (nat->get_StaticPortMappingCollection(&mappings) != 0 || !mappings) {
        nat.reset();
        mappings.reset();
        return;
    }
    mappings->Add(static_cast<net::LONG>(port), kTcp, static_cast<net::LONG>(port), address,
                  /*enabled=*/true, this->description.c_str(), &mapping);
    protocols = 0;
}

UPNP::~UPNP() {
    if (mappings) {
        if (protocols == 1 || protocols == 2)
            mappings->Remove(static_cast<net::LONG>(port), kUdp);
        if (protocols == 0 || protocols == 2)
            mappings->Remove(static_cast<net::LONG>(port), kTcp);
    }
}

void EnumerateLocalAddresses() {
    g_localAddresses.clear();
    std::vector<net::AdapterAddresses> adapters;
    if (!net::GetAdaptersAddresses(adapters))
        return;
    for (const auto& adapter : adapters) {
        if (adapter.IfType == net::IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (const auto& address : adapter.UnicastAddresses) {
            std::string text = UsableAddressText(address);
            if (!text.empty())
                g_localAddresses.push_back(std::move(text));
        }
    }
    std::sort(g_localAddresses.begin(), g_localAddresses.end());
    g_localAddresses.erase(std::unique(g_localAddresses.begin(), g_localAddresses.end()),
                           g_localAddresses.end());
}

void RefreshPortMapping() {
    if (SettingNumber(SETTING_UPNPNAT, DEFAULT_UPNPNAT) == 0) {
        g_portMapping.reset();
        return;
    }
    const auto port = static_cast<std::uint32_t>(TcpPortSetting());
    if (g_portMapping && g_portMapping->port == port)
        return;
    g_portMapping.reset();
    if (g_localAddresses.empty())
        EnumerateLocalAddresses();
    if (g_localAddresses.empty())
        return;
    std::u16string address;
    Utf8ToWide(address, g_localAddresses.front().c_str());
    g_portMapping = std::make_shared<UPNP>(port, address.c_str(), UiString(kStringProductName));
}
