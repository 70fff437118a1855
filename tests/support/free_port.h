#pragma once
// Loopback ports for the servers and players a test starts.
#include <cstdint>

namespace testsupport {

// A loopback port that was free a moment ago, below the ports the kernel
// gives outgoing connections.
uint16_t PickFreeLoopbackPort();

}  // namespace testsupport
