// The player's start to the first picture of a movie given on its command
// line, beside ffmpeg decoding the same clip's first frame, at rest and under
// a load the bench makes itself, with the player's first picture on screen
// over ffmpeg's first decoded frame under the same load for scale.
//
// The player is timed from the start of its process to the first read from
// the X server that shows the clip's picture. The clip carries a large
// magenta block over its middle, so the picture counts as shown once enough
// magenta pixels lie in a band across the screen at a third of its height,
// where the player's viewport shows the block and no thumbnail of the clip
// lies. The band alone is read, every 5 ms: reading the whole screen that
// often slows the X server the player draws through. The player is also timed
// by its own account, the first "status" that shows the viewport with a frame
// of the clip in the cache. ffmpeg ("-frames:v 1 -f null") is timed by the
// wall clock from the start of its process to its exit: the same open, probe
// and first decode with no window, no OpenGL and nothing drawn.
//
// Each round runs the player on a clip it has never shown, which it opens at
// the clip's first frame as ffmpeg does, and ffmpeg; then the player
// reopening the clip at a remembered frame, which it reaches by decoding from
// the key frame (a row of its own, set against ffmpeg's run at rest). With
// DOVRANE_BENCH_START_BUSY set to a count of threads, each round then runs
// the first picture on both sides again while that many threads spin on the
// bench's processors, warm (the driver's shader disk cache holding what
// earlier runs compiled) and cold (the cache off, as at a first start after
// install, when the driver compiles every shader variant anew; ffmpeg draws
// nothing, so its cold run is one more under the load). In every row the
// sides go first in turn, round by round, and each player run is also set
// against ffmpeg's of its round. The first round compiles the shaders and is
// left out of the figures.
// Each run also tells whether the player had loaded the image library, which
// a movie has no use for, and when its automation port gave its first answer
// (a "status" written as soon as the port takes a connection), set against
// the player's own bare start in the same round (the program run with
// "--help", which answers before anything of a run starts: the loader and
// the libraries' own start; "--version" would load the image module to name
// its library's version) and against its first picture. No goal: ffmpeg
// opens no window and draws nothing, so its figure is there for scale, and a
// change is judged against the build before (DOVRANE_BENCH_BEFORE).
// Needs a display: run it under xvfb-run or tests/support/own_display.sh.
// DOVRANE_BENCH_PLAYER names another build of the player; DOVRANE_BENCH_BEFORE
// names the build before a change, a third side taking its turns on the same
// profile.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sched.h>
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

constexpr int kRuns = 8;  // DOVRANE_BENCH_START_ROUNDS asks for fewer or more

int Rounds() { return benchstats::RoundsAsked("DOVRANE_BENCH_START_ROUNDS", kRuns, 2); }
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
using benchstats::MedianAndSpread;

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

// ffmpeg's start to its first decoded frame of the clip, its process run to
// its exit; negative when it failed.
double FfmpegFirstFrameMs(const fs::path& clip) {
    const auto start = Clock::now();
    const int code = benchmedia::RunProgram(
        {"ffmpeg", "-v", "error", "-nostdin", "-i", clip.string(), "-frames:v", "1", "-f", "null", "-"},
        benchmedia::ErrorOutput::Show);
    return code == 0 ? Ms(Clock::now() - start) : -1.0;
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
    double screen_ms = -1.0;      // the clip's picture on the screen
    double status_ms = -1.0;      // the player's own "status" first telling of it
    double answer_ms = -1.0;      // the automation port's first answer
    double bare_start_ms = -1.0;  // "--help" of the same program, after the run at rest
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
    if (client.Connect(port, kPatience, std::chrono::milliseconds(1))) {
        if (client.Ask({{"cmd", "status"}}).is_object()) run.answer_ms = Ms(Clock::now() - start);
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

// The system's load average over the last minute; negative when it cannot be read.
double LoadOverMinute() {
    std::ifstream file("/proc/loadavg");
    double one = -1.0;
    file >> one;
    return one;
}

int ProcessorsOfBench() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The rows a round runs: the first picture at rest, the player resuming at
// a remembered frame (ffmpeg has none), and the first picture under the load,
// warm and cold.
enum class Row { AtRest, Resume, Loaded, LoadedCold };
constexpr int kRowCount = 4;
std::string RowTitle(Row row) {
    switch (row) {
        case Row::AtRest: return "first picture at rest";
        case Row::Resume: return "resuming at frame " + std::to_string(kRememberedFrame);
        case Row::Loaded: return "first picture under load, warm";
        case Row::LoadedCold: return "first picture under load, cold";
    }
    return {};
}

// Every child starts without the driver's shader disk cache while a cold row
// runs, as on a first start, and with it again after (ffmpeg draws nothing,
// so only the players' starts change).
class ColdShaders {
public:
    explicit ColdShaders(Row row) : cold_(row == Row::LoadedCold) {
        if (cold_) setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    }
    ~ColdShaders() {
        if (cold_) unsetenv("MESA_SHADER_CACHE_DISABLE");
    }
    ColdShaders(const ColdShaders&) = delete;
    ColdShaders& operator=(const ColdShaders&) = delete;

private:
    bool cold_;
};

// The player's own start with nothing of a run: "--help" answered and the process gone.
double BareStartMs(const fs::path& build) {
    const auto start = Clock::now();
    benchmedia::RunProgram({benchplayer::PlayerProgram(build).string(), "--help"});
    return Ms(Clock::now() - start);
}

// One side's warm runs of one row.
struct RowFigures {
    std::vector<double> screen_ms, status_ms, answer_ms, bare_start_ms;
    std::vector<double> over_ffmpeg;  // each run over ffmpeg's first frame of the same round and load
    int image_library_runs = 0, runs = 0;
};

// One side of the comparison: ffmpeg, the player built beside the bench, or the build before.
struct Side {
    std::string name;
    bool ffmpeg = false;
    fs::path build;  // empty: the build beside the bench
    RowFigures rows[kRowCount];

    // ffmpeg's figure is its first decoded frame, the players' their first picture on screen.
    const char* Shown() const { return ffmpeg ? "to the first frame decoded" : "on screen"; }

    PlayerRun Run(Display* display, const fs::path& home, const fs::path& clip, Row row, int round) {
        PlayerRun run;
        if (ffmpeg) {
            run.screen_ms = FfmpegFirstFrameMs(clip);
        } else {
            run = StartToFirstPicture(display, home, clip, build,
                                      row == Row::Resume ? Opening::Resume : Opening::FirstShowing);
        }
        if (!ffmpeg && row == Row::AtRest) run.bare_start_ms = BareStartMs(build);
        std::printf("run %d: %s, %s: %.0f ms %s", round, name.c_str(), RowTitle(row).c_str(), run.screen_ms, Shown());
        if (!ffmpeg)
            std::printf(", %.0f ms by status, first answer %.0f ms (image library %s)", run.status_ms, run.answer_ms,
                        run.image_library_loaded ? "loaded" : "not loaded");
        std::printf("\n");
        return run;
    }
    void Keep(Row row, const PlayerRun& run, double ffmpeg_ms) {
        RowFigures& figures = rows[static_cast<int>(row)];
        ++figures.runs;
        if (run.image_library_loaded) ++figures.image_library_runs;
        if (run.screen_ms < 0.0) return;
        figures.screen_ms.push_back(run.screen_ms);
        if (ffmpeg) return;
        figures.status_ms.push_back(run.status_ms);
        if (run.answer_ms > 0.0) figures.answer_ms.push_back(run.answer_ms);
        if (run.bare_start_ms > 0.0) figures.bare_start_ms.push_back(run.bare_start_ms);
        if (ffmpeg_ms > 0.0) figures.over_ffmpeg.push_back(run.screen_ms / ffmpeg_ms);
    }
    void ReportRow(Row row) const {
        const RowFigures& figures = rows[static_cast<int>(row)];
        if (figures.runs == 0) return;
        std::printf("%s, %s: %s %s", name.c_str(), RowTitle(row).c_str(),
                    MedianAndSpread(figures.screen_ms, "%.0f ms").c_str(), Shown());
        if (!ffmpeg)
            std::printf(", %s by status, %s ffmpeg's run beside it; image library loaded in %d of %d runs",
                        MedianAndSpread(figures.status_ms, "%.0f ms").c_str(),
                        MedianAndSpread(figures.over_ffmpeg, "%.2fx").c_str(), figures.image_library_runs,
                        figures.runs);
        std::printf("\n");
        if (ffmpeg || figures.answer_ms.empty()) return;
        const double answer = Median(figures.answer_ms);
        std::printf("%s, %s: first automation answer %s, %.2fx its first picture on screen", name.c_str(),
                    RowTitle(row).c_str(), MedianAndSpread(figures.answer_ms, "%.0f ms").c_str(),
                    Ratio(answer, Median(figures.screen_ms)));
        if (!figures.bare_start_ms.empty())
            std::printf(", %.2fx its bare start (%s)", Ratio(answer, Median(figures.bare_start_ms)),
                        MedianAndSpread(figures.bare_start_ms, "%.0f ms").c_str());
        std::printf("\n");
    }
    double ScreenMedian(Row row) const { return Median(rows[static_cast<int>(row)].screen_ms); }
};

// A player's first picture on screen over ffmpeg's first decoded frame, under the
// load (warm and cold) and at rest.
void ReportScale(const Side& player, const Side& ffmpeg, const std::string& load) {
    const auto over_ffmpeg = [&](Row row) { return Ratio(player.ScreenMedian(row), ffmpeg.ScreenMedian(row)); };
    std::printf("%s: first picture on screen over ffmpeg's first decoded frame (for scale): at rest %.2fx",
                player.name.c_str(), over_ffmpeg(Row::AtRest));
    if (!load.empty())
        std::printf(", %s: warm %.2fx, cold %.2fx", load.c_str(), over_ffmpeg(Row::Loaded),
                    over_ffmpeg(Row::LoadedCold));
    std::printf("\n");
}

int BusyThreads() {
    const char* busy = std::getenv("DOVRANE_BENCH_START_BUSY");
    return busy != nullptr ? std::max(0, std::atoi(busy)) : 0;
}

// Runs one row on every side, each side going first in turn round by round,
// and keeps each player's run over ffmpeg's of the round (at rest for resuming).
void RunRow(std::vector<Side>& sides, Row row, int round, double& ffmpeg_ms, Display* display, const fs::path& home,
            const fs::path& clip) {
    const ColdShaders shaders(row);
    std::vector<std::pair<Side*, PlayerRun>> runs;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        Side& side = sides[(i + static_cast<std::size_t>(round)) % sides.size()];
        if (side.ffmpeg && row == Row::Resume) continue;
        runs.emplace_back(&side, side.Run(display, home, clip, row, round));
        if (side.ffmpeg) ffmpeg_ms = runs.back().second.screen_ms;
    }
    if (round == 0) return;
    for (const auto& [side, run] : runs) side->Keep(row, run, ffmpeg_ms);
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
    std::vector<Side> sides;
    sides.push_back({"player", false, {}, {}});
    sides.push_back({"ffmpeg", true, {}, {}});
    if (before_build != nullptr) sides.push_back({"build before", false, before_build, {}});
    BusyLoad load(BusyThreads());
    std::printf("load before: %s; %d busy threads on the bench's %d processors for the loaded rows\n",
                benchmedia::LoadAverages().c_str(), load.Threads(), ProcessorsOfBench());
    std::vector<double> loads;  // the minute's load at each loaded stretch's start and end
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        // One profile for every run: the first round compiles the shaders, the rest find them cached.
        double ffmpeg_ms = -1.0;
        RunRow(sides, Row::AtRest, round, ffmpeg_ms, display, home, clip);
        RunRow(sides, Row::Resume, round, ffmpeg_ms, display, home, clip);
        if (load.Threads() <= 0) continue;
        loads.push_back(LoadOverMinute());
        load.Start();
        RunRow(sides, Row::Loaded, round, ffmpeg_ms, display, home, clip);
        RunRow(sides, Row::LoadedCold, round, ffmpeg_ms, display, home, clip);
        load.Stop();
        loads.push_back(LoadOverMinute());
        std::printf("run %d: load %s at its end\n", round, benchmedia::LoadAverages().c_str());
    }
    std::string under_load;
    if (!loads.empty()) {
        const auto [low, high] = std::minmax_element(loads.begin(), loads.end());
        char text[128];
        std::snprintf(text, sizeof text, "under %d busy threads (load %.0f to %.0f)", load.Threads(), *low, *high);
        under_load = text;
    }
    std::printf("runs after the first round, %d each: median (lowest to highest)\n", rounds - 1);
    for (const Row row : {Row::AtRest, Row::Resume, Row::Loaded, Row::LoadedCold})
        for (const Side& side : sides) side.ReportRow(row);
    for (const Side& side : sides)
        if (!side.ffmpeg) ReportScale(side, sides[1], under_load);
    std::printf("load after: %s\n", benchmedia::LoadAverages().c_str());
    XCloseDisplay(display);
    std::error_code code;
    fs::remove_all(folder, code);
    return 0;
}
