/*
 * Lists network adapters from getifaddrs in two passes over the same list. The first pass reads
 * each interface's hardware type from its link-layer entries. The second pass groups the IPv4 and
 * IPv6 entries into one adapter per interface name, in first-seen order. When a test list is set,
 * it replaces the system query entirely and is copied out under its mutex.
 */
#include "net/adapter_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace net {

namespace {

std::mutex g_testAdaptersMutex;
std::optional<std::vector<AdapterAddresses>> g_testAdapters;

struct InterfaceListDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// Maps Linux ARP hardware types onto the interface-type constants. Several tunnel kinds fold into
// IF_TYPE_TUNNEL, and anything unrecognised becomes IF_TYPE_OTHER.
win32::DWORD InterfaceTypeFromHardware(unsigned short hardwareType) {
    switch (hardwareType) {
    case ARPHRD_LOOPBACK:
        return IF_TYPE_SOFTWARE_LOOPBACK;
    case ARPHRD_ETHER:
        return IF_TYPE_ETHERNET_CSMACD;
    case ARPHRD_PPP:
        return IF_TYPE_PPP;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_NONE:
        return IF_TYPE_TUNNEL;
    default:
        return IF_TYPE_OTHER;
    }
}

bool IsIpAddress(const sockaddr* address) {
    return address != nullptr && (address->sa_family == AF_INET || address->sa_family == AF_INET6);
}

sockaddr_storage CopyAddress(const sockaddr* address) {
    sockaddr_storage copy{};
    // Only IP addresses reach here, so the copy size is that of sockaddr_in for AF_INET and of
    // sockaddr_in6 otherwise; the rest of the storage stays zeroed.
    const std::size_t size =
        address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    std::memcpy(&copy, address, size);
    return copy;
}

} // namespace

bool GetAdaptersAddresses(std::vector<AdapterAddresses>& adapters) {
    adapters.clear();
    {
        std::lock_guard lock(g_testAdaptersMutex);
        if (g_testAdapters) {
            adapters = *g_testAdapters;
            return true;
        }
    }
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0)
        return false;
    // From here on the unique_ptr owns the list, so it is freed on every return path below.
    std::unique_ptr<ifaddrs, InterfaceListDeleter> list(raw);

    // The link-layer entries give each interface's hardware type.
    std::map<std::string, win32::DWORD> types;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            types[entry->ifa_name] = InterfaceTypeFromHardware(link->sll_hatype);
        }
    }
    std::map<std::string, std::size_t> indexByName;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        if (!IsIpAddress(entry->ifa_addr))
            continue;
        const std::string name = entry->ifa_name;
        // The map remembers each name's index in adapters, so a second address on eth0 finds the
        // existing entry and is only appended to it.
        auto [position, added] = indexByName.try_emplace(name, adapters.size());
        if (added) {
            AdapterAddresses adapter;
            adapter.AdapterName = name;
            const auto type = types.find(name);
            adapter.IfType = type != types.end() ? type->second : IF_TYPE_OTHER;
            // The loopback flag overrides the hardware type, which also covers an interface that
            // had no link-layer entry.
            if ((entry->ifa_flags & IFF_LOOPBACK) != 0)
                adapter.IfType = IF_TYPE_SOFTWARE_LOOPBACK;
            adapters.push_back(std::move(adapter));
        }
        adapters[position->second].UnicastAddresses.push_back(CopyAddress(entry->ifa_addr));
    }
    return true;
}

void SetAdaptersAddressesForTesting(std::optional<std::vector<AdapterAddresses>> adapters) {
    std::lock_guard lock(g_testAdaptersMutex);
    g_testAdapters = std::move(adapters);
}

sockaddr_storage SocketAddressFromText(const std::string& text) {
    sockaddr_storage storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1)
        v4->sin_family = AF_INET;
    else if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1)
        v6->sin6_family = AF_INET6;
    else
        storage.ss_family = AF_UNSPEC;
    return storage;
}

} // namespace net
