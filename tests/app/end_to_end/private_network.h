#pragma once
// A network of the test's own: the session server's port is fixed, so the
// suites that host sessions move their process (and the players it starts)
// into a private network namespace with only a loopback adapter.
#include <string>

namespace testsupport {

// Enters the namespace once per process; empty on success, else why it is
// not possible here (the suite then skips).
std::string EnterPrivateNetwork();

// True when a TCP port of 127.0.0.1 can be bound right now.
bool LoopbackPortFree(unsigned short port);

}  // namespace testsupport
