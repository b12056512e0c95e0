// A TCP port on loopback that no one uses: bound once and let go again, for a program under
// test to listen on.
#pragma once

#include <cstdint>

namespace testsupport {

// Throws when no port can be bound.
std::uint16_t FreePort();

} // namespace testsupport
