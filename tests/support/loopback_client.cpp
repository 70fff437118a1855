/*
 * Connects to loopback ports, waits on sockets and reads whole lines from them, and floods a port
 * from a thread of its own. ReadLoopbackLines waits through WaitForReadableSockets, and
 * LineFlooder opens each connection with ConnectToLoopback.
 */
#include "tests/support/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <utility>

bool ConnectToLoopback(uint16_t port, TcpSocket& client, std::string& error) {
    TcpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
        error = std::string("could not create a socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = "could not connect to 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    // Handed over only once connected, so a failure leaves `client` as it was.
    client = std::move(socket);
    return true;
}

bool WaitForReadableSockets(const std::vector<const TcpSocket*>& sockets, SocketWakePipe& wake, int timeoutMs,
                            std::vector<bool>& readable) {
    std::vector<SocketWatch> watches;
    watches.reserve(sockets.size());
    for (const TcpSocket* socket : sockets) watches.push_back({socket});
    const bool woken = WaitForSockets(watches, wake, timeoutMs);
    readable.assign(sockets.size(), false);
    // The watches were built in the order of `sockets`, so one index serves both.
    for (std::size_t i = 0; i < sockets.size(); ++i) readable[i] = watches[i].readable;
    return woken;
}

std::vector<std::string> ReadLoopbackLines(const TcpSocket& socket, std::size_t count, int rounds) {
    SocketWakePipe wake;
    std::string received;
    std::vector<std::string> lines;
    for (int round = 0; round < rounds && lines.size() < count; ++round) {
        std::vector<bool> readable;
        WaitForReadableSockets({&socket}, wake, 20, readable);
        // A silent wait uses up a round, and so does a read: 50 rounds last about a second with a
        // silent peer.
        if (readable.empty() || !readable[0]) continue;
        char buffer[4096];
        std::size_t got = 0;
        if (ReadSomeFromSocket(socket, buffer, sizeof buffer, got) != SocketReadStatus::Data) break;
        received.append(buffer, got);
        // Takes every complete line of the read, so the result can exceed `count`. From "ab\ncd"
        // it takes "ab" and keeps "cd" for the next read; a tail that never gets its newline is
        // dropped.
        for (std::size_t newline; (newline = received.find('\n')) != std::string::npos;) {
            lines.push_back(received.substr(0, newline));
            received.erase(0, newline + 1);
        }
    }
    return lines;
}

LineFlooder::LineFlooder(uint16_t port) : thread_([this, port] { Run(port); }) {}

LineFlooder::~LineFlooder() {
    // Set before the join, since Run looks at the flag between writes; otherwise the join would
    // last until the budget ran out or a connection failed.
    stop_ = true;
    thread_.join();
}

void LineFlooder::Run(uint16_t port) {
    std::string burst;
    for (int i = 0; i < 200; ++i) burst += "{\"cmd\":\"step-frame\",\"delta\":0}\n";
    // Shared by all connections: at 200 lines a burst, just under 4,000,000 lines in total.
    int budget = 20000;  // bursts
    while (!stop_.load() && budget > 0) {
        TcpSocket socket;
        std::string error;
        if (!ConnectToLoopback(port, socket, error)) return;
        ++connections_;
        // A failed write leaves this loop and the outer one connects afresh, while a failed
        // connect ends the thread.
        while (!stop_.load() && --budget > 0 && WriteToSocketWithin(socket, burst, 200)) {}
    }
}
