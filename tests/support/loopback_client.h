#pragma once
// The client's side of the loopback channels, for tests and benchmarks that
// talk to the player, the automation server or a fake peer as a tool would.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"

// Connects to 127.0.0.1:port; false with a sentence.
bool ConnectToLoopback(uint16_t port, TcpSocket& client, std::string& error);

// Waits until one of the sockets is readable, the wake pipe was signalled or
// `timeoutMs` passed (-1 waits without end). `readable[i]` tells about
// sockets[i]; the result is true when the wake pipe fired.
bool WaitForReadableSockets(const std::vector<const TcpSocket*>& sockets, SocketWakePipe& wake, int timeoutMs,
                            std::vector<bool>& readable);

// The lines the peer sent until `count` arrived, the peer closed or `rounds`
// waits of 20 ms passed without them.
std::vector<std::string> ReadLoopbackLines(const TcpSocket& socket, std::size_t count, int rounds);

// A script that connects and sends step-frame lines as fast as the port takes
// them, reading nothing, and connects again whenever the server lets it go.
// It stops by itself after its line budget, or when it goes.
class LineFlooder {
public:
    explicit LineFlooder(uint16_t port);
    ~LineFlooder();
    LineFlooder(const LineFlooder&) = delete;
    LineFlooder& operator=(const LineFlooder&) = delete;
    int Connections() const { return connections_.load(); }

private:
    void Run(uint16_t port);

    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;  // last: it reads the members above
};
