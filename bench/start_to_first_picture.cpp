// The player's start to the first picture of a movie given on its command
// line, beside ffmpeg decoding the same first frame (no window, no OpenGL),
// at rest and under a load the bench makes itself.
//
// The player is timed from the start of the process to the first read from
// the X server that shows the clip's picture. The clip carries a large
// magenta block over its middle, so the picture counts as shown once enough
// magenta pixels lie in a band across the screen at a third of its height,
// where the player's viewport shows the block and no thumbnail of the clip
// lies. The band alone is read, every 5 ms: reading the whole screen that
// often slows the X server the player draws through. The player is also
// timed by its own account, the first "status" that shows the viewport with
// a frame of the clip in the cache.
//
// Each round runs the player on a clip it has never shown, which it opens at
// the clip's first frame (the figure the goal is about), then ffmpeg, then
// the player reopening the clip at a remembered frame, which it reaches by
// decoding from the key frame (a second row). With DOVRANE_BENCH_START_BUSY
// set to a count of threads, each round then runs the first showing and
// ffmpeg again while that many threads spin on the bench's processors, so
// the load's cost is measured side by side with the rest. The first round
// compiles the shaders and is left out of the medians.
// Each run also tells whether the player had loaded the image library, which
// a movie has no use for. Goal: under the bench's load, the first showing
// within 2x its figure at rest (ffmpeg's own slip printed beside it).
// Needs a display: run it under xvfb-run or tests/support/own_display.sh.
// DOVRANE_BENCH_PLAYER names another build of the player; DOVRANE_BENCH_BEFORE
// names the build before a change, whose runs then alternate with this one's
// on the same profile, each row's runs going first in turn.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

constexpr int kRuns = 8;
constexpr double kGoalRatio = 2.0;
// The frame the resuming runs reopen at; the clip has one key frame, at 0.
constexpr int kRememberedFrame = 40;
// The band read, as shares of the screen's height, and the magenta pixels in
// it that make the picture shown (the player's viewport holds over 10,000 at
// 1280x720).
constexpr double kBandTop = 0.30, kBandBottom = 0.40;
constexpr long kShownBlockPixels = 4000;
constexpr int kSampleStep = 2;
constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kPatience = std::chrono::seconds(60);

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

using benchstats::Median;

// A two-second 1080p H.264 clip with one key frame and a magenta block over its middle ninth.
bool MakeClip(const fs::path& clip) {
    return benchmedia::RunProgram(
               {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=24:duration=2", "-vf",
                "drawbox=x=iw/3:y=ih/3:w=iw/3:h=ih/3:color=0xFF00FF:t=fill", "-c:v", "libx264", "-preset", "veryfast",
                "-g", "250", "-pix_fmt", "yuv420p", clip.string()},
               benchmedia::ErrorOutput::Show) == 0;
}

bool Magenta(unsigned long pixel, const XImage& image) {
    const auto channel = [&](unsigned long mask) {
        const int shift = __builtin_ctzl(mask);
        return static_cast<int>((pixel & mask) >> shift);
    };
    return channel(image.red_mask) > 180 && channel(image.green_mask) < 80 && channel(image.blue_mask) > 180;
}

// Whether the band shows the clip's magenta block at a size only a shown picture has.
bool ScreenShowsClip(Display* display) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int screen_height = DisplayHeight(display, DefaultScreen(display));
    const int top = static_cast<int>(screen_height * kBandTop);
    const int height = static_cast<int>(screen_height * kBandBottom) - top;
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    long samples = 0;
    for (int y = 0; y < height; y += kSampleStep)
        for (int x = 0; x < width; x += kSampleStep) samples += Magenta(XGetPixel(image, x, y), *image) ? 1 : 0;
    XDestroyImage(image);
    return samples * kSampleStep * kSampleStep >= kShownBlockPixels;
}

// Watches the screen on its own connection from `start` until the clip shows.
class ScreenWatch {
public:
    ScreenWatch(Display* display, Clock::time_point start)
        : thread_([this, display, start] {
              for (const auto deadline = start + kPatience; !stop_ && Clock::now() < deadline;) {
                  if (ScreenShowsClip(display)) {
                      shown_ms_ = Ms(Clock::now() - start);
                      return;
                  }
                  std::this_thread::sleep_for(kPoll);
              }
          }) {}
    ~ScreenWatch() { Stop(); }
    // Milliseconds from the start to the clip shown; negative when it never showed.
    double Wait() {
        thread_.join();
        return shown_ms_;
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    double shown_ms_ = -1.0;
    std::thread thread_;
};

// Waits until no window shows the clip any more, so the next run starts from a screen without it.
void AwaitScreenClear(Display* display) {
    benchplayer::WaitUntil([&] { return !ScreenShowsClip(display); }, std::chrono::seconds(10), kPoll);
}

double FfmpegFirstFrameMs(const fs::path& clip) {
    const auto start = Clock::now();
    const int status =
        benchmedia::RunProgram({"ffmpeg", "-v", "quiet", "-i", clip.string(), "-frames:v", "1", "-f", "null", "-"});
    return status == 0 ? Ms(Clock::now() - start) : -1.0;
}

// Threads spinning on the bench's processors while they are asked to, the
// bench's own load.
class BusyLoad {
public:
    explicit BusyLoad(int threads) : count_(threads) {}
    ~BusyLoad() { Stop(); }
    int Threads() const { return count_; }
    void Start() {
        stop_ = false;
        for (int i = 0; i < count_; ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {}
            });
    }
    void Stop() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

private:
    int count_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

bool PlayerMapsImageLibrary(pid_t player) {
    std::ifstream maps("/proc/" + std::to_string(player) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libOpenImageIO") != std::string::npos) return true;
    }
    return false;
}

// How the player meets the clip: never shown before, or reopened where it was left.
enum class Opening { FirstShowing, Resume };

// The profile's history of clips shown: forgotten for a first showing;
// otherwise every clip it holds reopens at the remembered frame.
void PrepareHistory(const fs::path& home, Opening opening) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home, error)) {
        if (entry.path().filename() != "playback_history.json") continue;
        if (opening == Opening::FirstShowing) {
            fs::remove(entry.path(), error);
            continue;
        }
        json history = json::parse(std::ifstream(entry.path()), nullptr, false);
        if (!history.is_object()) continue;
        for (json& clip : history) clip["playhead"] = kRememberedFrame;
        std::ofstream(entry.path()) << history.dump();
    }
}

struct PlayerRun {
    double screen_ms = -1.0;  // the clip's picture on the screen
    double status_ms = -1.0;  // the player's own "status" first telling of it
    bool image_library_loaded = false;
};

bool StatusShowsPicture(benchplayer::LineClient& client) {
    const json cache = client.Ask({{"cmd", "ram-info"}});
    const json items = cache.is_object() ? cache.value("items", json::array()) : json::array();
    if (items.empty() || items[0].value("cached_frames", 0) <= 0) return false;
    const json status = client.Ask({{"cmd", "status"}});
    return status.is_object() && !status["playback"].value("viewport_hidden", true);
}

PlayerRun StartToFirstPicture(Display* display, const fs::path& home, const fs::path& clip, const fs::path& build,
                              Opening opening) {
    PlayerRun run;
    PrepareHistory(home, opening);
    AwaitScreenClear(display);
    const uint16_t port = benchplayer::FreePort();
    const auto start = Clock::now();
    ScreenWatch watch(display, start);
    if (!benchplayer::StartPlayer(home, clip.string(), port, build)) return run;
    benchplayer::LineClient client;
    if (client.Connect(port, kPatience, kPoll)) {
        if (benchplayer::WaitUntil([&] { return StatusShowsPicture(client); }, kPatience, kPoll))
            run.status_ms = Ms(Clock::now() - start);
        run.screen_ms = watch.Wait();
        run.image_library_loaded = PlayerMapsImageLibrary(benchplayer::gPlayer);
        client.Ask({{"cmd", "quit"}});
    }
    watch.Stop();
    benchplayer::StopPlayer();
    return run;
}

double Ratio(double figure, double reference) { return figure > 0.0 && reference > 0.0 ? figure / reference : 0.0; }

const char* Met(double ratio) { return ratio > 0.0 && ratio <= kGoalRatio ? "met" : "not met"; }

// How the player meets the clip in a round, and under which load.
enum class Row { FirstShowing, Resume, FirstShowingLoaded };

// One build's warm runs of one row.
struct RowFigures {
    std::vector<double> screen_ms, status_ms;
    int image_library_runs = 0, runs = 0;

    void Add(const PlayerRun& run, bool warm) {
        ++runs;
        if (run.image_library_loaded) ++image_library_runs;
        if (!warm || run.screen_ms < 0.0) return;
        screen_ms.push_back(run.screen_ms);
        status_ms.push_back(run.status_ms);
    }
    double Screen() const { return Median(screen_ms); }
    void Report(const std::string& name, double ffmpeg) const {
        std::printf(
            "%s: median of %zu warm runs %.0f ms on screen (%.0f ms by status), %.2fx ffmpeg decoding the first "
            "frame; image library loaded in %d of %d runs\n",
            name.c_str(), screen_ms.size(), Screen(), Median(status_ms), Ratio(Screen(), ffmpeg), image_library_runs,
            runs);
    }
};

// ffmpeg's warm runs, at rest and under the bench's load.
struct ReferenceFigures {
    std::vector<double> rest_ms, loaded_ms;
    double Rest() const { return Median(rest_ms); }
    double Loaded() const { return Median(loaded_ms); }
};

struct BuildFigures {
    const char* name;
    fs::path build;  // empty: the build beside the bench
    RowFigures first_showing, resume, loaded;

    void Run(Display* display, const fs::path& home, const fs::path& clip, Row row, int round) {
        const Opening opening = row == Row::Resume ? Opening::Resume : Opening::FirstShowing;
        const PlayerRun run = StartToFirstPicture(display, home, clip, build, opening);
        const char* titles[] = {"first showing", "resuming", "first showing under load"};
        std::printf("run %d: %s, %s: %.0f ms on screen, %.0f ms by status (image library %s)\n", round, name,
                    titles[static_cast<int>(row)], run.screen_ms, run.status_ms,
                    run.image_library_loaded ? "loaded" : "not loaded");
        RowFigures* rows[] = {&first_showing, &resume, &loaded};
        rows[static_cast<int>(row)]->Add(run, round > 0);
    }
    void Report(const ReferenceFigures& ffmpeg, int busy) const {
        first_showing.Report(std::string(name) + ", first showing (frame 0)", ffmpeg.Rest());
        resume.Report(std::string(name) + ", resuming at frame " + std::to_string(kRememberedFrame), ffmpeg.Rest());
        if (busy <= 0) return;
        loaded.Report(std::string(name) + ", first showing with " + std::to_string(busy) + " busy threads",
                      ffmpeg.Loaded());
        const double slip = Ratio(loaded.Screen(), first_showing.Screen());
        std::printf("%s: the load slows the first showing %.2fx (goal <= %.1fx: %s), ffmpeg's first frame %.2fx\n",
                    name, slip, kGoalRatio, Met(slip), Ratio(ffmpeg.Loaded(), ffmpeg.Rest()));
    }
};

int BusyThreads() {
    const char* busy = std::getenv("DOVRANE_BENCH_START_BUSY");
    return busy != nullptr ? std::max(0, std::atoi(busy)) : 0;
}

}  // namespace

int main() {
    // The screen is read from a watch thread and from the main one, never both at once.
    XInitThreads();
    Display* display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    char pattern[] = "/tmp/dovrane-bench-start-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path folder = pattern;
    const fs::path clip = folder / "shot.mp4";
    if (!MakeClip(clip)) {
        std::fprintf(stderr, "ffmpeg could not make the clip.\n");
        return 1;
    }
    const fs::path home = folder / "home";
    fs::create_directories(home);
    const char* before_build = std::getenv("DOVRANE_BENCH_BEFORE");
    const fs::path before = before_build != nullptr ? fs::path(before_build) : fs::path();
    BusyLoad load(BusyThreads());
    std::printf("load before: %s; %d busy threads for the loaded rows\n", benchmedia::LoadAverages().c_str(),
                load.Threads());
    BuildFigures this_build{"player", {}, {}, {}, {}}, build_before{"build before", before, {}, {}, {}};
    ReferenceFigures ffmpeg;
    for (int run = 0; run < kRuns; ++run) {
        // One profile for every run: the first round compiles the shaders, the rest find them cached.
        // With a build before, the two take turns at going first, so neither always finds the other's traces.
        const auto run_builds = [&](Row row) {
            const bool before_first = !before.empty() && run % 2 == 1;
            if (before_first) build_before.Run(display, home, clip, row, run);
            this_build.Run(display, home, clip, row, run);
            if (!before.empty() && !before_first) build_before.Run(display, home, clip, row, run);
        };
        run_builds(Row::FirstShowing);
        const double rest = FfmpegFirstFrameMs(clip);
        run_builds(Row::Resume);
        double loaded = -1.0;
        if (load.Threads() > 0) {
            load.Start();
            run_builds(Row::FirstShowingLoaded);
            loaded = FfmpegFirstFrameMs(clip);
            load.Stop();
            std::printf("run %d: load %s at its end\n", run, benchmedia::LoadAverages().c_str());
        }
        std::printf("run %d: ffmpeg %.0f ms, under load %.0f ms\n", run, rest, loaded);
        if (run == 0) continue;
        ffmpeg.rest_ms.push_back(rest);
        if (loaded > 0.0) ffmpeg.loaded_ms.push_back(loaded);
    }
    std::printf("warm runs: ffmpeg decoding the first frame %.0f ms, under load %.0f ms (medians of %zu)\n",
                ffmpeg.Rest(), ffmpeg.Loaded(), ffmpeg.rest_ms.size());
    this_build.Report(ffmpeg, load.Threads());
    if (!before.empty()) build_before.Report(ffmpeg, load.Threads());
    std::printf("load after: %s\n", benchmedia::LoadAverages().c_str());
    XCloseDisplay(display);
    std::error_code code;
    fs::remove_all(folder, code);
    return 0;
}
