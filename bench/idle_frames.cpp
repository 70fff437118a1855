// What an idle player costs: the processor seconds (user and system, all its
// threads) of a paused player on one clip with no input for a minute, and of
// 200 "status" answers asked one after another, with the interface frames it
// made and drew meanwhile. Needs a display: run it under xvfb-run. Starts the
// player built beside it with a private profile (DOVRANE_BENCH_PLAYER names
// another: run two at once, one per build, and compare the ratios).
// DOVRANE_BENCH_IDLE_SECONDS shortens or lengthens the idle minute (600 for
// the ten-minute watch of a long playlist); DOVRANE_BENCH_IDLE_ROWS opens a
// playlist of that many rows of the clip instead of the clip alone, and the
// resident memory is printed each minute and at the end, so a player whose
// strips and thumbnails keep growing while paused shows it, with what the
// thumbnails hold against their budget at the end. DOVRANE_BENCH_IDLE_SHEET=1
// opens the Contact Sheet window on the paused player and times the rest from
// there: once its cells and the rows' strips are made it should draw only
// when what it shows changes. Each minute prints the frames drawn in it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "playlist/row_thumbnail_cache.h"  // kKeptThumbnailBytesLimit

namespace {

namespace fs = std::filesystem;
using benchplayer::LineClient;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace nlohmann::literals;

constexpr int kStatusAnswers = 200;
constexpr double kThumbnailBudgetMiB = static_cast<double>(kKeptThumbnailBytesLimit) / (1 << 20);

LineClient gClient;

using benchplayer::WaitUntil;

// User and system seconds of the player's whole process, from /proc.
double ProcessorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double user = 0.0, system = 0.0;
    for (int index = 3; fields >> field; ++index) {  // the state is field 3
        if (index == 14) user = std::stod(field);
        if (index == 15) {
            system = std::stod(field);
            break;
        }
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Counts {
    int64_t made = 0;
    int64_t left_undrawn = 0;
    json wakes = json::object();
};

int64_t ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    return -1;
}

Counts FrameCounts() {
    const json status = gClient.Ask({{"cmd", "status"}});
    if (!status.is_object() || !status.contains("redraw")) return {};
    const json& redraw = status["redraw"];
    return {redraw.value("frames", int64_t{0}), redraw.value("unchanged", int64_t{0}),
            redraw.value("wakes", json::object())};
}

// The frames made and put on screen between two counts.
int64_t Drawn(const Counts& before, const Counts& after) {
    return (after.made - before.made) - (after.left_undrawn - before.left_undrawn);
}

// Sleeps `seconds`, printing the resident memory, the share of a core spent
// and the frames drawn in each minute of it; answers the share of the last
// half, once the strips made at the start of a long playlist's rest are
// behind it.
double RestWatchingMemory(int seconds) {
    const double from = ProcessorSeconds(benchplayer::gPlayer);
    double half_from = from;
    for (int done = 0; done < seconds;) {
        const int step = std::min(60, seconds - done);
        const double minute_from = ProcessorSeconds(benchplayer::gPlayer);
        const Counts frames_from = FrameCounts();
        std::this_thread::sleep_for(std::chrono::seconds(step));
        done += step;
        const double spent = ProcessorSeconds(benchplayer::gPlayer) - minute_from;
        std::printf("after %4d s paused: resident %8lld kB, %5.1f %% of a core this minute, %3lld frames drawn, %s\n",
                    done, static_cast<long long>(ResidentKb(benchplayer::gPlayer)), 100.0 * spent / step,
                    static_cast<long long>(Drawn(frames_from, FrameCounts())), benchmedia::LoadAverages().c_str());
        std::fflush(stdout);
        if (done <= seconds / 2) half_from = ProcessorSeconds(benchplayer::gPlayer);
    }
    const int half = seconds - (seconds / 2 / 60) * 60;
    return 100.0 * (ProcessorSeconds(benchplayer::gPlayer) - half_from) / std::max(1, half);
}

// The frames made over a few seconds of rest, less the one the second ask makes.
bool Settled() {
    const Counts before = FrameCounts();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return FrameCounts().made - before.made <= 6;
}

void Report(const char* what, double seconds, const Counts& before, const Counts& after) {
    std::printf("%-28s %8.3f processor-s  frames made %5lld, left undrawn %5lld\n", what, seconds,
                static_cast<long long>(after.made - before.made),
                static_cast<long long>(after.left_undrawn - before.left_undrawn));
    std::string wakes;
    for (const auto& [reason, count] : after.wakes.items()) {
        const int64_t grew = count.get<int64_t>() - before.wakes.value(reason, int64_t{0});
        if (grew > 0) wakes += " " + reason + " " + std::to_string(grew);
    }
    std::printf("%-28s wakes:%s\n", "", wakes.c_str());
}

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return 1;
    }
    const char* idle_text = std::getenv("DOVRANE_BENCH_IDLE_SECONDS");
    const int idle_seconds = idle_text != nullptr ? std::max(1, std::atoi(idle_text)) : 60;
    char pattern[] = "/tmp/dovrane-bench-idle-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path home = pattern;
    const fs::path clip = home / "clip.mp4";
    if (!benchplayer::MakeTestClip(clip.string(), "testsrc=s=640x360:r=24:d=4")) return 1;
    const char* rows_text = std::getenv("DOVRANE_BENCH_IDLE_ROWS");
    const int rows = rows_text != nullptr ? std::max(1, std::atoi(rows_text)) : 1;
    std::string opened = clip.string();
    if (rows > 1) {
        if (!benchplayer::WriteLinkedPlaylist(home, clip, rows, nullptr)) return 1;
        opened = (home / "rows.qjl").string();
    }
    if (!benchplayer::OpenPlayer(home, opened, gClient)) return 1;
    // The clip plays as it opens: paused on a frame, then the player left
    // alone until it stops drawing of its own accord.
    const bool shown = WaitUntil(
        [] {
            return gClient.Ask({{"cmd", "status"}}).value("/playback/currentFrame"_json_pointer, 0) > 0;
        },
        std::chrono::seconds(60));
    gClient.Ask({{"cmd", "pause"}});
    // The sheet opens on the paused player and the rest is timed from there:
    // its cells and the rows' strips are made in its first seconds (a minute
    // or so on a busy machine), and then nothing it shows changes.
    const char* sheet_text = std::getenv("DOVRANE_BENCH_IDLE_SHEET");
    const bool sheet = sheet_text != nullptr && std::atoi(sheet_text) != 0;
    if (sheet) gClient.Ask({{"cmd", "contact-sheet"}, {"open", true}});
    const bool settled = sheet || WaitUntil(Settled, std::chrono::seconds(90));
    if (!shown || !settled) {
        const json redraw = gClient.Ask({{"cmd", "status"}}).value("redraw", json::object());
        std::fprintf(stderr, "The player did not settle (state %s, animation \"%s\"); the figures include its work.\n",
                     redraw.value("state", "?").c_str(), redraw.value("animation", "").c_str());
    }

    const std::string load_before = benchmedia::LoadAverages();
    const Counts idle_start = FrameCounts();
    const double idle_from = ProcessorSeconds(benchplayer::gPlayer);
    const int64_t resident_before = ResidentKb(benchplayer::gPlayer);
    const double last_half_share = RestWatchingMemory(idle_seconds);
    const double idle = ProcessorSeconds(benchplayer::gPlayer) - idle_from;
    const Counts idle_end = FrameCounts();

    const double answers_from = ProcessorSeconds(benchplayer::gPlayer);
    const auto answers_start = Clock::now();
    for (int i = 0; i < kStatusAnswers; ++i) gClient.Ask({{"cmd", "status"}});
    const double answers_wall = std::chrono::duration<double>(Clock::now() - answers_start).count();
    const double answers = ProcessorSeconds(benchplayer::gPlayer) - answers_from;
    const Counts answers_end = FrameCounts();

    std::printf("load averages before: %s, after: %s\n", load_before.c_str(), benchmedia::LoadAverages().c_str());
    const std::string idle_name = "paused, idle " + std::to_string(idle_seconds) + " s, " + std::to_string(rows) +
                                  " rows" + (sheet ? ", Contact Sheet open" : "");
    Report(idle_name.c_str(), idle, idle_start, idle_end);
    const int64_t drawn = Drawn(idle_start, idle_end);
    std::printf("%-28s frames drawn %lld, %.1f a minute\n", "", static_cast<long long>(drawn),
                60.0 * static_cast<double>(drawn) / idle_seconds);
    std::printf(
        "%-28s %.1f %% of a core (%.1f %% in the last half); resident %lld kB at the start, %lld kB at the end\n", "",
        100.0 * idle / idle_seconds, last_half_share, static_cast<long long>(resident_before),
        static_cast<long long>(ResidentKb(benchplayer::gPlayer)));
    // What the rows' strips, cards and track B's strip hold, as the player counts it.
    const double thumbnails =
        gClient.Ask({{"cmd", "status"}}).value("/memory/posts/thumbnails"_json_pointer, 0.0) / (1 << 20);
    std::printf("%-28s thumbnails hold %.1f MiB of their %.0f MiB budget: %s\n", "", thumbnails, kThumbnailBudgetMiB,
                thumbnails <= kThumbnailBudgetMiB ? "within" : "OVER");
    Report("200 \"status\" answers", answers, idle_end, answers_end);
    std::printf("%-28s %8.3f ms processor each, %.1f ms apart\n", "", 1e3 * answers / kStatusAnswers,
                1e3 * answers_wall / kStatusAnswers);
    gClient.Ask({{"cmd", "quit"}});
    benchplayer::StopPlayer();
    fs::remove_all(home);
    return 0;
}
