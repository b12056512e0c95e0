// The UPnP port mapping of the listening port, and the computer's local
// addresses that choose where the router forwards it.
#pragma once

#include "net/upnp_nat.h"

#include "win32/thread_owned.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One TCP port mapping on the router, held for as long as the object lives:
// the constructor asks the router for it, the destructor removes it. Every
// failure is silent: the object then simply maps nothing.
class UPNP {
  public:
    // Maps port (external and internal) to the local address (IPv4 or IPv6
    // text; empty maps nothing), with the description (may be null).
    UPNP(std::uint32_t port, const char16_t* address, const char16_t* description);
    ~UPNP();
    UPNP(const UPNP&) = delete;
    UPNP& operator=(const UPNP&) = delete;

    std::shared_ptr<net::IStaticPortMappingCollection> mappings;
    std::shared_ptr<net::IUPnPNAT> nat;
    std::shared_ptr<net::IStaticPortMapping> mapping;
    std::uint32_t port = 0;
    std::u16string description;
    // Which mappings the destructor removes: 0 TCP, 1 UDP, 2 both.
    std::uint32_t protocols = 0;
};

// The current mapping, or null. Dropping the last reference removes it from
// the router. UI thread only: the port-mapping worker makes and removes
// mappings, and hands each one it made to the UI thread, which keeps it here.
extern win32::ThreadOwned<std::shared_ptr<UPNP>> g_portMapping;

// The computer's usable local addresses as texts, sorted, without repeats.
// Filled and read on the port-mapping worker while one runs.
extern std::vector<std::string> g_localAddresses;

// Refills g_localAddresses: every unicast address of every adapter that is not
// a loopback adapter, except IPv4 link-local (text holding "169.254."), IPv6
// link-local (fe80 to febf) and Teredo (2001:0:) addresses.
void EnumerateLocalAddresses();

// Makes g_portMapping match the UPNPNAT and TCPPORT settings: none when UPnP
// is off; kept when it already maps the port (or a mapping of the port is on
// its way); otherwise a new mapping of the port to the first local address.
// UI thread. It returns at once: the settings are read here, the address
// lookup, the gateway search and the router calls run on the port-mapping
// worker, and the new mapping reaches g_portMapping through the calling
// thread's dispatcher queue, unless a later refresh or release wanted
// something else by then (the late mapping is then removed again).
void RefreshPortMapping();

// Lets go of the current mapping: g_portMapping becomes null at once and the
// worker removes the mapping from the router. A mapping still on its way is
// not kept when it arrives. UI thread.
void ReleasePortMapping();

// Whether the mapping of the last refresh is still on its way. UI thread.
bool PortMappingPending();

// For the shutdown: ends the port-mapping worker (the router call in progress
// finishes, queued work is dropped), then drops the mapping made but not yet
// handed over and g_portMapping, on the calling thread. A later refresh
// starts a new worker.
void StopPortMapping();
