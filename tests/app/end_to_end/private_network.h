#pragma once
// A network of the test's own: the session server's port is fixed, so the
// suites that host sessions move their process (and the players it starts)
// into a private network namespace with only a loopback adapter.
#include <string>

namespace testsupport {

// Enters the namespace once per process; empty on success, else why it is
// not possible here (the suite then skips).
std::string EnterPrivateNetwork();

// A virtual cable inside the private network (10.66.0.1 and 10.66.0.2, /24),
// made once per process: WebRTC's candidate gathering leaves loopback out, so
// a companion and a media room need these two addresses. Empty when it
// stands, else why not.
std::string MakeVirtualCable();

// A second network beside the test's, joined to it by a virtual cable: this
// side is 10.77.0.1, the other 10.77.0.2 (both /24). Players started between
// EnterThere and BackHere (and the sockets made meanwhile) live there.
class NeighbourNetwork {
public:
    NeighbourNetwork();
    ~NeighbourNetwork();
    NeighbourNetwork(const NeighbourNetwork&) = delete;
    NeighbourNetwork& operator=(const NeighbourNetwork&) = delete;

    // Empty when the network stands, else why not.
    const std::string& Refusal() const { return refusal_; }
    void EnterThere();
    void BackHere();

private:
    int here_ = -1;
    int there_ = -1;
    int holder_ = -1;  // a process that keeps the other network alive
    std::string refusal_;
};

// True when a TCP port of 127.0.0.1 can be bound right now.
bool LoopbackPortFree(unsigned short port);

}  // namespace testsupport
