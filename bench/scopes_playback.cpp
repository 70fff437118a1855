// Playback with the Scopes window open against playback with it closed: a
// 1080p 24 fps clip played for 10 s, counting the "frame_changed" events the
// player sends; the open runs keep at least 95 % of the closed runs' events.
// The two are interleaved (closed, open, closed, open) so that load from
// elsewhere falls on both. Needs a display: run it under xvfb-run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "bench/bench_media.h"
#include "bench/bench_player.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kGoal = 0.95;
constexpr int kRounds = 2;

int PlayedFrames(benchplayer::LineClient& client, bool scopes_open) {
    client.Send(std::string("{\"cmd\":\"scopes\",\"open\":") + (scopes_open ? "true" : "false") + "}\n");
    client.Send("{\"cmd\":\"seek\",\"frame\":0}\n");
    client.AwaitAnswers(2);
    std::this_thread::sleep_for(1s);  // the window opens and the engine starts
    client.Send("{\"cmd\":\"play\"}\n");
    const int frames = client.CountEvents("frame_changed", 10s);  // the play answer passes by
    client.Send("{\"cmd\":\"pause\"}\n");
    client.AwaitAnswers(1);
    return frames;
}

}  // namespace

int main() {
    fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-scopes", "clip_1080p24.mp4", "testsrc2=s=1920x1080:r=24:d=14",
                                       home, clip, {"-preset", "veryfast"}))
        return 1;
    benchplayer::LineClient client;
    if (!benchplayer::OpenPlayer(home, clip, client)) return 1;
    client.Send("{\"cmd\":\"pause\"}\n");
    client.AwaitAnswers(1);
    std::this_thread::sleep_for(2s);
    int closed = 0, open = 0;
    const std::string load_before = benchmedia::LoadAverages();
    for (int round = 0; round < kRounds; ++round) {
        const int c = PlayedFrames(client, false);
        const int o = PlayedFrames(client, true);
        std::printf("round %d: scopes closed %d frames, open %d frames in 10 s\n", round + 1, c, o);
        closed += c;
        open += o;
    }
    std::printf("Load averages before: %s, after: %s\n", load_before.c_str(), benchmedia::LoadAverages().c_str());
    const double ratio = closed > 0 ? static_cast<double>(open) / closed : 0.0;
    std::printf("frame_changed with the Scopes window open / closed: %.3f (goal >= %.2f: %s)\n", ratio, kGoal,
                ratio >= kGoal ? "met" : "NOT MET");
    benchplayer::StopPlayer();
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return 0;
}
