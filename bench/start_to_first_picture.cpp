// The player's start to the first picture of a movie given on its command
// line: from the start of the process to the first "status" that shows the
// viewport with a frame of the clip in the cache. Beside it ffmpeg decoding
// the same clip's first frame (mpv, the reference the goal names, is used
// when installed: "--vo=null --frames=1"). Each run also tells whether the
// player had loaded the image library (libOpenImageIO in its maps), which a
// movie has no use for. The runs alternate with the reference, so load
// swings fall on both. Goal: within 2x the reference with a warm shader
// cache (the runs after the first). Needs a display: run it under xvfb-run.
// DOVRANE_BENCH_PLAYER names another build of the player.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_stats.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 6;
constexpr double kGoalRatio = 2.0;

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

using benchstats::Median;

bool HasCommand(const char* name) {
    return benchmedia::RunProgram({"sh", "-c", std::string("command -v ") + name}) == 0;
}

// A two-second 1080p H.264 clip.
bool MakeClip(const fs::path& clip) {
    return benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=1920x1080:rate=24:duration=2", "-c:v", "libx264", "-preset",
                                   "veryfast", "-pix_fmt", "yuv420p", clip.string()},
                                  benchmedia::ErrorOutput::Show) == 0;
}

double ReferenceMs(const fs::path& clip, bool mpv) {
    const auto start = Clock::now();
    const int status =
        mpv ? benchmedia::RunProgram({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=1", clip.string()})
            : benchmedia::RunProgram({"ffmpeg", "-v", "quiet", "-i", clip.string(), "-frames:v", "1", "-f", "null", "-"});
    return status == 0 ? Ms(Clock::now() - start) : -1.0;
}

json Ask(benchplayer::LineClient& client, const json& request) {
    std::string line;
    if (!client.Send(request.dump() + "\n") || !client.NextAnswer(line)) return nullptr;
    return json::parse(line, nullptr, false);
}

bool PlayerMapsImageLibrary(pid_t player) {
    std::ifstream maps("/proc/" + std::to_string(player) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libOpenImageIO") != std::string::npos) return true;
    }
    return false;
}

struct PlayerRun {
    double first_picture_ms = -1.0;
    bool image_library_loaded = false;
};

PlayerRun StartToFirstPicture(const fs::path& home, const fs::path& clip) {
    PlayerRun run;
    const uint16_t port = benchplayer::FreePort();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(60);
    if (!benchplayer::StartPlayer(home, clip.string(), port)) return run;
    benchplayer::LineClient client;
    if (client.Connect(port, std::chrono::seconds(60), std::chrono::milliseconds(5))) {
        while (Clock::now() < deadline) {
            const json items = Ask(client, {{"cmd", "ram-info"}}).value("items", json::array());
            if (!items.empty() && items[0].value("cached_frames", 0) > 0 &&
                !Ask(client, {{"cmd", "status"}})["playback"].value("viewport_hidden", true)) {
                run.first_picture_ms = Ms(Clock::now() - start);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.image_library_loaded = PlayerMapsImageLibrary(benchplayer::gPlayer);
        Ask(client, {{"cmd", "quit"}});
    }
    benchplayer::StopPlayer();
    return run;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/dovrane-bench-start-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path folder = pattern;
    const fs::path clip = folder / "shot.mp4";
    if (!MakeClip(clip)) {
        std::fprintf(stderr, "ffmpeg could not make the clip.\n");
        return 1;
    }
    fs::create_directories(folder / "home");
    const bool mpv = HasCommand("mpv");
    std::printf("load before: %s\n", benchmedia::LoadAverages().c_str());
    std::vector<double> player_ms, reference_ms;
    int loaded_runs = 0;
    for (int run = 0; run < kRuns; ++run) {
        // One profile for every run: the first compiles the shaders, the rest find them cached.
        const PlayerRun figures = StartToFirstPicture(folder / "home", clip);
        const double reference = ReferenceMs(clip, mpv);
        std::printf("run %d: player %.0f ms (image library %s), %s %.0f ms\n", run, figures.first_picture_ms,
                    figures.image_library_loaded ? "loaded" : "not loaded", mpv ? "mpv" : "ffmpeg", reference);
        if (figures.image_library_loaded) ++loaded_runs;
        if (run == 0 || figures.first_picture_ms < 0.0) continue;
        player_ms.push_back(figures.first_picture_ms);
        reference_ms.push_back(reference);
    }
    const double player = Median(player_ms), reference = Median(reference_ms);
    const double ratio = reference > 0.0 ? player / reference : 0.0;
    std::printf("warm cache, median of %zu: player %.0f ms, %s %.0f ms, ratio %.2f (goal <= %.1f): %s\n",
                player_ms.size(), player, mpv ? "mpv" : "ffmpeg", reference, ratio, kGoalRatio,
                ratio > 0.0 && ratio <= kGoalRatio ? "met" : "not met");
    std::printf("image library loaded in %d of %d runs\n", loaded_runs, kRuns);
    std::printf("load after: %s\n", benchmedia::LoadAverages().c_str());
    std::error_code code;
    fs::remove_all(folder, code);
    return 0;
}
