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

} // namespace bench
