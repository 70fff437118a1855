// A hundred hostile connections at once over real sockets: floods of long
// lines that are never read back, unfinished lines, web pages and NUL bytes.
// The server must hold no more than its bound and answer every request of a
// script that plays by the rules, taken by a main loop that runs beside them.
#include "automation/automation_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"
#include "tests/support/loopback_client.h"
#include "tests/automation/ipc_server_probe.h"

namespace {

using namespace std::chrono_literals;

enum class Hostility { Flood, Unfinished, Web, Nul };

// One hostile peer on its own thread; it never reads what the server sends.
class HostilePeer {
public:
    HostilePeer(uint16_t port, Hostility kind) : thread_([this, port, kind] { Run(port, kind); }) {}
    ~HostilePeer() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run(uint16_t port, Hostility kind) {
        TcpSocket socket;
        std::string error;
        if (!ConnectToLoopback(port, socket, error)) return;
        const std::string flood = "{\"cmd\":\"step-frame\",\"pad\":\"" + std::string(1024 * 1024, 'p') + "\"}\n";
        const std::string unfinished(256 * 1024, 'u');
        const std::string web = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const std::string nul("{\"cmd\":\"pause\"}\n\0", 17);
        while (!stop_.load()) {
            const std::string& bytes = kind == Hostility::Flood        ? flood
                                       : kind == Hostility::Unfinished ? unfinished
                                       : kind == Hostility::Web        ? web
                                                                       : nul;
            // A peer the server stopped reading waits here; one it closed fails.
            const bool taken = WriteToSocketWithin(socket, bytes, 50);
            if (!taken && (kind == Hostility::Web || kind == Hostility::Nul)) {
                socket.Close();
                if (!ConnectToLoopback(port, socket, error)) return;
            }
            // Only the floods go flat out (till the server lets them wait or
            // go): the others keep the test's own threads from taking every core.
            if (kind != Hostility::Flood || !taken) std::this_thread::sleep_for(5ms);
        }
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The server's main loop: each tick takes lines until the round ends and
// answers each one, then sleeps as a frame would.
class TickingLoop {
public:
    explicit TickingLoop(IpcServer& server) : server_(server), thread_([this] { Run(); }) {}
    ~TickingLoop() {
        stop_ = true;
        thread_.join();
    }
    uint64_t Ticks() const { return ticks_.load(); }
    std::size_t MostHeld() const { return most_held_.load(); }

private:
    void Run() {
        std::string line;
        const std::string status_sized(64 * 1024, 's');  // the floods never read their answers
        while (!stop_.load()) {
            most_held_ = std::max(most_held_.load(), IpcServerProbe::HeldRequestBytes(server_));
            while (TakeIpcRequestLine(server_, line)) {
                if (line.rfind("{\"cmd\":\"polite\"", 0) == 0) {
                    // The answer tells the tick it was taken in.
                    server_.SendEvent(std::to_string(ticks_.load()));
                } else {
                    server_.SendEvent(status_sized);
                }
            }
            ++ticks_;
            std::this_thread::sleep_for(16ms);
        }
    }

    IpcServer& server_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> ticks_{0};
    std::atomic<std::size_t> most_held_{0};
    std::thread thread_;
};

// Reads lines from a socket until one arrives or the wait ends; `why` tells
// what ended a read that got no line.
bool ReadLineFrom(TcpSocket& socket, std::string& buffer, std::string& line, std::chrono::milliseconds wait,
                  std::string& why) {
    SocketWakePipe wake;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (const auto newline = buffer.find('\n'); newline != std::string::npos) {
            line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            why = "no line within the wait";
            return false;
        }
        std::vector<bool> readable;
        WaitForReadableSockets({&socket}, wake, static_cast<int>(left.count()), readable);
        if (!readable[0]) continue;
        char chunk[4096];
        std::size_t count = 0;
        const SocketReadStatus status = ReadSomeFromSocket(socket, chunk, sizeof chunk, count);
        if (status != SocketReadStatus::Data) {
            why = status == SocketReadStatus::Closed ? "the server closed the connection"
                                                     : std::string("the read failed: ") + std::strerror(errno);
            return false;
        }
        buffer.append(chunk, count);
    }
}

bool ReadLineFrom(TcpSocket& socket, std::string& buffer, std::string& line, std::chrono::milliseconds wait) {
    std::string why;
    return ReadLineFrom(socket, buffer, line, wait, why);
}

// The crowds that once shut every script out: sockets that never say a word,
// then clients that ask once and stay. Each newcomer is answered, and so is
// a script that comes after them all.
TEST(AutomationServerUnderAttack, ACrowdAtTheDoorNeverShutsAScriptOut) {
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TickingLoop loop(server);
    std::vector<TcpSocket> crowd(kIpcMaxConnections + 150);
    for (std::size_t i = 0; i < kIpcMaxConnections; ++i)
        ASSERT_TRUE(ConnectToLoopback(server.Port(), crowd[i], error)) << error;
    std::string buffer, answer;
    for (std::size_t i = kIpcMaxConnections; i < crowd.size(); ++i) {
        ASSERT_TRUE(ConnectToLoopback(server.Port(), crowd[i], error)) << error;
        ASSERT_TRUE(WriteToSocketWithin(crowd[i], "{\"cmd\":\"polite\"}\n", 1000));
        buffer.clear();
        ASSERT_TRUE(ReadLineFrom(crowd[i], buffer, answer, 30s)) << "client " << i << " of the crowd got no answer";
    }
    TcpSocket script;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), script, error)) << error;
    ASSERT_TRUE(WriteToSocketWithin(script, "{\"cmd\":\"polite\"}\n", 1000));
    buffer.clear();
    EXPECT_TRUE(ReadLineFrom(script, buffer, answer, 30s)) << "the script was shut out";
    EXPECT_LE(server.ConnectedClientCount(), kIpcMaxConnections);
    EXPECT_GE(server.QuietClosureCount(), 151u);
    server.Stop();
}

TEST(AutomationServerUnderAttack, HoldsNoMoreThanItsBoundAndAnswersAScriptThroughTheFloods) {
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TickingLoop loop(server);

    // The script connects first and is answered once: the connections that
    // never complete a command give their seats to newcomers before it.
    TcpSocket script;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), script, error)) << error;
    std::string buffer;
    {
        ASSERT_TRUE(WriteToSocketWithin(script, "{\"cmd\":\"hello\"}\n", 1000));
        std::string answer;
        ASSERT_TRUE(ReadLineFrom(script, buffer, answer, 30s));
    }

    std::vector<std::unique_ptr<HostilePeer>> peers;
    const Hostility kinds[] = {Hostility::Flood, Hostility::Unfinished, Hostility::Web, Hostility::Nul};
    for (int i = 0; i < 100; ++i) peers.push_back(std::make_unique<HostilePeer>(server.Port(), kinds[i % 4]));
    // The script's requests go in once the floods have filled what the server
    // may hold: past a quarter of the bound and no longer growing for 0.5 s.
    const auto filling_until = std::chrono::steady_clock::now() + 30s;
    std::size_t held_before = 0;
    for (int still = 0; still < 5 && std::chrono::steady_clock::now() < filling_until;) {
        std::this_thread::sleep_for(100ms);
        const std::size_t held = loop.MostHeld();
        still = held > kIpcQueuedBytesInAll / 4 && held == held_before ? still + 1 : 0;
        held_before = held;
    }

    // Every request of the script is answered, with its own answer, while the floods
    // go on. How many ticks that takes depends on how many cores the machine
    // gives the server's reader, a figure for a benchmark, not a check.
    for (int i = 0; i < 20; ++i) {
        const std::string request = "{\"cmd\":\"polite\",\"n\":" + std::to_string(i) + "}";
        ASSERT_TRUE(WriteToSocketWithin(script, request + "\n", 1000));
        std::string answer;
        ASSERT_TRUE(ReadLineFrom(script, buffer, answer, 30s)) << "request " << i << " was never answered";
        EXPECT_FALSE(answer.empty() || answer.find_first_not_of("0123456789") != std::string::npos)
            << answer.substr(0, 80);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GT(server.WebRefusalCount(), 0u);
    EXPECT_GT(server.BadLineRefusalCount(), 0u);
    EXPECT_LE(server.ConnectedClientCount(), kIpcMaxConnections);
    // One read of 64 KiB per client may pass the bound.
    EXPECT_LE(loop.MostHeld(), kIpcQueuedBytesInAll + kIpcMaxConnections * 64 * 1024);
    EXPECT_GT(loop.MostHeld(), kIpcQueuedBytesInAll / 4) << "the floods did not come near the bound";

    peers.clear();
    server.Stop();
}

}  // namespace

namespace {

// What became of a crowd: how many were answered, and for the others the
// step each gave up at with its error, counted.
struct CrowdOutcome {
    std::size_t answered = 0;
    std::map<std::string, std::size_t> failures;
};

std::ostream& operator<<(std::ostream& out, const CrowdOutcome& outcome) {
    out << outcome.answered << " answered";
    for (const auto& [why, count] : outcome.failures) out << "; " << count << " gave up: " << why;
    return out;
}

// `count` clients connect at once, each asks once right away and stays.
CrowdOutcome CrowdThatAsksOnce(uint16_t port, std::size_t count, std::chrono::seconds wait,
                               std::vector<TcpSocket>& stayers) {
    stayers.resize(stayers.size() + count);
    TcpSocket* seats = stayers.data() + stayers.size() - count;
    std::atomic<bool> go{false};
    std::mutex mutex;
    CrowdOutcome outcome;
    std::vector<std::thread> crowd;
    for (std::size_t i = 0; i < count; ++i) {
        crowd.emplace_back([&, seat = seats + i] {
            while (!go.load()) std::this_thread::yield();
            std::string error, buffer, answer;
            std::string why;
            if (!ConnectToLoopback(port, *seat, error)) why = "connect: " + error;
            else if (!WriteToSocketWithin(*seat, "{\"cmd\":\"polite\"}\n", 1000))
                why = std::string("write: ") + std::strerror(errno);
            else if (!ReadLineFrom(*seat, buffer, answer, wait, why))
                why = "read: " + why;
            std::lock_guard lock(mutex);
            if (why.empty()) ++outcome.answered;
            else
                ++outcome.failures[why];
        });
    }
    go = true;
    for (auto& client : crowd) client.join();
    return outcome;
}

}  // namespace

// A crowd far past the seats asks at once: a connection with a request not
// yet answered never gives way, the rest wait at the door till a seat frees.
// A second crowd right after, while the first stays connected, is answered
// too, and so is a script after them all.
TEST(AutomationServerUnderAttack, EveryOneOfACrowdThatAsksOnceIsAnswered) {
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TickingLoop loop(server);
    std::vector<TcpSocket> stayers;
    stayers.reserve(300);
    for (const std::size_t count : {200u, 100u}) {
        const CrowdOutcome outcome = CrowdThatAsksOnce(server.Port(), count, 30s, stayers);
        EXPECT_EQ(outcome.answered, count) << "a crowd of " << count << ": " << outcome;
    }
    TcpSocket script;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), script, error)) << error;
    ASSERT_TRUE(WriteToSocketWithin(script, "{\"cmd\":\"polite\"}\n", 1000));
    std::string buffer, answer;
    EXPECT_TRUE(ReadLineFrom(script, buffer, answer, 10s)) << "the script was shut out";
    EXPECT_LE(server.ConnectedClientCount(), kIpcMaxConnections);
    server.Stop();
}
