/*
 * Wraps miniupnpc to offer gateway port mapping through COM-style objects. CreateUPnPNAT makes a
 * NAT object. get_StaticPortMappingCollection searches the network for an Internet gateway and,
 * when one answers, returns a collection that shares the found device. Add and Remove convert
 * their UTF-16 arguments to UTF-8. They send the add or delete command to the device's control URL
 * and turn the outcome into an HRESULT.
 */
#include "net/upnp_nat.h"

#include "win32/text.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>

#include <string>
#include <utility>

namespace net {

namespace {

constexpr HRESULT kSucceeded = 0;
constexpr HRESULT kFailed = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

// The device types a search asks for, the most capable first.
const char* const kGatewayDeviceTypes[] = {
    "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
    "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
    nullptr,
};

// miniupnpc's answer to UPNP_GetValidIGD: a recognised gateway, connected or not.
bool IsInternetGateway(int validity) {
    return validity == 1 || validity == 2;
}

// The protocol names a gateway accepts.
bool IsKnownProtocol(const std::string& protocol) {
    return protocol == "TCP" || protocol == "UDP";
}

std::string ToUtf8(const char16_t* text) {
    return text != nullptr ? win32::Utf16ToUtf8(text) : std::string();
}

} // namespace

// The control endpoint of a found gateway's WAN connection service.
struct GatewayDevice {
    GatewayDevice() = default;
    // Frees the URL strings that UPNP_GetValidIGD filled in. Copying is deleted so that they are
    // freed only once.
    ~GatewayDevice() { FreeUPNPUrls(&urls); }
    GatewayDevice(const GatewayDevice&) = delete;
    GatewayDevice& operator=(const GatewayDevice&) = delete;

    UPNPUrls urls{};
    IGDdatas data{};
};

namespace {

// Frees a device list from a search.
struct DeviceList {
    ~DeviceList() { freeUPNPDevlist(devices); }
    UPNPDev* devices = nullptr;
};

std::shared_ptr<const GatewayDevice> FindGateway() {
    int error = 0;
    DeviceList found;
    found.devices = upnpDiscoverDevices(kGatewayDeviceTypes, kGatewaySearchMilliseconds, nullptr,
                                        nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    if (found.devices == nullptr)
        return nullptr;
    // The gateway is allocated before the check so that UPNP_GetValidIGD can fill its URLs in
    // place. Returning nullptr below frees them through the destructor, and DeviceList frees the
    // search results on every path.
    auto gateway = std::make_shared<GatewayDevice>();
    char lanAddress[64] = {};
    const int validity = UPNP_GetValidIGD(found.devices, &gateway->urls, &gateway->data, lanAddress,
                                          sizeof lanAddress);
    if (!IsInternetGateway(validity) || gateway->urls.controlURL == nullptr ||
        gateway->urls.controlURL[0] == '\0')
        return nullptr;
    return gateway;
}

} // namespace

IStaticPortMapping::IStaticPortMapping(LONG externalPort, std::u16string protocol,
                                       LONG internalPort, std::u16string internalClient,
                                       bool enabled, std::u16string description)
    : externalPort_(externalPort), protocol_(std::move(protocol)), internalPort_(internalPort),
      internalClient_(std::move(internalClient)), enabled_(enabled),
      description_(std::move(description)) {}

IStaticPortMappingCollection::IStaticPortMappingCollection(
    std::shared_ptr<const GatewayDevice> gateway)
    : gateway_(std::move(gateway)) {}

HRESULT IStaticPortMappingCollection::Add(LONG externalPort, const char16_t* protocol,
                                          LONG internalPort, const char16_t* internalClient,
                                          bool enabled, const char16_t* description,
                                          std::shared_ptr<IStaticPortMapping>* mapping) {
    // The output is cleared first, so the caller sees null on every failure and also for a
    // disabled mapping.
    if (mapping != nullptr)
        mapping->reset();
    const std::string protocolText = ToUtf8(protocol);
    const std::string client = ToUtf8(internalClient);
    // The protocol must be exactly "TCP" or "UDP" after conversion, case included, and a null or
    // empty client is rejected.
    if (!IsKnownProtocol(protocolText) || client.empty())
        return kInvalidArgument;
    // A gateway has no notion of a disabled static mapping: one that is not
    // enabled is simply not forwarded.
    if (!enabled)
        return kSucceeded;
    // Ports become decimal text, e.g. 8080 becomes "8080". The remote host is passed as null and
    // the lease duration as "0".
    const std::string external = std::to_string(externalPort);
    const std::string internal = std::to_string(internalPort);
    const std::string descriptionText = ToUtf8(description);
    const int result =
        UPNP_AddPortMapping(gateway_->urls.controlURL, gateway_->data.first.servicetype,
                            external.c_str(), internal.c_str(), client.c_str(),
                            descriptionText.c_str(), protocolText.c_str(), nullptr, "0");
    if (result != UPNPCOMMAND_SUCCESS)
        return kFailed;
    if (mapping != nullptr)
        *mapping = std::make_shared<IStaticPortMapping>(
            externalPort, protocol, internalPort, internalClient, enabled,
            description != nullptr ? std::u16string(description) : std::u16string());
    return kSucceeded;
}

HRESULT IStaticPortMappingCollection::Remove(LONG externalPort, const char16_t* protocol) {
    const std::string protocolText = ToUtf8(protocol);
    if (!IsKnownProtocol(protocolText))
        return kInvalidArgument;
    const std::string external = std::to_string(externalPort);
    const int result =
        UPNP_DeletePortMapping(gateway_->urls.controlURL, gateway_->data.first.servicetype,
                               external.c_str(), protocolText.c_str(), nullptr);
    // Remove does not check the client or look the mapping up first; any result other than success
    // becomes E_FAIL.
    return result == UPNPCOMMAND_SUCCESS ? kSucceeded : kFailed;
}

HRESULT IUPnPNAT::get_StaticPortMappingCollection(
    std::shared_ptr<IStaticPortMappingCollection>* collection) {
    if (collection == nullptr)
        return kInvalidArgument;
    collection->reset();
    // Each call runs a new network search and waits for it, so separate collections may each hold
    // a different found device.
    auto gateway = FindGateway();
    if (gateway == nullptr)
        return kFailed;
    *collection = std::make_shared<IStaticPortMappingCollection>(std::move(gateway));
    return kSucceeded;
}

HRESULT CreateUPnPNAT(std::shared_ptr<IUPnPNAT>* nat) {
    if (nat == nullptr)
        return kInvalidArgument;
    *nat = std::make_shared<IUPnPNAT>();
    return kSucceeded;
}

} // namespace net
