// Moves the calling (single-threaded) process into a user and network
// namespace of its own, with only a loopback interface that carries multicast,
// so SSDP and UPnP traffic of a test never leaves the process's own network.
#pragma once

#include <string>

namespace testing_net {

// Returns an empty text on success, otherwise what failed.
std::string EnterPrivateNetwork();

// Runs body in a private network and ends the process: exit code 0 when body
// returned and no test assertion failed, 1 otherwise. For use inside
// EXPECT_EXIT, which runs it in a child process.
[[noreturn]] void RunInPrivateNetwork(void (*body)());

} // namespace testing_net
