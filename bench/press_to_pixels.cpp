// Press to pixels in the idle player: how long a person's press takes to show
// its result on the screen, for a menu title (acts on the press), the About
// window's Close button (acts on the release) and a key (the right arrow steps
// the paused clip), and how many frames the player drew from the press to the
// one that showed it. Before each press the player is left alone long enough
// to fall asleep in its event wait, as it would between a supervisor's
// clicks; the screen is then read straight from the X server, so nothing but
// the press itself wakes the player. Goal: the result on the second drawn
// frame at the latest, which is two frames at the display's rate wherever a
// frame is drawn within one (software OpenGL under Xvfb takes several).
// Needs a display: run it under xvfb-run -s "-screen 0 1280x720x24 -r" (the
// menu places are those of 1280x720).
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_stats.h"

namespace {

using nlohmann::json;
using PtClock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kGoalFrames = 2.0;  // drawn frames, the one showing the result included
constexpr int kRounds = 5;
constexpr auto kFallAsleep = std::chrono::milliseconds(1600);  // past the loop's one-second input hold
constexpr auto kGiveUp = std::chrono::seconds(5);
// A "status" answer's own turn draws nothing new; this lets it end before the screen is read.
constexpr auto kAfterStatus = std::chrono::milliseconds(100);
constexpr int kHelpMenuX = 492, kMenuY = 11, kAboutItemY = 220;

struct ScreenArea {
    int x = 0, y = 0, width = 1280, height = 720;
};

// A checksum of what the X server shows in `region`.
uint64_t ScreenHash(Display* display, const ScreenArea& region) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), region.x, region.y, static_cast<unsigned>(region.width),
                  static_cast<unsigned>(region.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    uint64_t hash = 1469598103934665603ull;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
    for (std::size_t i = 0; i < bytes; ++i)
        hash = (hash ^ static_cast<unsigned char>(image->data[i])) * 1099511628211ull;
    XDestroyImage(image);
    return hash;
}

void Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    benchmedia::RunProgram(command);
}

double SteadySeconds() { return std::chrono::duration<double>(PtClock::now().time_since_epoch()).count(); }

json Redraw(benchplayer::LineClient& client) { return client.Ask({{"cmd", "status"}})["redraw"]; }

struct PressMeasure {
    double ms = -1.0;    // from the press to the first changed pixel; negative when nothing changed
    int64_t drawn = -1;  // frames the player presented from the press to the one that showed the change
};

// One press of `region`'s control, the player asleep before it. Nothing is
// asked of the player until the change shows; the frames it presented in
// between are then counted from the times it keeps (the steady clock is the
// system's, shared by both programs).
PressMeasure PressToPixels(benchplayer::LineClient& client, Display* display, const ScreenArea& region,
                           const std::function<void()>& press) {
    std::this_thread::sleep_for(kFallAsleep);
    for (const auto deadline = PtClock::now() + kGiveUp;
         Redraw(client).value("state", "") != "asleep" && PtClock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::this_thread::sleep_for(kAfterStatus);
    const uint64_t before = ScreenHash(display, region);
    PressMeasure measure;
    const double pressed = SteadySeconds();
    const auto start = PtClock::now();
    press();
    while (PtClock::now() - start < kGiveUp) {
        if (ScreenHash(display, region) == before) continue;
        const double seen = SteadySeconds();
        measure.ms = std::chrono::duration<double, std::milli>(PtClock::now() - start).count();
        const json presented = Redraw(client)["presented_s"];
        measure.drawn = 0;
        for (const json& at : presented)
            if (at.get<double>() > pressed && at.get<double>() <= seen) ++measure.drawn;
        break;
    }
    return measure;
}

// The About window's rectangle and its Close button's centre, once they
// read the same a few frames apart: a window's first frames size it.
bool AboutPlaces(benchplayer::LineClient& client, ScreenArea& window, int& close_x, int& close_y) {
    json last;
    for (const auto deadline = PtClock::now() + std::chrono::seconds(10); PtClock::now() < deadline;) {
        const json about = client.Ask({{"cmd", "status"}})["windows"]["about"];
        const bool settled = about == last;
        last = about;
        if (settled && about.is_object() && about["window"].is_array() && about["close"].is_array()) {
            const json& w = about["window"];
            window = {static_cast<int>(w[0].get<double>()), static_cast<int>(w[1].get<double>()),
                      std::max(1, static_cast<int>(w[2].get<double>() - w[0].get<double>())),
                      std::max(1, static_cast<int>(w[3].get<double>() - w[1].get<double>()))};
            const json& c = about["close"];
            close_x = static_cast<int>((c[0].get<double>() + c[2].get<double>()) / 2);
            close_y = static_cast<int>((c[1].get<double>() + c[3].get<double>()) / 2);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
}

using benchstats::Median;

void Report(const char* name, const std::vector<PressMeasure>& measures) {
    std::vector<double> times, frames;
    for (const PressMeasure& m : measures) {
        times.push_back(m.ms);
        frames.push_back(static_cast<double>(m.drawn));
    }
    const double median = Median(times, -1.0);
    const double drawn = Median(frames, -1.0);
    std::printf("%-36s median %7.1f ms (%4.1f frames at 60 Hz), %3.1f frames drawn (goal at most %.0f: %s)\n", name,
                median, median / kFrameMs, drawn, kGoalFrames,
                median >= 0.0 && drawn >= 0.0 && drawn <= kGoalFrames ? "met" : "NOT met");
    std::printf("%-36s each: ", "");
    for (const PressMeasure& m : measures) std::printf(" %.0f ms/%lld", m.ms, static_cast<long long>(m.drawn));
    std::printf("\n");
}

}  // namespace

int main() {
    benchplayer::fs::path home;
    std::string clip;
    if (!benchplayer::MakeHomeWithClip("dovrane-bench-press", "clip.mp4", "testsrc=s=640x360:r=24:d=20", home, clip))
        return 1;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    benchplayer::LineClient client;
    if (!benchplayer::OpenPlayer(home, clip, client)) return 1;
    client.Ask({{"cmd", "pause"}});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // first pictures up, the clip paused

    std::vector<PressMeasure> menu, button, key;
    bool placed = true;
    for (int round = 0; round < kRounds && placed; ++round) {
        Xdotool({"mousemove", std::to_string(kHelpMenuX), std::to_string(kMenuY)});
        menu.push_back(PressToPixels(client, display, {kHelpMenuX - 20, kMenuY + 10, 260, 240}, [] {
            Xdotool({"mousedown", "1"});
        }));
        // A hand's quick pace to the item: let go as soon as the menu shows,
        // on the item a moment later, the click a moment after that.
        Xdotool({"mouseup", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool({"mousemove", std::to_string(kHelpMenuX + 40), std::to_string(kAboutItemY)});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool({"click", "1"});
        ScreenArea about;
        int close_x = 0, close_y = 0;
        placed = AboutPlaces(client, about, close_x, close_y);
        if (!placed) break;
        Xdotool({"mousemove", std::to_string(close_x), std::to_string(close_y)});
        button.push_back(PressToPixels(client, display, about, [] { Xdotool({"click", "1"}); }));
        Xdotool({"mousemove", "640", "300"});
        key.push_back(PressToPixels(client, display, {}, [] { Xdotool({"key", "Right"}); }));
    }
    client.Ask({{"cmd", "quit"}});
    waitpid(benchplayer::gPlayer, nullptr, 0);
    XCloseDisplay(display);
    if (!placed) {
        std::fprintf(stderr, "The About window did not open from the Help menu; see %s/player.log.\n", home.c_str());
        return 1;
    }
    std::printf("load: %s\n", benchmedia::LoadAverages().c_str());
    Report("menu title (acts on the press)", menu);
    Report("About's Close (acts on the release)", button);
    Report("right arrow (steps the paused clip)", key);
    benchplayer::fs::remove_all(home);
    return 0;
}
