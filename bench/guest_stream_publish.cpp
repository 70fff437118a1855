// The guest stream's writer in the running player: a 30 fps clip played for
// 20 s with the stream on and a watching guest, against the same run with
// the stream off. Goals: the frames published to the companion are at least
// 0.95 of the frames the viewer presented, and the writer's main-thread cost
// per frame ("render_cost_us" of "stream-status") is at most 25% of the
// presented frame time of the run without the stream. The bench plays the
// companion's part itself: it opens the player's section and keeps its
// process id, heartbeat and one subscriber written, as dovrane-stream does
// while a web guest watches. Needs a display: run it under xvfb-run.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "foundation/viewport_shm_layout.h"
#include "platform/shared_section.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr double kPublishedGoal = 0.95;
constexpr double kCostGoal = 0.25;
constexpr auto kMeasure = 20s;

// The companion's words in the player's section, kept fresh on a thread.
class WatchingGuest {
public:
    bool Open(const std::string& name) {
        std::string error;
        if (!OpenSharedSection(name, viewport_shm::kReservedBytes, section_, error)) {
            std::fprintf(stderr, "The stream's section did not open: %s\n", error.c_str());
            return false;
        }
        thread_ = std::thread([this] {
            uint32_t beat = 0;
            while (!stop_.load()) {
                Word(viewport_shm::off::companion_pid).store(static_cast<uint32_t>(getpid()));
                Word(viewport_shm::off::subscribers).store(1);
                Word(viewport_shm::off::heartbeat).store(++beat);
                std::this_thread::sleep_for(100ms);
            }
            Word(viewport_shm::off::subscribers).store(0);
        });
        return true;
    }
    ~WatchingGuest() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        CloseSharedSection(section_, false);
    }

private:
    std::atomic<uint32_t>& Word(std::size_t offset) {
        return *reinterpret_cast<std::atomic<uint32_t>*>(section_.base + offset);
    }
    SharedSection section_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Run {
    int presented = 0;
    double published = 0;
    double cost_us = 0;
};

// Plays the clip from its start for the measure and counts what came out.
bool Measure(benchplayer::LineClient& player, bool stream, Run& run) {
    player.Ask({{"cmd", "pause"}});
    player.Ask({{"cmd", "seek"}, {"frame", 0}});
    std::this_thread::sleep_for(1s);
    const json before = player.Ask({{"cmd", "stream-status"}});
    player.Send("{\"cmd\":\"play\"}\n");
    run.presented = player.CountEvents("frame_changed", kMeasure);  // the play answer passes by
    const json after = player.Ask({{"cmd", "stream-status"}});
    player.Ask({{"cmd", "pause"}});
    if (!stream) return true;
    if (!after.is_object() || after.value("state", "") != "streaming") {
        std::fprintf(stderr, "The stream did not stream: %s\n", after.dump().c_str());
        return false;
    }
    run.published = after.value("frames_published", 0.0) - before.value("frames_published", 0.0);
    run.cost_us = after.value("render_cost_us", 0.0);
    return true;
}

bool PlayOnce(const fs::path& home, const std::string& clip, bool stream, Run& run) {
    // Only the player's test build streams outside a session; the run without
    // the stream measures that same program.
    if (stream) setenv("DOVRANE_TEST_REMOTE_GUEST_STREAM", "1", 1);
    else
        unsetenv("DOVRANE_TEST_REMOTE_GUEST_STREAM");
    const fs::path program = benchplayer::PlayerProgram({}).parent_path() / "DovraneReviewWithTestHooks";
    benchplayer::LineClient player;
    if (!benchplayer::OpenPlayer(home, clip, player, program)) return false;
    std::this_thread::sleep_for(3s);  // the clip opened, the writer's section made
    WatchingGuest guest;
    bool ok = true;
    if (stream) {
        const json status = player.Ask({{"cmd", "stream-status"}});
        ok = status.is_object() && guest.Open(status.value("shm_name", ""));
        if (ok) std::this_thread::sleep_for(2s);  // the writer sees the guest and commits its slots
    }
    ok = ok && Measure(player, stream, run);
    player.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    return ok;
}

}  // namespace

int main() {
    fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-stream", "clip_30.mp4", "testsrc2=s=1280x720:r=30:d=26", home,
                                       clip, {"-preset", "veryfast"}))
        return 1;
    Run off, on;
    if (!PlayOnce(home, clip, false, off) || !PlayOnce(home, clip, true, on) || off.presented <= 0 ||
        on.presented <= 0) {
        std::fprintf(stderr, "A run failed; see %s/player.log.\n", home.c_str());
        return 1;
    }
    const double frame_time_us = std::chrono::duration<double, std::micro>(kMeasure).count() / off.presented;
    const double published = on.published / on.presented;
    const double cost = on.cost_us / frame_time_us;
    std::printf("presented frames over %lld s: %d without the stream, %d with it\n",
                static_cast<long long>(kMeasure.count()), off.presented, on.presented);
    std::printf("published / presented: %.3f (goal >= %.2f: %s)\n", published, kPublishedGoal,
                published >= kPublishedGoal ? "met" : "NOT met");
    std::printf("writer's main-thread cost %.0f us per frame = %.1f%% of the %.0f us frame time (goal <= %.0f%%: %s)\n",
                on.cost_us, 100.0 * cost, frame_time_us, 100.0 * kCostGoal, cost <= kCostGoal ? "met" : "NOT met");
    fs::remove_all(home);
    return 0;
}
