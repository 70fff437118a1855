// Which line the harness takes as the answer to a command: on a busy machine
// an ask can give up before its answer comes, and that late answer must not
// be read as the next command's. And a player that has gone (it quit, or a
// case closed it) is not waited on. A wait stretches with the load on the
// processors the program may run on.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/tcp_socket.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/machine_load.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

TEST(AnswerMatching, TakesOnlyTheAnswerToTheCommandSent) {
    struct Case {
        const char* line;
        const char* command;
        bool answers;
    };
    for (const Case& c : {
             Case{R"({"cmd":"online-review","status":"ok"})", R"({"cmd":"online-review"})", true},
             Case{R"({"cmd":"status","status":"ok","playback":{}})", R"({"cmd":"online-review"})", false},
             Case{R"({"cmd":"online-review","reason":"no session","status":"error"})", R"({"cmd":"online-review"})",
                  true},
             Case{R"({"event":"frame-changed","frame":3})", R"({"cmd":"status"})", false},
             // "load" answers as "open".
             Case{R"({"cmd":"open","path":"/a.mov","playlist_idx":0,"status":"ok"})", R"({"cmd":"load"})", true},
             Case{R"({"cmd":"status","status":"ok"})", R"({"cmd":"load"})", false},
             // Refusals of requests that name no command.
             Case{R"({"cmd":"no-such-thing","reason":"unknown command: no-such-thing","status":"error"})",
                  R"({"cmd":"no-such-thing"})", true},
             Case{R"({"reason":"missing \"cmd\"","status":"error"})", R"({"frame":3})", true},
             Case{R"({"cmd":"status","status":"ok"})", R"({"frame":3})", false},
         }) {
        EXPECT_EQ(testsupport::AnswersTo(json::parse(c.line), json::parse(c.command)), c.answers)
            << c.line << " to " << c.command;
    }
}

// A program that only waits, connected to this test's own listener in the
// player's place.
struct StandInPlayer {
    TcpSocket listener;
    testsupport::TempDir home;
    std::unique_ptr<testsupport::PlayerProcess> player;

    bool Connected() {
        uint16_t port = 0;
        std::string error;
        if (!ListenOnLoopback(0, listener, port, error)) return false;
        player = std::make_unique<testsupport::PlayerProcess>(home.Path(), std::vector<std::string>{"60"},
                                                              std::vector<std::string>{}, "/bin/sleep");
        return player->Connect(port, 10s);
    }
};

// The stand-in player's side: takes the harness's connection and reads its
// first ask.
bool AcceptAndReadAsk(TcpSocket& listener, TcpSocket& peer) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!AcceptLoopbackClient(listener, peer) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    char byte = 0;
    std::size_t count = 0;
    while (peer.IsOpen() && byte != '\n' && std::chrono::steady_clock::now() < give_up)
        if (ReadSomeFromSocket(peer, &byte, 1, count) != SocketReadStatus::Data) return false;
    return byte == '\n';
}

// A stand-in "player" (a program that only waits) whose automation port is
// this test's own listener, which answers one "status" and then ends the
// connection, as a player that quits does: the frame wait begun before and
// every later ask fail at once instead of sleeping out their patience (a
// frame wait thirty seconds and each ask a write limit, stretched by the
// load, after a case's player quit).
TEST(AnswerMatching, AChannelThePlayerClosedFailsEveryAskAtOnce) {
    StandInPlayer stand_in;
    ASSERT_TRUE(stand_in.Connected());
    TcpSocket& listener = stand_in.listener;
    testsupport::PlayerProcess& player = *stand_in.player;
    std::thread answer_once([&listener] {
        TcpSocket peer;
        if (AcceptAndReadAsk(listener, peer))
            WriteToSocketWithin(peer, std::string(R"({"cmd":"status","status":"ok","redraw":{"frames":7}})") + "\n",
                                2000);
    });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(testsupport::WaitForDrawnFrames(player, 2));
    answer_once.join();
    EXPECT_FALSE(player.Ask({{"cmd", "status"}}, 20s).has_value());
    EXPECT_FALSE(player.AskInOneGo({{{"cmd", "status"}}, {{"cmd", "pause"}}}, 20s)[0].has_value());
    EXPECT_FALSE(testsupport::HoldsWithinFrames(player, 2, [] { return false; }));
    // Each of those had twenty seconds or more to give up in.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Before the answer to an ask, a busy player may send an event and the late
// answer to an earlier ask that gave up: the harness reads past both.
TEST(AnswerMatching, AnAskReadsPastEventsAndLateAnswersToItsOwnAnswer) {
    StandInPlayer stand_in;
    ASSERT_TRUE(stand_in.Connected());
    TcpSocket& listener = stand_in.listener;
    testsupport::PlayerProcess& player = *stand_in.player;
    std::thread answer_late([&listener] {
        TcpSocket peer;
        if (!AcceptAndReadAsk(listener, peer)) return;
        WriteToSocketWithin(peer,
                            std::string(R"({"event":"frame-changed","frame":3})") + "\n" +
                                R"({"cmd":"status","status":"ok","playback":{}})" + "\n" +
                                R"({"cmd":"online-review","status":"ok","open":true})" + "\n",
                            2000);
    });
    const std::optional<json> answer = player.Ask({{"cmd", "online-review"}}, 20s);
    answer_late.join();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value("cmd", ""), "online-review");
    EXPECT_TRUE(answer->value("open", false));
}

double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double last_minute = 0.0;
    file >> last_minute;
    return last_minute;
}

// A run pinned to one processor of a busy machine (taskset) shares that one
// with all it starts, however idle the others are: the load counts against it.
TEST(MachineLoad, StretchesByTheLoadOnTheProcessorsThisProgramMayRunOn) {
    cpu_set_t all, one;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(all), &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    const double before = LoadAverage();
    const double stretch = testsupport::LoadStretch();
    const double after = LoadAverage();
    ::sched_setaffinity(0, sizeof(all), &all);
    const auto bounded = [](double load) { return std::clamp(load, 1.0, testsupport::kMostLoadStretch); };
    EXPECT_GE(stretch, std::min(bounded(before), bounded(after)));
    EXPECT_LE(stretch, std::max(bounded(before), bounded(after)));
}

}  // namespace
