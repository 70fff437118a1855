// What the running player gives back when its playlist is cleared: it adds
// 200 clips (1080p H.264, each its own path), one at a time as a reviewer
// drops them in, clears the playlist, and waits for its resident memory to
// settle; twice, so that a second day's clips show what the first left. It
// prints resident memory at rest before, with the clips loaded and after each
// clear; the goal is every clear back within 100 MB of where it started.
// Needs a display: run it under xvfb-run -s "-screen 0 1280x720x24".
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_player.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClips = 200;
constexpr int kRounds = 2;
constexpr int64_t kGoalMb = 100;

int64_t ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6) / 1024;
    return -1;
}

// Resident memory once it has held within 2 MB for 10 s (at most a minute):
// the clips' workers let go of theirs over several seconds.
int64_t SettledResidentMb(pid_t pid) {
    int64_t settled = ResidentMb(pid), lowest = settled;
    auto since = Clock::now();
    for (const auto deadline = Clock::now() + std::chrono::minutes(1); Clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int64_t now = ResidentMb(pid);
        lowest = std::min(lowest, now);
        if (std::abs(now - settled) > 2) {
            settled = now;
            since = Clock::now();
        } else if (Clock::now() - since >= std::chrono::seconds(10)) {
            return now;
        }
    }
    return lowest;
}

bool AddClips(benchplayer::LineClient& player, const std::vector<std::string>& clips) {
    for (const std::string& clip : clips)
        if (player.Ask({{"cmd", "playlist-add"}, {"path", clip}}).value("status", "") != "ok") return false;
    return true;
}

}  // namespace

int main() {
    benchplayer::fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-clear", "clip.mp4", "testsrc2=size=1920x1080:rate=24:duration=2",
                                       home, clip))
        return 2;
    std::vector<std::string> clips;
    if (!benchplayer::WriteLinkedPlaylist(home, clip, kClips, &clips)) {
        std::fprintf(stderr, "playlist_clear_memory: the clips' links could not be made in %s\n", home.c_str());
        return 2;
    }
    benchplayer::LineClient player;
    if (!benchplayer::OpenPlayer(home, "", player)) return 2;
    player.Ask({{"cmd", "pause"}});
    const int64_t start = SettledResidentMb(benchplayer::gPlayer);
    std::printf("playlist_clear_memory: %d clips added and cleared, %d rounds; %s\n", kClips, kRounds,
                benchmedia::LoadAverages().c_str());
    std::printf("at rest before: resident %lld MB\n", static_cast<long long>(start));
    int64_t worst = 0;
    for (int round = 1; round <= kRounds; ++round) {
        if (!AddClips(player, clips)) {
            std::fprintf(stderr, "playlist_clear_memory: a clip was not added; see %s/player.log\n", home.c_str());
            benchplayer::StopPlayer();
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));  // the clips' first pictures and facts
        const int64_t loaded = ResidentMb(benchplayer::gPlayer);
        player.Ask({{"cmd", "playlist-clear"}});
        const int64_t cleared = SettledResidentMb(benchplayer::gPlayer);
        worst = std::max(worst, cleared - start);
        std::printf("round %d: loaded %lld MB, cleared %lld MB (%+lld MB from the start, %.2f MB a clip)\n", round,
                    static_cast<long long>(loaded), static_cast<long long>(cleared),
                    static_cast<long long>(cleared - start), static_cast<double>(cleared - start) / kClips);
    }
    std::printf("kept after a clear at most %+lld MB (goal: within %lld MB: %s)\n", static_cast<long long>(worst),
                static_cast<long long>(kGoalMb), worst <= kGoalMb ? "met" : "NOT met");
    player.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    return worst <= kGoalMb ? 0 : 1;
}
