// The running player's interface frame time with the Color & Image tab shown
// (F1) and the Curves window open, on a 4K float picture, held against the
// same player with both closed (goal at most 1.5x). The player plays a
// looping 8-frame 3840x2160 float EXR sequence so that it draws continuously;
// "status" "redraw" "ui_ms" gives the build time of every interface frame.
// Three rounds each way; the medians are compared. Needs a display: run it
// under xvfb-run -s "-screen 0 1280x720x24".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

constexpr double kGoal = 1.5;
constexpr int kFrames = 8;
constexpr std::chrono::seconds kMeasureSpan{4};

json Panel(benchplayer::LineClient& player) { return player.Ask({{"cmd", "status"}})["color_panel"]; }

// Shows or hides the tab with its key and opens or closes the Curves window.
bool ShowPanelAndCurves(benchplayer::LineClient& player, bool shown) {
    for (int attempt = 0; attempt < 3 && Panel(player).value("inspector_shown", !shown) != shown; ++attempt) {
        benchmedia::RunProgram({"xdotool", "key", "F1"});
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    player.Ask({{"cmd", "color-panel"}, {"curves_window", shown}});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const json panel = Panel(player);
    return panel.value("inspector_shown", !shown) == shown && panel["curves"].value("window_open", !shown) == shown;
}

using benchstats::Median;

bool MakeSequence(const fs::path& folder) {
    fs::create_directories(folder);
    for (int k = 0; k < kFrames; ++k) {
        const std::string path = (folder / ("plate." + std::to_string(1001 + k) + ".exr")).string();
        const std::string colour = "constant:color=0.18," + std::to_string(0.1 + 0.05 * k) + ",0.4";
        if (benchmedia::RunProgram({"oiiotool", "--pattern", colour, "3840x2160", "3", "-d", "float", "--compression",
                                    "zip", "-o", path}) != 0)
            return false;
    }
    return true;
}

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return 1;
    }
    char pattern[] = "/tmp/dovrane-bench-colour-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path home = pattern;
    if (!MakeSequence(home / "plates")) {
        std::fprintf(stderr, "oiiotool could not make the sequence.\n");
        return 1;
    }
    const uint16_t port = benchplayer::FreePort();
    benchplayer::LineClient player;
    if (!benchplayer::StartPlayer(home, (home / "plates" / "plate.1001.exr").string(), port) ||
        !player.Connect(port, std::chrono::seconds(60))) {
        std::fprintf(stderr, "The player did not open its port; see %s/player.log.\n", home.c_str());
        return 1;
    }
    player.Ask({{"cmd", "play"}});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // playing, the frames in the cache
    std::vector<double> closed, open;
    bool opened = true;
    for (int round = 0; round < 3 && opened; ++round) {
        closed.push_back(benchplayer::MeanInterfaceFrameMs(player, kMeasureSpan));
        opened = ShowPanelAndCurves(player, true);
        if (opened) open.push_back(benchplayer::MeanInterfaceFrameMs(player, kMeasureSpan));
        ShowPanelAndCurves(player, false);
    }
    player.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    if (!opened) {
        std::fprintf(stderr, "The tab or the Curves window did not open; see %s/player.log.\n", home.c_str());
        return 1;
    }
    const double a = Median(open), b = Median(closed);
    std::printf("interface frame, Color & Image tab and Curves open (4K float): %.3f ms\n", a);
    std::printf("interface frame, both closed:                                   %.3f ms\n", b);
    if (b > 0.0)
        std::printf("ratio %.2fx (goal at most %.1fx: %s)\n", a / b, kGoal, a / b <= kGoal ? "met" : "NOT met");
    fs::remove_all(home);
    return 0;
}
