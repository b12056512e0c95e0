// The computer's network adapters and their unicast addresses.
#pragma once

#include "win32/types.h"

#include <sys/socket.h>

#include <optional>
#include <string>
#include <vector>

namespace net {

// Interface types, as the adapter list reports them.
inline constexpr win32::DWORD IF_TYPE_OTHER = 1;
inline constexpr win32::DWORD IF_TYPE_ETHERNET_CSMACD = 6;
inline constexpr win32::DWORD IF_TYPE_PPP = 23;
inline constexpr win32::DWORD IF_TYPE_SOFTWARE_LOOPBACK = 24;
inline constexpr win32::DWORD IF_TYPE_TUNNEL = 131;

// One adapter: its name, interface type and unicast addresses (IPv4 and IPv6,
// in the order the system lists them).
struct AdapterAddresses {
    std::string AdapterName;
    win32::DWORD IfType = IF_TYPE_OTHER;
    std::vector<sockaddr_storage> UnicastAddresses;
};

// Fills adapters with every adapter that has at least one IPv4 or IPv6 unicast
// address (no anycast, multicast or DNS-server entries), in the system's order.
// Returns false (and an empty list) when the system cannot list them.
bool GetAdaptersAddresses(std::vector<AdapterAddresses>& adapters);

// Replaces the system's adapter list with a given one for the calls that follow
// (tests); nullopt returns to the system's list.
void SetAdaptersAddressesForTesting(std::optional<std::vector<AdapterAddresses>> adapters);

// Builds a socket address from an IPv4 or IPv6 text (for tests and callers that
// hold texts); AF_UNSPEC when the text is neither.
sockaddr_storage SocketAddressFromText(const std::string& text);

} // namespace net
