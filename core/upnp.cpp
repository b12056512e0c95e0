#include "core/upnp.h"

#include "core/port_mapping_worker.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui_strings.h"
#include "net/adapter_addresses.h"
#include "xaml/dispatcher_queue.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <mutex>
#include <optional>

win32::ThreadOwned<std::shared_ptr<UPNP>> g_portMapping{"g_portMapping"};
std::vector<std::string> g_localAddresses;

namespace {

// UI thread: the worker, made at the first refresh and ended by StopPortMapping.
win32::ThreadOwned<std::unique_ptr<PortMappingWorker>> g_portMappingWorker{"g_portMappingWorker"};
// UI thread: the number of the last refresh or release. A mapping that arrives
// for an older one is no longer wanted.
win32::ThreadOwned<std::uint64_t> g_lastPortRequest{"g_lastPortRequest"};
// UI thread: the port of the mapping the worker is making for the last
// request, while it is on its way.
win32::ThreadOwned<std::optional<std::uint32_t>> g_portOnItsWay{"g_portOnItsWay"};

// A mapping the worker made, on its way to the UI thread.
struct ArrivedMapping {
    std::uint64_t request;
    std::shared_ptr<UPNP> mapping; // null when no usable local address was found
};

// Holds the mappings made and not yet taken by the UI thread, so that each
// always has an owner: the UI thread once it took it, else this box, which
// StopPortMapping empties.
struct ArrivalBox {
    std::mutex mutex;
    std::vector<ArrivedMapping> arrived;

    std::vector<ArrivedMapping> TakeAll() {
        std::lock_guard lock(mutex);
        return std::exchange(arrived, {});
    }
};
ArrivalBox g_arrivals;

PortMappingWorker& Worker() {
    if (!g_portMappingWorker.Get())
        g_portMappingWorker.Get() = std::make_unique<PortMappingWorker>();
    return *g_portMappingWorker.Get();
}

// UI thread: drops the mapping on the worker, where its destructor may wait
// for the router; on this thread when no worker runs (the shutdown ended it).
void DropOnWorker(std::shared_ptr<UPNP> mapping) {
    if (!mapping)
        return;
    if (!g_portMappingWorker.Get())
        return; // the mapping goes here, as it leaves scope
    Worker().Post([mapping = std::move(mapping)]() mutable { mapping.reset(); });
}

// UI thread: takes the mappings the worker made; the one of the last request
// becomes current, any other is dropped again.
void TakeArrivedMappings() {
    for (ArrivedMapping& arrival : g_arrivals.TakeAll()) {
        if (arrival.request == g_lastPortRequest.Get()) {
            g_portOnItsWay.Get().reset();
            DropOnWorker(std::exchange(g_portMapping.Get(), std::move(arrival.mapping)));
        } else {
            DropOnWorker(std::move(arrival.mapping));
        }
    }
}

// Worker thread: the mapping of the port to the first local address, or null
// when the computer has no usable address.
std::shared_ptr<UPNP> MakePortMapping(std::uint32_t port, const std::u16string& description) {
    if (g_localAddresses.empty())
        EnumerateLocalAddresses();
    if (g_localAddresses.empty())
        return nullptr;
    std::u16string address;
    Utf8ToWide(address, g_localAddresses.front().c_str());
    return std::make_shared<UPNP>(port, address.c_str(), description.c_str());
}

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

UPNP::UPNP(std::uint32_t mappedPort, const char16_t* address, const char16_t* mappingDescription)
    : port(mappedPort) {
    if (mappingDescription != nullptr)
        description = mappingDescription;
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
                  /*enabled=*/true, description.c_str(), &mapping);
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
    if (SettingNumber(SETTING_UPNPNAT) == 0) {
        ReleasePortMapping();
        return;
    }
    const auto port = static_cast<std::uint32_t>(TcpPortSetting());
    if (g_portOnItsWay.Get() ? *g_portOnItsWay.Get() == port
                             : g_portMapping.Get() && g_portMapping.Get()->port == port)
        return;
    ReleasePortMapping();
    const std::uint64_t request = g_lastPortRequest.Get();
    g_portOnItsWay.Get() = port;
    Worker().Post([request, port, description = std::u16string(UiString(kStringProductName)),
                   queue = xaml::DispatcherQueue::GetForCurrentThread()] {
        std::shared_ptr<UPNP> mapping = MakePortMapping(port, description);
        {
            std::lock_guard lock(g_arrivals.mutex);
            g_arrivals.arrived.push_back({request, std::move(mapping)});
        }
        queue->TryEnqueue(xaml::DispatcherQueueHandler([] { TakeArrivedMappings(); }));
    });
}

void ReleasePortMapping() {
    ++g_lastPortRequest.Get();
    g_portOnItsWay.Get().reset();
    DropOnWorker(std::exchange(g_portMapping.Get(), nullptr));
}

bool PortMappingPending() {
    return g_portOnItsWay.Get().has_value();
}

void StopPortMapping() {
    g_portMappingWorker.Get().reset();
    g_arrivals.TakeAll(); // the mappings made and never taken go here
    ++g_lastPortRequest.Get();
    g_portOnItsWay.Get().reset();
    g_portMapping.Get().reset();
}
