// The player's start to the first picture of a movie given on its command
// line, beside a plain player (ffplay) showing the same clip, and beside
// ffmpeg decoding its first frame (no window, no OpenGL) as before.
//
// Both players are timed the same way: from the start of the process to the
// first read from the X server that shows the clip's picture. The clip
// carries a large magenta block over its middle, so the picture counts as
// shown once enough magenta pixels lie in a band across the screen at a third
// of its height, where the player's viewport and ffplay's window both show
// the block and no thumbnail of the clip lies. The band alone is read, every
// 5 ms: reading the whole screen that often slows the X server the players
// draw through. The player is also timed by its own account, the first
// "status" that shows the viewport with a frame of the clip in the cache.
//
// The runs alternate player, ffplay, ffmpeg, so load swings fall on all
// three. Each player run reopens the clip at the same remembered frame, which
// it reaches by decoding from the key frame; ffplay shows the clip's start.
// The first player run compiles the shaders and is left out of the medians.
// Each run also tells whether the player had loaded the image library, which
// a movie has no use for. Goal: within 2x ffplay with a warm shader cache.
// Needs a display: run it under xvfb-run or tests/support/own_display.sh.
// DOVRANE_BENCH_PLAYER names another build of the player; DOVRANE_BENCH_BEFORE
// names the build before a change, whose runs then alternate with this one's
// on the same profile and the same remembered frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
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
// The frame every player run reopens at; the clip has one key frame, at 0.
constexpr int kRememberedFrame = 40;
// The band read, as shares of the screen's height, and the magenta pixels in
// it that make the picture shown (the player's viewport holds over 10,000 at
// 1280x720, ffplay's window twice that).
constexpr double kBandTop = 0.30, kBandBottom = 0.40;
constexpr long kShownBlockPixels = 4000;
constexpr int kSampleStep = 2;
constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kPatience = std::chrono::seconds(60);

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

using benchstats::Median;

// A two-second 1080p H.264 clip with one key frame and a magenta block over its middle ninth.
bool MakeClip(const fs::path& clip) {
    return benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=1920x1080:rate=24:duration=2", "-vf",
                                   "drawbox=x=iw/3:y=ih/3:w=iw/3:h=ih/3:color=0xFF00FF:t=fill", "-c:v", "libx264",
                                   "-preset", "veryfast", "-g", "250", "-pix_fmt", "yuv420p", clip.string()},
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

// ffplay in a borderless window over the whole screen, as the player's window is.
pid_t StartFfplay(Display* display, const fs::path& clip) {
    const std::string width = std::to_string(DisplayWidth(display, DefaultScreen(display)));
    const std::string height = std::to_string(DisplayHeight(display, DefaultScreen(display)));
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execlp("ffplay", "ffplay", "-loglevel", "quiet", "-nostats", "-an", "-noborder", "-left", "0", "-top", "0", "-x",
           width.c_str(), "-y", height.c_str(), clip.c_str(), nullptr);
    _exit(127);
}

// Ends a child: SIGTERM, and SIGKILL when it is still there after 5 s.
void EndChild(pid_t child) {
    kill(child, SIGTERM);
    const bool ended = benchplayer::WaitUntil([child] { return waitpid(child, nullptr, WNOHANG) == child; },
                                              std::chrono::seconds(5), kPoll);
    if (ended) return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

double FfplayFirstPictureMs(Display* display, const fs::path& clip) {
    AwaitScreenClear(display);
    const auto start = Clock::now();
    ScreenWatch watch(display, start);
    const pid_t ffplay = StartFfplay(display, clip);
    if (ffplay < 0) return -1.0;
    const double shown = watch.Wait();
    EndChild(ffplay);
    return shown;
}

bool PlayerMapsImageLibrary(pid_t player) {
    std::ifstream maps("/proc/" + std::to_string(player) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libOpenImageIO") != std::string::npos) return true;
    }
    return false;
}

// Every clip the profile remembers reopens at `frame` (nothing before the first run).
void RememberFrame(const fs::path& home, int frame) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home, error)) {
        if (entry.path().filename() != "playback_history.json") continue;
        json history = json::parse(std::ifstream(entry.path()), nullptr, false);
        if (!history.is_object()) continue;
        for (json& clip : history) clip["playhead"] = frame;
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

PlayerRun StartToFirstPicture(Display* display, const fs::path& home, const fs::path& clip, const fs::path& build) {
    PlayerRun run;
    RememberFrame(home, kRememberedFrame);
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

// One build's warm runs.
struct BuildFigures {
    std::vector<double> screen_ms, status_ms;
    int image_library_runs = 0;

    void Add(const PlayerRun& run, bool warm) {
        if (run.image_library_loaded) ++image_library_runs;
        if (!warm || run.screen_ms < 0.0) return;
        screen_ms.push_back(run.screen_ms);
        status_ms.push_back(run.status_ms);
    }
    void Report(const char* name, double ffplay, double ffmpeg) const {
        const double screen = Median(screen_ms);
        std::printf("%s: median of %zu warm runs %.0f ms on screen (%.0f ms by status); against ffplay %.2fx (goal <= "
                    "%.1fx): %s; against ffmpeg decoding the first frame %.2fx; image library loaded in %d of %d runs\n",
                    name, screen_ms.size(), screen, Median(status_ms), Ratio(screen, ffplay), kGoalRatio,
                    Met(Ratio(screen, ffplay)), Ratio(screen, ffmpeg), image_library_runs, kRuns);
    }
};

void PrintRun(int run, const char* name, const PlayerRun& player) {
    std::printf("run %d: %s %.0f ms on screen, %.0f ms by status (image library %s)\n", run, name, player.screen_ms,
                player.status_ms, player.image_library_loaded ? "loaded" : "not loaded");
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
    std::printf("load before: %s\n", benchmedia::LoadAverages().c_str());
    BuildFigures this_build, build_before;
    std::vector<double> ffplay_ms, ffmpeg_ms;
    for (int run = 0; run < kRuns; ++run) {
        // One profile for every run: the first compiles the shaders, the rest find them cached.
        const bool warm = run > 0;
        // The two builds take turns at going first, so neither always finds the other's traces.
        const bool before_first = !before.empty() && run % 2 == 1;
        const auto run_before = [&] {
            const PlayerRun earlier = StartToFirstPicture(display, home, clip, before);
            PrintRun(run, "build before", earlier);
            build_before.Add(earlier, warm);
        };
        if (before_first) run_before();
        const PlayerRun player = StartToFirstPicture(display, home, clip, {});
        PrintRun(run, "player", player);
        this_build.Add(player, warm);
        if (!before.empty() && !before_first) run_before();
        const double ffplay = FfplayFirstPictureMs(display, clip);
        const double ffmpeg = FfmpegFirstFrameMs(clip);
        std::printf("run %d: ffplay %.0f ms, ffmpeg %.0f ms\n", run, ffplay, ffmpeg);
        if (!warm || ffplay < 0.0) continue;
        ffplay_ms.push_back(ffplay);
        ffmpeg_ms.push_back(ffmpeg);
    }
    const double ffplay = Median(ffplay_ms), ffmpeg = Median(ffmpeg_ms);
    std::printf("warm runs: ffplay %.0f ms, ffmpeg %.0f ms (medians of %zu)\n", ffplay, ffmpeg, ffplay_ms.size());
    this_build.Report("player", ffplay, ffmpeg);
    if (!before.empty()) build_before.Report("build before", ffplay, ffmpeg);
    std::printf("load after: %s\n", benchmedia::LoadAverages().c_str());
    XCloseDisplay(display);
    std::error_code code;
    fs::remove_all(folder, code);
    return 0;
}
