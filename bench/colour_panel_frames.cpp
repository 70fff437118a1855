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
    fs::path home;
    if (!benchplayer::MakeHomeOnDisplay("dovrane-bench-colour", home)) return 1;
    if (!MakeSequence(home / "plates")) {
        std::fprintf(stderr, "oiiotool could not make the sequence.\n");
        return 1;
    }
    benchplayer::LineClient player;
    if (!benchplayer::OpenPlayer(home, (home / "plates" / "plate.1001.exr").string(), player)) return 1;
    player.Ask({{"cmd", "play"}});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // playing, the frames in the cache
    const benchplayer::ShownAndHidden rounds = benchplayer::MeasureShownAndHidden(
        player, kMeasureSpan, [&player](bool shown) { return ShowPanelAndCurves(player, shown); });
    return benchplayer::ReportShownAndHidden(player, home, rounds,
                                             {"interface frame, Color & Image tab and Curves open (4K float): ",
                                              "interface frame, both closed:                                   ",
                                              "The tab or the Curves window did not open", kGoal});
}
