// The automation port's seats in the running player, held by crowds of this
// account's own connections over real sockets on 127.0.0.1: a crowd that
// sends one byte of a line on each connection, and one that never reads its
// answers or pushes a line without end. A script that comes is answered
// within seconds, and one that is talking keeps its seat.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/loopback_client.h"
#include "tests/support/machine_load.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

enum class Crowd {
    OneByte,     // sends the first byte of a line, then nothing
    NeverReads,  // sends a burst of requests, reads none of the answers, with a small receive buffer
    Pusher,      // pushes 20 MiB with no newline, reads nothing
};

// A connection to 127.0.0.1:port, its receive buffer set first when asked.
bool Connect(uint16_t port, int receiveBuffer, TcpSocket& socket) {
    TcpSocket made(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!made.IsOpen()) return false;
    if (receiveBuffer > 0) ::setsockopt(made.Descriptor(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(made.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    socket = std::move(made);
    return true;
}

// One of a crowd, on its own thread: it connects again whenever the player
// closes it, till it is stopped (at most 200 connections).
class CrowdPeer {
public:
    CrowdPeer(uint16_t port, Crowd kind) : kind_(kind), thread_([this, port] { Run(port); }) {}
    ~CrowdPeer() {
        stop_ = true;
        thread_.join();
    }
    // Connections that have sent what their kind sends first.
    int Seated() const { return seated_.load(); }

private:
    void Run(uint16_t port) {
        std::string burst;
        for (int i = 0; i < 200; ++i) burst += "{\"cmd\":\"status\"}\n";
        for (int connection = 0; connection < 200 && !stop_.load(); ++connection) {
            TcpSocket socket;
            if (!Connect(port, kind_ == Crowd::NeverReads ? 4096 : 0, socket)) return;
            const std::string first = kind_ == Crowd::OneByte ? "{" : kind_ == Crowd::NeverReads ? burst : "";
            if (!WriteToSocketWithin(socket, first, 10000)) continue;
            ++seated_;
            std::size_t pushed = 0;
            const std::string chunk(64 * 1024, 'x');
            while (!stop_.load()) {
                const bool pushing = kind_ == Crowd::Pusher && pushed < 20u * 1024 * 1024;
                pollfd watch{socket.Descriptor(), static_cast<short>(POLLRDHUP | (pushing ? POLLOUT : 0)), 0};
                if (::poll(&watch, 1, 100) < 0 && errno != EINTR) return;
                if (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) break;  // the player closed it
                if (watch.revents & POLLOUT) {
                    const ssize_t sent =
                        ::send(socket.Descriptor(), chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent < 0 && errno != EAGAIN && errno != EINTR) break;
                    if (sent > 0) pushed += static_cast<std::size_t>(sent);
                }
            }
        }
    }

    const Crowd kind_;
    std::atomic<bool> stop_{false};
    std::atomic<int> seated_{0};
    std::thread thread_;  // last: it reads the members above
};

struct CrowdOf {
    Crowd kind;
    int count;
};

std::vector<std::unique_ptr<CrowdPeer>> Gather(uint16_t port, const std::vector<CrowdOf>& crowds) {
    std::vector<std::unique_ptr<CrowdPeer>> peers;
    for (const CrowdOf& crowd : crowds)
        for (int i = 0; i < crowd.count; ++i) peers.push_back(std::make_unique<CrowdPeer>(port, crowd.kind));
    return peers;
}

// Waits till every peer of the crowd has sat down once.
bool AllSeated(const std::vector<std::unique_ptr<CrowdPeer>>& peers) {
    return testsupport::WaitFor(
        [&] { return std::all_of(peers.begin(), peers.end(), [](const auto& peer) { return peer->Seated() > 0; }); },
        60s);
}

// A script: one request, then its answer (events passed over); empty when
// the player closed the connection or nothing came within `wait`, stretched
// by the machine's load as every wait of the harness.
std::string AskOnce(TcpSocket& socket, std::string& buffer, std::chrono::milliseconds wait) {
    const auto write_limit = static_cast<int>(testsupport::LoadScaled(5000ms).count());
    if (!WriteToSocketWithin(socket, "{\"cmd\":\"status\"}\n", write_limit)) return "";
    SocketWakePipe wake;
    const auto deadline = testsupport::DeadlineAfter(wait);
    for (;;) {
        for (std::size_t newline; (newline = buffer.find('\n')) != std::string::npos;) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            if (!json::parse(line, nullptr, false).contains("event")) return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "";
        std::vector<bool> readable;
        WaitForReadableSockets({&socket}, wake, static_cast<int>(left.count()), readable);
        if (!readable[0]) continue;
        char chunk[65536];
        std::size_t count = 0;
        if (ReadSomeFromSocket(socket, chunk, sizeof chunk, count) != SocketReadStatus::Data) return "";
        buffer.append(chunk, count);
    }
}

class AutomationDoorsEndToEnd : public testsupport::SuitePlayerTest<AutomationDoorsEndToEnd> {
public:
    static std::unique_ptr<testsupport::PlayerProcess> StartSuitePlayer(const std::filesystem::path& home,
                                                                        const json& /*settings*/) {
        port_ = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<testsupport::PlayerProcess>(
            home, std::vector<std::string>{"--ipc-port", std::to_string(port_)});
        EXPECT_TRUE(player->Connect(port_, 60s)) << player->Log();
        return player;
    }

protected:
    // The suite's own connection may have given its seat to a crowd.
    void TearDown() override { ASSERT_TRUE(player_->Connect(port_, 30s)); }

    inline static uint16_t port_ = 0;
};

// Every seat held by a connection that sent one byte of a line, each closed
// one coming back at once: a script that comes is still answered within
// seconds, where the half-sent lines once held the door for their 30 s.
TEST_F(AutomationDoorsEndToEnd, HalfSentLinesGiveTheirSeatsToAScript) {
    const auto crowd = Gather(port_, {{Crowd::OneByte, 64}});
    ASSERT_TRUE(AllSeated(crowd));
    TcpSocket script;
    std::string error, buffer;
    const auto knocked = std::chrono::steady_clock::now();
    ASSERT_TRUE(ConnectToLoopback(port_, script, error)) << error;
    const std::string answer = AskOnce(script, buffer, 20s);
    const auto waited = std::chrono::steady_clock::now() - knocked;
    ASSERT_FALSE(answer.empty()) << "the script was shut out";
    EXPECT_EQ(json::parse(answer).value("status", ""), "ok") << answer.substr(0, 200);
    EXPECT_LT(waited, 10s) << "the script waited "
                           << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
}

// A script asking every 0.1 s beside connections that never read their
// answers and others that push a line without end keeps its seat: those go
// first, and one heard from within the last seconds never gives way.
TEST_F(AutomationDoorsEndToEnd, AScriptThatIsTalkingKeepsItsSeatAgainstACrowd) {
    TcpSocket script;
    std::string error, buffer;
    ASSERT_TRUE(ConnectToLoopback(port_, script, error)) << error;
    ASSERT_FALSE(AskOnce(script, buffer, 20s).empty());
    const auto crowd = Gather(port_, {{Crowd::NeverReads, 50}, {Crowd::Pusher, 50}});
    // Till every one of the crowd has sat down once and some have come back
    // (the crowd is past the seats), and at least ten seconds.
    const auto talking_from = std::chrono::steady_clock::now();
    int asked = 0;
    const auto came_back = [&] {
        int seatings = 0;
        for (const auto& peer : crowd) seatings += peer->Seated();
        return seatings;
    };
    while (std::chrono::steady_clock::now() - talking_from < 10s ||
           (came_back() < 120 && std::chrono::steady_clock::now() - talking_from < 60s)) {
        const std::string answer = AskOnce(script, buffer, 30s);
        ASSERT_FALSE(answer.empty()) << "the talking script lost its seat after " << asked << " answers";
        ++asked;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(came_back(), 120) << "the crowd never filled the seats";
}

}  // namespace
