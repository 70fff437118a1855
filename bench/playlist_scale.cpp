// The running player with 10, 100 and 1,000 rows of one short clip (each row
// its own hard link): at each size the interface frame time (median and 99th
// percentile of the main-loop turns that drew a frame, "status" "redraw"
// "ui_ms" "turn_recent", and the interface build's median) while paused as the row
// cards arrive and while playing, the redraws a second while paused, the
// "status" answer time (held against a "pause" asked with it, see
// AnswerSeconds), the time from "load-playlist" to the first picture (sent
// once the player's first frames are drawn; seen in the player's log and
// confirmed by "ram-info" and "status") and to every row's length known
// ("ram-info"), and the "save-playlist" time. The sizes side by side, with
// the ratios to 10 rows. Goals: the 1,000-row frame time within 1.5x the
// 10-row one, "status" within 10 ms, the first picture within 1.25x the
// 10-row one and every row's length known within 2x. Once the first picture is shown, the Inspector's
// colour panel is opened (F1, through xdotool) and three strokes are drawn on
// the frame with the pen, which stays taken up, so the answers carry the
// colour panel's, the paint bar's and the drawings' reports as a reviewer's
// would. Needs a display: run it under xvfb-run. Starts the player built
// beside it with a private profile (DOVRANE_BENCH_PLAYER names another);
// DOVRANE_BENCH_BEFORE names a second build, measured in turn with this one
// at every size of every round, and DOVRANE_BENCH_SCALE_ROUNDS the rounds (1
// unless set, 11 with the load alone; each figure is then the median of the
// rounds, printed with its spread and every round's figure, lowest first,
// beside the player's own time from the switch to the picture, which steps
// by the display period the swap waits on).
// DOVRANE_BENCH_SCALE_LOAD_ONLY=1 measures the load alone (the first picture
// and every row's length), for a quick run of several rounds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_stats.h"

namespace {

namespace fs = std::filesystem;
using benchplayer::LineClient;
using nlohmann::json;
using namespace nlohmann::literals;
using Clock = std::chrono::steady_clock;

constexpr double kFrameGoalRatio = 1.5;
constexpr double kStatusGoalMs = 10.0;
constexpr double kFirstPictureGoalRatio = 1.25;
constexpr double kAllRowsKnownGoalRatio = 2.0;
constexpr int kStatusAsks = 15;
constexpr int kSaves = 3;
constexpr auto kPausedSpan = std::chrono::seconds(4);
constexpr auto kPlayingSpan = std::chrono::seconds(3);
constexpr auto kStartRest = std::chrono::milliseconds(2500);

struct SizeFigures {
    int rows = 0;
    double first_picture_ms = -1.0;
    bool first_picture_polled = false;    // the log's line was not confirmed at once: the polls' time
    double shown_after_switch_ms = -1.0;  // the player's own time from the switch to the picture, in its log
    double all_rows_known_ms = -1.0;
    double paused_median = 0.0, paused_p99 = 0.0, paused_ui_median = 0.0, paused_redraws_per_s = 0.0;
    int paused_frames = 0;
    double playing_median = 0.0, playing_p99 = 0.0, playing_ui_median = 0.0;
    int playing_frames = 0;
    double status_ms = 0.0, pause_ms = 0.0;
    double save_ms = 0.0;
};

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

class Player {
public:
    bool Start(const fs::path& home, const fs::path& build) {
        const uint16_t port = benchplayer::FreePort();
        return benchplayer::StartPlayer(home, "", port, build) && client_.Connect(port, std::chrono::seconds(60));
    }
    // An answer that did not come in time or did not parse (a player starved
    // under a heavy load) reads as an empty one: the waits then go on to
    // their own limits instead of the first member read ending the run.
    json Ask(const json& request) {
        std::string line;
        if (!client_.Send(request.dump() + "\n") || !client_.NextAnswer(line)) return json::object();
        json answer = json::parse(line, nullptr, false);
        return answer.is_object() ? answer : json::object();
    }
    bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds patience, std::chrono::milliseconds poll) {
        for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
            if (done()) return true;
            std::this_thread::sleep_for(poll);
        }
        return false;
    }
    // A "pause" and the request written together run in one tick: the time from
    // the pause's answer to the request's is the request's own cost, whatever
    // frame the player was drawing when they came.
    double AnswerSeconds(const std::string& request) {
        std::string first, line;
        if (!client_.Send("{\"cmd\":\"pause\"}\n" + request + "\n") || !client_.NextAnswer(first)) return -1.0;
        const auto paused = Clock::now();
        if (!client_.NextAnswer(line)) return -1.0;
        return std::chrono::duration<double>(Clock::now() - paused).count();
    }
    void Quit() {
        Ask({{"cmd", "quit"}});
        benchplayer::StopPlayer();
    }

private:
    LineClient client_;
};

// The panels a reviewer works with open, and drawings on the frame: the
// Inspector (its key, pressed until "status" says it is shown) and three pen
// strokes drawn with the script's pointer, a frame between its moves.
bool OpenPanelsAndDraw(Player& player) {
    const auto inspector_shown = [&player] {
        return player.Ask({{"cmd", "status"}}).value("/color_panel/inspector_shown"_json_pointer, false);
    };
    for (int attempt = 0; attempt < 3 && !inspector_shown(); ++attempt) {
        benchmedia::RunProgram({"xdotool", "key", "F1"});
        player.WaitUntil(inspector_shown, std::chrono::seconds(3), std::chrono::milliseconds(50));
    }
    player.Ask({{"cmd", "set-tool"}, {"tool", "pen"}});
    for (int stroke = 0; stroke < 3; ++stroke) {
        const int y = 200 + 40 * stroke;
        for (int step = 0; step <= 6; ++step) {
            player.Ask({{"cmd", "debug-mouse"}, {"x", 300 + 30 * step}, {"y", y + 5 * step}, {"down", step < 6}});
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
    }
    player.Ask({{"cmd", "debug-mouse"}, {"release", true}});
    const json status = player.Ask({{"cmd", "status"}});
    return status.value("/color_panel/inspector_shown"_json_pointer, false) &&
           !status.value("/annotations/a/strokes"_json_pointer, json::array()).empty();
}

json UiTimes(Player& player) {
    return player.Ask({{"cmd", "status"}}).value("redraw", json::object()).value("ui_ms", json::object());
}

struct Frames {
    std::vector<double> turn;  // the main loop's whole turn of each frame
    std::vector<double> ui;    // the interface's build within it
};

std::vector<double> LastOf(const json& times, const char* ring, uint64_t drawn) {
    std::vector<double> recent = times.value(ring, std::vector<double>{});
    if (recent.size() > drawn) recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(drawn));
    return recent;
}

// The frames drawn over `span`, taken from the player's rings (the frames
// the two status asks themselves cause are in them too).
Frames FramesOver(Player& player, Clock::duration span, double& seconds) {
    const json before = UiTimes(player);
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const json after = UiTimes(player);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Frames frames;
    frames.turn =
        LastOf(after, "turn_recent", after.value("turn_count", uint64_t{0}) - before.value("turn_count", uint64_t{0}));
    frames.ui = LastOf(after, "recent", after.value("count", uint64_t{0}) - before.value("count", uint64_t{0}));
    return frames;
}

bool FirstRowShown(Player& player) {
    const json items = player.Ask({{"cmd", "ram-info"}}).value("items", json::array());
    return !items.empty() && items[0].value("cached_frames", 0) > 0 &&
           !player.Ask({{"cmd", "status"}}).value("playback", json::object()).value("viewport_hidden", true);
}

// The player's own time from the switch to the picture, read from its log
// line, waiting for that line up to `patience`; null when it did not come.
// The log is read again each time the player writes to it (the line is
// flushed in the turn that shows it), so the time seen is that of the write,
// not of the next look at a timer's tick.
std::optional<double> WaitForShownLine(const fs::path& log, std::chrono::seconds patience) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) return std::nullopt;
    const bool watched = inotify_add_watch(watch, log.c_str(), IN_MODIFY) >= 0;
    constexpr std::string_view kShown = "[Switch] viewport shown after ";
    std::string text;
    std::FILE* file = std::fopen(log.c_str(), "r");
    std::optional<double> shown_after;
    for (const auto deadline = Clock::now() + patience; watched && file != nullptr && Clock::now() < deadline;) {
        const std::size_t searched = text.size() > kShown.size() ? text.size() - kShown.size() : 0;
        char chunk[65536];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
        std::clearerr(file);
        if (const std::size_t at = text.find(kShown, searched); at != std::string::npos) {
            shown_after = std::atof(text.c_str() + at + kShown.size());
            break;
        }
        pollfd ready{watch, POLLIN, 0};
        char events[4096];
        if (poll(&ready, 1, 100) > 0 && read(watch, events, sizeof events) < 0) break;
    }
    if (file != nullptr) std::fclose(file);
    close(watch);
    return shown_after;
}

// When the first row's frames were cached and the viewport shown. Asked for
// every 10 ms, "ram-info" and "status" (about 1 MB together at 1,000 rows)
// would each take a loop turn, and a drawn frame, of the player they time.
// The player's log says when the viewport is shown, so the bench waits for
// that line and then asks once to confirm; only when the confirmation fails
// does it poll, and the time is then the confirmed one (`polled` says so).
// Null when neither came within two minutes.
std::optional<Clock::time_point> WaitForFirstPicture(Player& player, const fs::path& log, SizeFigures& f) {
    const std::optional<double> shown_after = WaitForShownLine(log, std::chrono::seconds(120));
    if (!shown_after) return std::nullopt;
    const auto seen = Clock::now();
    f.shown_after_switch_ms = *shown_after;
    bool& polled = f.first_picture_polled;
    polled = false;
    if (FirstRowShown(player)) return seen;
    polled = true;
    if (!player.WaitUntil([&player] { return FirstRowShown(player); }, std::chrono::seconds(120),
                          std::chrono::milliseconds(10)))
        return std::nullopt;
    return Clock::now();
}

bool LoadOnly() {
    const char* asked = std::getenv("DOVRANE_BENCH_SCALE_LOAD_ONLY");
    return asked != nullptr && std::string(asked) == "1";
}

bool MeasureSize(const fs::path& build, const fs::path& clip, int rows, SizeFigures& f) {
    char pattern[] = "/tmp/dovrane-bench-scale-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const fs::path home = pattern;
    if (!benchplayer::WriteLinkedPlaylist(home, clip, rows, nullptr)) return false;
    const fs::path playlist = home / "rows.qjl";
    f.rows = rows;
    Player player;
    if (!player.Start(home, build)) {
        std::fprintf(stderr, "The player did not open its port; see %s/player.log.\n", home.c_str());
        return false;
    }
    // The port opens before the window and its first frames: a load sent at
    // once would wait on the start's own work, which moves the 10-row figure
    // several times over. The load waits for the first frames drawn and for
    // the asks' published answers to lapse (a script's "status" keeps the
    // paused player writing it for two seconds).
    player.WaitUntil([&player] { return UiTimes(player).value("count", uint64_t{0}) >= 3; }, std::chrono::seconds(60),
                     std::chrono::milliseconds(100));
    std::this_thread::sleep_for(kStartRest);
    const auto start = Clock::now();
    player.Ask({{"cmd", "load-playlist"}, {"path", playlist.string()}});
    const std::optional<Clock::time_point> picture = WaitForFirstPicture(player, home / "player.log", f);
    const bool shown = picture.has_value();
    if (shown) f.first_picture_ms = Ms(*picture - start);
    // The rows beyond the first fill in behind its picture.
    const bool all_known = player.WaitUntil(
        [&] {
            const json items = player.Ask({{"cmd", "ram-info"}}).value("items", json::array());
            return items.size() == static_cast<std::size_t>(rows) &&
                   std::all_of(items.begin(), items.end(),
                               [](const json& item) { return item.value("duration", 0) > 0; });
        },
        std::chrono::seconds(120), std::chrono::milliseconds(50));
    if (all_known) f.all_rows_known_ms = Ms(Clock::now() - start);
    if (LoadOnly()) {
        player.Quit();
        fs::remove_all(home);
        return shown;
    }
    player.Ask({{"cmd", "pause"}});
    if (!OpenPanelsAndDraw(player)) std::fprintf(stderr, "%d rows: the Inspector or the strokes did not show.\n", rows);

    double seconds = 0.0;
    const Frames paused = FramesOver(player, kPausedSpan, seconds);
    f.paused_frames = static_cast<int>(paused.turn.size());
    f.paused_median = Quantile(paused.turn, 0.5);
    f.paused_p99 = Quantile(paused.turn, 0.99);
    f.paused_ui_median = Quantile(paused.ui, 0.5);
    f.paused_redraws_per_s = static_cast<double>(paused.turn.size()) / seconds;

    std::vector<double> status, pause;
    for (int i = 0; i < kStatusAsks; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status.push_back(player.AnswerSeconds("{\"cmd\":\"status\"}") * 1e3);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pause.push_back(player.AnswerSeconds("{\"cmd\":\"pause\"}") * 1e3);
    }
    f.status_ms = Quantile(status, 0.5);
    f.pause_ms = Quantile(pause, 0.5);

    std::vector<double> saves;
    for (int i = 0; i < kSaves; ++i) {
        const json save = {{"cmd", "save-playlist"},
                           {"path", (home / ("saved" + std::to_string(i) + ".qjl")).string()}};
        saves.push_back(player.AnswerSeconds(save.dump()) * 1e3);
    }
    f.save_ms = Quantile(saves, 0.5);

    player.Ask({{"cmd", "play"}});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Frames playing = FramesOver(player, kPlayingSpan, seconds);
    f.playing_frames = static_cast<int>(playing.turn.size());
    f.playing_median = Quantile(playing.turn, 0.5);
    f.playing_p99 = Quantile(playing.turn, 0.99);
    f.playing_ui_median = Quantile(playing.ui, 0.5);
    player.Quit();
    fs::remove_all(home);
    return shown;
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

// Each figure's median over the rounds of one size.
SizeFigures MedianOfRounds(const std::vector<SizeFigures>& rounds) {
    SizeFigures median = rounds.front();
    for (double SizeFigures::*member :
         {&SizeFigures::first_picture_ms, &SizeFigures::all_rows_known_ms, &SizeFigures::paused_median,
          &SizeFigures::paused_p99, &SizeFigures::paused_ui_median, &SizeFigures::paused_redraws_per_s,
          &SizeFigures::playing_median, &SizeFigures::playing_p99, &SizeFigures::playing_ui_median,
          &SizeFigures::status_ms, &SizeFigures::pause_ms, &SizeFigures::save_ms}) {
        std::vector<double> values;
        for (const SizeFigures& round : rounds) values.push_back(round.*member);
        median.*member = benchstats::Median(values);
    }
    return median;
}

// The largest size's figure over the first size's, round by round.
std::string RatiosPerRound(const std::vector<std::vector<SizeFigures>>& rounds_of_sizes, double SizeFigures::*member) {
    std::string text;
    for (std::size_t round = 0; round < rounds_of_sizes.front().size(); ++round) {
        const double base = rounds_of_sizes.front()[round].*member, top = rounds_of_sizes.back()[round].*member;
        char one[24];
        std::snprintf(one, sizeof one, "%s%.2f", text.empty() ? "" : ", ", base > 0.0 ? top / base : 0.0);
        text += one;
    }
    return text;
}

using Member = double SizeFigures::*;

// The rows of the table the interactive part measures, left out with the load alone.
struct TableRow {
    const char* name;
    Member member;
};
constexpr TableRow kInteractiveRows[] = {
    {"paused, cards arriving: frame median ms", &SizeFigures::paused_median},
    {"paused, cards arriving: frame p99 ms", &SizeFigures::paused_p99},
    {"paused: interface build median ms", &SizeFigures::paused_ui_median},
    {"paused: redraws per second", &SizeFigures::paused_redraws_per_s},
    {"playing: frame median ms", &SizeFigures::playing_median},
    {"playing: frame p99 ms", &SizeFigures::playing_p99},
    {"playing: interface build median ms", &SizeFigures::playing_ui_median},
    {"\"status\" answer ms", &SizeFigures::status_ms},
    {"\"pause\" answer ms (the least)", &SizeFigures::pause_ms},
};

double RatioOfSizes(const std::vector<SizeFigures>& sizes, Member member) {
    const double base = sizes.front().*member;
    return base > 0.0 ? sizes.back().*member / base : 0.0;
}

void PrintTableRow(const std::vector<SizeFigures>& sizes, const char* name, Member member) {
    std::printf("%-40s", name);
    for (const SizeFigures& f : sizes) std::printf("%14.2f", f.*member);
    std::printf("%16.2f\n", RatioOfSizes(sizes, member));
}

// The goals of the interactive part: the playing frame time and "status".
void PrintInteractiveGoals(const std::vector<SizeFigures>& sizes) {
    const SizeFigures &base = sizes.front(), &top = sizes.back();
    const double playing_ratio = RatioOfSizes(sizes, &SizeFigures::playing_median);
    std::printf("playing frame time at %d rows / %d rows: %.2f (goal <= %.1f): %s\n", top.rows, base.rows,
                playing_ratio, kFrameGoalRatio, Verdict(playing_ratio > 0.0 && playing_ratio <= kFrameGoalRatio));
    std::printf("\"status\" at %d rows: %.2f ms (goal <= %.0f ms): %s\n", top.rows, top.status_ms, kStatusGoalMs,
                Verdict(top.status_ms <= kStatusGoalMs));
}

// The goals of the load, measured in every run.
void PrintLoadGoals(const std::vector<SizeFigures>& sizes) {
    const SizeFigures &base = sizes.front(), &top = sizes.back();
    const double picture_ratio = RatioOfSizes(sizes, &SizeFigures::first_picture_ms);
    std::printf("first picture at %d rows / %d rows: %.2f (goal <= %.2f): %s\n", top.rows, base.rows, picture_ratio,
                kFirstPictureGoalRatio, Verdict(picture_ratio > 0.0 && picture_ratio <= kFirstPictureGoalRatio));
    const double known_ratio = RatioOfSizes(sizes, &SizeFigures::all_rows_known_ms);
    std::printf("every row's length known at %d rows / %d rows: %.2f (goal <= %.1f): %s\n", top.rows, base.rows,
                known_ratio, kAllRowsKnownGoalRatio,
                Verdict(known_ratio > 0.0 && known_ratio <= kAllRowsKnownGoalRatio));
}

// The figures and goals measured: with the load alone, only the load's.
void PrintTable(const std::vector<SizeFigures>& sizes) {
    const bool interactive = !LoadOnly();
    std::printf("\n%-40s", "rows");
    for (const SizeFigures& f : sizes) std::printf("%14d", f.rows);
    std::printf("%16s\n", "1,000 / 10");
    if (interactive)
        for (const TableRow& row : kInteractiveRows) PrintTableRow(sizes, row.name, row.member);
    PrintTableRow(sizes, "load to first picture ms", &SizeFigures::first_picture_ms);
    PrintTableRow(sizes, "load to every row's length known ms", &SizeFigures::all_rows_known_ms);
    if (interactive) PrintTableRow(sizes, "\"save-playlist\" ms", &SizeFigures::save_ms);
    std::printf("\n");
    if (interactive) PrintInteractiveGoals(sizes);
    PrintLoadGoals(sizes);
}

// One size of one round done: the frames counted only where they were measured.
void PrintRound(const char* build, int round, int rows, const SizeFigures& f) {
    std::printf("%s round %d, %d rows measured", build, round + 1, rows);
    if (!LoadOnly()) std::printf(" (%d paused frames, %d playing frames)", f.paused_frames, f.playing_frames);
    std::printf(", first picture %.0f ms (%s; %.0f ms after the switch by the player's log); load %s\n",
                f.first_picture_ms, f.first_picture_polled ? "polled" : "log, confirmed at once",
                f.shown_after_switch_ms, benchmedia::LoadAverages().c_str());
    std::fflush(stdout);
}

// One figure of every round at one size, lowest first: where the rounds
// cluster (the picture's turn moves it by a display period) shows as gaps.
std::string SortedRounds(const std::vector<SizeFigures>& rounds, Member member) {
    std::vector<double> values;
    for (const SizeFigures& round : rounds) values.push_back(round.*member);
    std::sort(values.begin(), values.end());
    std::string text;
    for (const double value : values) text += (text.empty() ? "" : ", ") + std::to_string(std::lround(value));
    return text;
}

// How far a run's figures spread, so that a change is judged against it.
void PrintSpread(const std::vector<std::vector<SizeFigures>>& rounds_of_sizes) {
    for (const std::vector<SizeFigures>& size : rounds_of_sizes) {
        std::vector<double> pictures;
        for (const SizeFigures& round : size) pictures.push_back(round.first_picture_ms);
        std::printf(
            "%d rows: first picture %s; by round, lowest first: %s ms; after the switch (the player's log): "
            "%s ms\n",
            size.front().rows, benchstats::MedianAndSpread(pictures, "%.1f ms").c_str(),
            SortedRounds(size, &SizeFigures::first_picture_ms).c_str(),
            SortedRounds(size, &SizeFigures::shown_after_switch_ms).c_str());
    }
    std::vector<double> ratios;
    for (std::size_t round = 0; round < rounds_of_sizes.front().size(); ++round) {
        const double base = rounds_of_sizes.front()[round].first_picture_ms;
        if (base > 0.0) ratios.push_back(rounds_of_sizes.back()[round].first_picture_ms / base);
    }
    std::printf("first picture %d / %d rows, one round's ratio: %s\n", rounds_of_sizes.back().front().rows,
                rounds_of_sizes.front().front().rows, benchstats::MedianAndSpread(ratios, "%.2f").c_str());
}

// The load alone is quick and its figure moves by a display period from round
// to round, so it takes enough rounds to be judged by unless told otherwise.
int RoundsAsked() { return benchstats::RoundsAsked("DOVRANE_BENCH_SCALE_ROUNDS", LoadOnly() ? 11 : 1); }

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return 1;
    }
    std::vector<int> counts = {10, 100, 1000};
    if (argc > 1) counts = {10, std::atoi(argv[1])};  // one size against 10 rows, for a quick look
    const int rounds = RoundsAsked();
    // A second build, measured in turn with this one at every size of every round.
    struct Build {
        const char* name;
        fs::path program;
        std::vector<std::vector<SizeFigures>> sizes;  // [size][round]
    };
    std::vector<Build> builds;
    if (const char* before = std::getenv("DOVRANE_BENCH_BEFORE"); before != nullptr && *before != '\0')
        builds.push_back({"before", before, {}});
    builds.push_back({builds.empty() ? "" : "after", benchplayer::PlayerProgram({}), {}});
    char pattern[] = "/tmp/dovrane-bench-scale-clip-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path clip = fs::path(pattern) / "clip.mp4";
    if (!benchplayer::MakeTestClip(clip.string(), "testsrc=s=640x360:r=24:d=2")) {
        std::fprintf(stderr, "ffmpeg could not make the clip.\n");
        return 1;
    }
    const std::string load_before = benchmedia::LoadAverages();
    for (Build& build : builds) build.sizes.assign(counts.size(), {});
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < counts.size(); ++c)
            for (Build& build : builds) {
                SizeFigures f;
                if (!MeasureSize(build.program, clip, counts[c], f))
                    std::fprintf(stderr, "%d rows: no first picture within 120 s.\n", counts[c]);
                build.sizes[c].push_back(f);
                PrintRound(build.name, round, counts[c], f);
            }
    for (const Build& build : builds) {
        if (*build.name != '\0')
            std::printf("\n%s (%s), medians of %d rounds:", build.name, build.program.c_str(), rounds);
        std::vector<SizeFigures> medians;
        for (const std::vector<SizeFigures>& size : build.sizes) medians.push_back(MedianOfRounds(size));
        PrintTable(medians);
        std::printf("per round, first picture %d / %d rows: %s; every row's length known: %s\n", counts.back(),
                    counts.front(), RatiosPerRound(build.sizes, &SizeFigures::first_picture_ms).c_str(),
                    RatiosPerRound(build.sizes, &SizeFigures::all_rows_known_ms).c_str());
        PrintSpread(build.sizes);
    }
    std::printf("load averages before %s, after %s\n", load_before.c_str(), benchmedia::LoadAverages().c_str());
    fs::remove_all(fs::path(pattern));
    return 0;
}
