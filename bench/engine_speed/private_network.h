// Keeps the benchmark's traffic on a loopback of its own: the process moves into a private
// network namespace (a new user namespace lets an ordinary user do so) with only `lo`, up.
#pragma once

#include <string>

namespace bench {

// Moves the calling process into a fresh network namespace with loopback up, or stays where it
// is when that already has loopback alone (as under `unshare -rn`), bringing `lo` up. Must run
// before the process starts a thread. False, with the reason in `why`, when neither works:
// nothing may then be sent.
bool EnterPrivateNetwork(std::string& why);

// A second address of the private loopback, 10.77.0.1 in host order (the bench's seeders
// listen there): transmission takes no peer on 127.0.0.0/8 from a tracker.
constexpr unsigned kSeederAddress = 0x0A4D0001;
constexpr char kSeederAddressText[] = "10.77.0.1";

// Gives `lo` the seeders' address as well. False, with the reason in `why`, when it cannot.
bool AddSeederAddress(std::string& why);

} // namespace bench
