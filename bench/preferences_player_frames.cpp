// The running player's interface frame time with the Preferences window open
// on Cache & Performance and the query "cache", held against the same player
// with the window closed (goal at most 1.3x). The player plays a looping clip
// so that it draws continuously; its own "status" answer gives the build
// time of every interface frame ("redraw" "ui_ms"). The window is opened,
// searched and closed with the pointer and keys (xdotool), three times each way;
// the medians are compared. Needs a display: run it under
// xvfb-run -s "-screen 0 1280x720x24" (the menu places are those of 1280x720).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"

namespace {

namespace fs = std::filesystem;
using benchplayer::LineClient;
using nlohmann::json;

constexpr double kGoal = 1.3;
constexpr std::chrono::seconds kMeasureSpan{4};
// Off the Preferences window, which covers the middle of the screen.
constexpr benchplayer::RestPoint kRest{1270, 700};

void ClickRect(const json& rect) {
    if (!rect.is_object() || !rect.value("valid", false)) return;
    benchplayer::PointAt(true, static_cast<int>((rect["x0"].get<double>() + rect["x1"].get<double>()) / 2),
                         static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
}

json PreferencesWindow(LineClient& player) { return player.Ask({{"cmd", "status"}})["windows"]["preferences"]; }

// Edit > Preferences...; the first time also the page and the query.
bool OpenOnCachePage(LineClient& player, bool first) {
    benchplayer::PointAt(true, 97, 11);
    benchplayer::PointAt(true, 137, 106);
    json prefs = PreferencesWindow(player);
    if (!prefs.contains("rows")) return false;
    if (first) {
        ClickRect(prefs["rows"]["Cache & Performance"]);
        ClickRect(prefs["search"]);
        benchmedia::RunProgram({"xdotool", "type", "--delay", "60", "cache"});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        prefs = PreferencesWindow(player);
    }
    return prefs.value("section", "") == "cache" && prefs.value("query", "") == "cache";
}

}  // namespace

int main() {
    fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-prefs", "clip.mp4", "testsrc=s=640x360:r=24:d=90", home, clip))
        return 1;
    LineClient player;
    if (!benchplayer::OpenPlayer(home, clip, player)) return 1;
    std::this_thread::sleep_for(std::chrono::seconds(3));  // playing, first pictures up
    bool first = true;
    const benchplayer::ShownAndHidden rounds = benchplayer::MeasureShownAndHidden(
        player, kMeasureSpan,
        [&player, &first](bool shown) {
            if (!shown) {
                ClickRect(PreferencesWindow(player)["close"]);
                return true;
            }
            const bool open = OpenOnCachePage(player, first);
            first = false;
            return open;
        },
        kRest);
    return benchplayer::ReportShownAndHidden(player, home, rounds,
                                             {"interface frame, Preferences on Cache & Performance, query \"cache\": ",
                                              "interface frame, Preferences closed:                                ",
                                              "The Preferences window did not open on Cache & Performance", kGoal});
}
