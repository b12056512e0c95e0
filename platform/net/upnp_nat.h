// UPnP NAT static port mappings on the local network's Internet gateway device.
//
// The objects play the parts of the Windows UPnP NAT interfaces: a UPnP NAT
// object hands out the gateway's static port-mapping collection, found by SSDP
// discovery, and the collection adds and removes TCP or UDP port mappings with
// the gateway's AddPortMapping and DeletePortMapping actions. Objects are shared
// by reference (std::shared_ptr); the last reference frees one.
//
// Every call is synchronous and may block while the gateway is searched for or
// answers (discovery waits a few seconds at most). Results are HRESULTs: 0 on
// success, a failure value otherwise.
#pragma once

#include "win32/types.h"

#include <memory>
#include <string>

namespace net {

using win32::HRESULT;
using win32::LONG;

// One mapping as it was requested from the gateway.
class IStaticPortMapping {
  public:
    IStaticPortMapping(LONG externalPort, std::u16string protocol, LONG internalPort,
                       std::u16string internalClient, bool enabled, std::u16string description);

    LONG ExternalPort() const { return externalPort_; }
    const std::u16string& Protocol() const { return protocol_; }
    LONG InternalPort() const { return internalPort_; }
    const std::u16string& InternalClient() const { return internalClient_; }
    bool Enabled() const { return enabled_; }
    const std::u16string& Description() const { return description_; }

  private:
    LONG externalPort_;
    std::u16string protocol_;
    LONG internalPort_;
    std::u16string internalClient_;
    bool enabled_;
    std::u16string description_;
};

struct GatewayDevice;

// The static port mappings of one gateway.
class IStaticPortMappingCollection {
  public:
    explicit IStaticPortMappingCollection(std::shared_ptr<const GatewayDevice> gateway);

    // Asks the gateway to forward externalPort of the protocol ("TCP" or "UDP") to
    // internalClient:internalPort, permanently. mapping (may be null) receives the
    // mapping as requested when the gateway accepted it, null otherwise.
    HRESULT Add(LONG externalPort, const char16_t* protocol, LONG internalPort,
                const char16_t* internalClient, bool enabled, const char16_t* description,
                std::shared_ptr<IStaticPortMapping>* mapping);
    // Asks the gateway to delete the mapping of externalPort and the protocol.
    HRESULT Remove(LONG externalPort, const char16_t* protocol);

  private:
    std::shared_ptr<const GatewayDevice> gateway_;
};

// The UPnP NAT object.
class IUPnPNAT {
  public:
    // Searches the local network for an Internet gateway device. On success
    // collection receives its mapping collection; with no usable gateway it
    // receives null and the result is a failure.
    HRESULT
    get_StaticPortMappingCollection(std::shared_ptr<IStaticPortMappingCollection>* collection);
};

// Creates a UPnP NAT object (the stand-in for activating the UPnPNAT class).
// Creating it sends nothing; only asking for the collection searches.
HRESULT CreateUPnPNAT(std::shared_ptr<IUPnPNAT>* nat);

// How long a search waits for gateways to answer, in milliseconds.
inline constexpr int kGatewaySearchMilliseconds = 2000;

} // namespace net
