// Answer times of the running player's automation port, held against a plain
// loopback echo on the same machine at the same moment: a thousand lines
// pipelined by one client, one request on an idle player, and a request sent
// right after the previous answer (a script that asks one thing at a time).
// Then one request while two other clients flood the port with lines they
// never read the answers of: the slowest of those answers is held to a goal.
// Needs a display: run it under xvfb-run. Starts the player built beside it
// with a private profile and a short clip (DOVRANE_BENCH_PLAYER names another).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_harness.h"
#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "platform/tcp_socket.h"
#include "bench/bench_stats.h"
#include "tests/support/loopback_client.h"

namespace {

namespace fs = std::filesystem;
using benchplayer::LineClient;
using Clock = std::chrono::steady_clock;

constexpr int kPipelined = 1000;
constexpr double kPipelinedGoalSeconds = 0.25;
constexpr double kIdleGoalSeconds = 0.005;
// Before the server took turns between its clients, one flood held an answer
// back by up to 1.8 s and two by 3 to 5 s.
constexpr double kBesideFloodsGoalSeconds = 1.0;

constexpr const char* kPipelinedPlayer = "pipelined_1000/player";
constexpr const char* kPipelinedEcho = "pipelined_1000/loopback_echo";
constexpr const char* kIdlePlayer = "idle_request/player";
constexpr const char* kIdleEcho = "idle_request/loopback_echo";
constexpr const char* kNextPlayer = "request_after_answer/player";
constexpr const char* kNextEcho = "request_after_answer/loopback_echo";
constexpr const char* kBesideFloods = "request_beside_floods/player";

// The reference: a thread that writes back every line it reads, as the least
// a server on this loopback can do.
class EchoServer {
public:
    EchoServer() {
        std::string error;
        ListenOnLoopback(0, listener_, port_, error);
        thread_ = std::thread([this] { Run(); });
    }
    ~EchoServer() {
        stop_ = true;
        wake_.Signal();
        thread_.join();
    }
    uint16_t Port() const { return port_; }

private:
    void Run() {
        std::vector<bool> readable;
        while (!stop_ && !WaitForReadableSockets({&listener_}, wake_, -1, readable)) {
            if (readable[0] && AcceptLoopbackClient(listener_, client_)) break;
        }
        char chunk[65536];
        while (!stop_) {
            if (WaitForReadableSockets({&client_}, wake_, -1, readable)) continue;
            std::size_t got = 0;
            if (ReadSomeFromSocket(client_, chunk, sizeof chunk, got) != SocketReadStatus::Data) return;
            if (!WriteToSocketWithin(client_, std::string_view(chunk, got), 5000)) return;
        }
    }

    TcpSocket listener_, client_;
    uint16_t port_ = 0;
    SocketWakePipe wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

LineClient gPlayerClient;
LineClient gEchoClient;
std::unique_ptr<EchoServer> gEcho;

const std::string kRequest = "{\"cmd\":\"pause\"}\n";

// Every iteration's time of each measure, for the medians of the summary (a
// burst of load from elsewhere moves a mean far more than a median).
std::map<std::string, std::vector<double>> gTimes;

void Record(benchmark::State& state, const char* name, Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    gTimes[name].push_back(seconds);
}

using benchstats::Median;

void Pipelined(benchmark::State& state, const char* name, LineClient& client) {
    std::string lines;
    for (int i = 0; i < kPipelined; ++i) lines += kRequest;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!client.Send(lines) || !client.AwaitAnswers(kPipelined)) state.SkipWithError("no answers");
        Record(state, name, start);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// `rest`: how long the player is left alone before each request.
void OneRequest(benchmark::State& state, const char* name, LineClient& client, std::chrono::milliseconds rest) {
    for (auto _ : state) {
        std::this_thread::sleep_for(rest);
        const auto start = Clock::now();
        if (!client.Send(kRequest) || !client.AwaitAnswers(1)) state.SkipWithError("no answer");
        Record(state, name, start);
    }
}

// The floods start before the first request and build up for half a second.
void BesideFloods(benchmark::State& state, uint16_t port) {
    LineFlooder first(port), second(port);
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         (first.Connections() == 0 || second.Connections() == 0) && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!gPlayerClient.Send(kRequest) || !gPlayerClient.AwaitAnswers(1)) state.SkipWithError("no answer");
        Record(state, kBesideFloods, start);
    }
}

void PrintSlowest(const char* name, double goal) {
    const std::vector<double>& times = gTimes[name];
    if (times.empty()) return;
    const double slowest = *std::max_element(times.begin(), times.end());
    std::printf("%-28s slowest %9.3f ms  goal <= %.0f ms: %s\n", name, slowest * 1e3, goal * 1e3,
                slowest <= goal ? "met" : "NOT met");
}

void PrintLine(const char* ours, const char* reference, double goal) {
    const double a = Median(gTimes[ours]);
    const double b = Median(gTimes[reference]);
    if (a <= 0.0 || b <= 0.0) return;
    std::printf("%-28s %9.3f ms  echo %8.3f ms  ratio %7.1f", ours, a * 1e3, b * 1e3, a / b);
    if (goal > 0) std::printf("  goal <= %.0f ms: %s", goal * 1e3, a <= goal ? "met" : "NOT met");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-ipc", "clip.mp4", "testsrc=s=640x360:r=24:d=4", home, clip))
        return 1;
    uint16_t port = 0;
    if (!benchplayer::OpenPlayer(home, clip, gPlayerClient, {}, &port)) return 1;
    gPlayerClient.Send(kRequest);
    gPlayerClient.AwaitAnswers(1);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the clip's first picture is up
    gEcho = std::make_unique<EchoServer>();
    gEchoClient.Connect(gEcho->Port(), std::chrono::seconds(5));

    using std::chrono::milliseconds;
    const struct {
        const char* name;
        std::function<void(benchmark::State&)> measure;
        int iterations;
    } measures[] = {
        {kPipelinedPlayer, [](benchmark::State& s) { Pipelined(s, kPipelinedPlayer, gPlayerClient); }, 8},
        {kPipelinedEcho, [](benchmark::State& s) { Pipelined(s, kPipelinedEcho, gEchoClient); }, 8},
        {kIdlePlayer, [](benchmark::State& s) { OneRequest(s, kIdlePlayer, gPlayerClient, milliseconds(400)); }, 20},
        {kIdleEcho, [](benchmark::State& s) { OneRequest(s, kIdleEcho, gEchoClient, milliseconds(400)); }, 20},
        {kNextPlayer, [](benchmark::State& s) { OneRequest(s, kNextPlayer, gPlayerClient, milliseconds(0)); }, 100},
        {kNextEcho, [](benchmark::State& s) { OneRequest(s, kNextEcho, gEchoClient, milliseconds(0)); }, 100},
        {kBesideFloods, [port](benchmark::State& s) { BesideFloods(s, port); }, 8},
    };
    for (const auto& m : measures)
        benchmark::RegisterBenchmark(m.name, m.measure)
            ->UseManualTime()
            ->Iterations(m.iterations)
            ->Unit(benchmark::kMillisecond);

    benchharness::RunAndSummarise({}, [](const benchmedia::RateCollector&, const benchharness::RunLoads& loads) {
        std::printf("\nMedians; load averages before: %s, after: %s\n", loads.before.c_str(), loads.after.c_str());
        PrintLine(kPipelinedPlayer, kPipelinedEcho, kPipelinedGoalSeconds);
        PrintLine(kIdlePlayer, kIdleEcho, kIdleGoalSeconds);
        PrintLine(kNextPlayer, kNextEcho, 0.0);
        PrintSlowest(kBesideFloods, kBesideFloodsGoalSeconds);
    });

    gEcho.reset();
    benchplayer::StopPlayer();
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return 0;
}
