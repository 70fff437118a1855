// The player a new user opens two movies and a 1000-frame EXR sequence in:
// every row shows its own card within seconds (read from the files by the
// row thumbnail worker, never by the interface), each clip's timeline strip
// is made in the background, "status" reports decode and
// playback health whose counts add up, the start of the next movie is read
// into RAM beside the one on screen (its fill waiting while the user scrubs
// or drags on the picture), and a movie whose header announces
// more frames than it holds stops where it ends, with its notice. A pipe
// named like a movie never holds a worker. One player serves the suite.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

bool MakeSolidMovie(const std::filesystem::path& path, const std::string& colour) {
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "color=c=" + colour + ":size=320x180:rate=24:duration=3", "-c:v", "libx264",
                                    "-pix_fmt", "yuv420p", path.string()}) == 0;
}

// A long-GOP movie of moving noise: each frame keeps a decoder busy for a
// few milliseconds, as a real shot's do, where a flat colour takes almost none.
// Noise costs the encoder seconds at its careful presets; the fastest one
// still leaves each frame milliseconds of decoding.
bool MakeBusyMovie(const std::filesystem::path& path) {
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "testsrc2=size=480x270:rate=24:duration=3,noise=alls=60:allf=t", "-c:v", "libx264",
                                    "-preset", "ultrafast", "-pix_fmt", "yuv420p", path.string()}) == 0;
}

// A grey movie with a 440 Hz tone.
bool MakeToneMovie(const std::filesystem::path& path) {
    return testsupport::RunProgram({"ffmpeg", "-v",      "error",     "-y",
                                    "-f",     "lavfi",   "-i",        "color=c=gray:size=320x180:rate=24:duration=3",
                                    "-f",     "lavfi",   "-i",        "sine=frequency=440:duration=3",
                                    "-c:v",   "libx264", "-pix_fmt",  "yuv420p",
                                    "-c:a",   "aac",     "-shortest", path.string()}) == 0;
}

// 1000 frames of one small green EXR, linked rather than copied.
std::filesystem::path MakeGreenSequence(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "plate.0001.exr";
    if (testsupport::RunProgram(
            {"oiiotool", "--pattern", "constant:color=0,0.5,0", "96x54", "3", "-d", "half", "-o", first.string()}) != 0)
        return {};
    for (int frame = 2; frame <= 1000; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "plate.%04d.exr", frame);
        std::filesystem::create_hard_link(first, folder / name);
    }
    return first;
}

// A Motion-JPEG AVI cut in half: its header still announces 96 frames, 48 remain.
std::filesystem::path MakeShortMovie(const std::filesystem::path& folder) {
    const std::filesystem::path whole = folder / "whole.avi";
    const std::filesystem::path cut = folder / "cut_short.avi";
    if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=160x90:rate=24:duration=4", "-c:v", "mjpeg", "-q:v", "5",
                                 whole.string()}) != 0)
        return {};
    std::ifstream in(whole, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    return cut;
}

// Threads of the player process now.
int ThreadCount(pid_t pid) {
    std::error_code ignored;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        (void)entry;
        ++count;
    }
    return count;
}

// Pixels of the media panel's column (left of the viewer) that `holds`
// accepts; the column starts at the window's left edge, `window_left` on the
// display.
int CountInMediaPanel(const testsupport::Rgb8Picture& screen, int window_left,
                      const std::function<bool(int, int, int)>& holds) {
    int count = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = std::max(window_left, 0); x < std::min(screen.width, window_left + 250); ++x) {
            const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            if (holds(p[0], p[1], p[2])) ++count;
        }
    return count;
}

// Where a sequence strip's pictures came from, by its job's last log line.
struct StripReads {
    int ram = -1, reduced = -1, disk = -1;
    int total() const { return ram < 0 ? -1 : ram + disk; }
};
StripReads StripReadCounts(const std::string& log, const std::string& path) {
    const std::regex line("pre-generation read (\\d+) from RAM \\((\\d+) at a reduced tier\\), (\\d+) from disk: " +
                          std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\n");
    StripReads reads;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        reads = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])};
    return reads;
}

// A solid movie on screen and, as the next row, a small intra-only movie
// whose start a fill of its own reads into RAM.
void OpenSolidThenIntraOnly(testsupport::PlayerProcess& player, const std::filesystem::path& here,
                            const std::filesystem::path& next) {
    ASSERT_TRUE(MakeSolidMovie(here, "yellow"));
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=320x180:rate=24:duration=3", "-c:v", "mjpeg", "-q:v", "5",
                                       next.string()}),
              0);
    AskOk(player, {{"cmd", "open"}, {"path", here.string()}});
    AskOk(player, {{"cmd", "playlist-add"}, {"path", next.string()}});
}

// Its cases fill whole clips into RAM, within a budget of their own.
class PreloadEndToEnd : public testsupport::SuitePlayerTest<PreloadEndToEnd> {
public:
    static std::unique_ptr<testsupport::PlayerProcess> StartSuitePlayer(const std::filesystem::path& home,
                                                                        const json& settings) {
        return testsupport::StartPlayerWithSettings(home, settings, {testsupport::kWholeClipFillBudget});
    }
};

// The pointer pressed at `from` (display pixels) and moved to `to` a step a
// drawn frame, as a hand drags; the button stays down.
void PressAndDrag(testsupport::PlayerProcess& player, std::array<int, 2> from, std::array<int, 2> to) {
    const auto move = [&](int x, int y) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 2);
    };
    move(from[0], from[1]);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
    for (int step = 1; step <= 5; ++step)
        move(from[0] + (to[0] - from[0]) * step / 5, from[1] + (to[1] - from[1]) * step / 5);
}

// A neighbour whose start is in RAM keeps its fill looking in; while the user
// scrubs the timeline or drags on the picture that fill waits, and once the
// button is let go it goes back to its own state. A player of its own: with
// these two rows alone a complete fill looks in again rather than giving its
// worker to a queued one.
class FillWaitEndToEnd : public testsupport::SuitePlayerTest<FillWaitEndToEnd> {
public:
    static std::unique_ptr<testsupport::PlayerProcess> StartSuitePlayer(const std::filesystem::path& home,
                                                                        const json& settings) {
        return testsupport::StartPlayerWithSettings(home, settings, {testsupport::kWholeClipFillBudget});
    }
};

TEST_F(FillWaitEndToEnd, TheNeighboursFillWaitsWhileTheUserScrubsOrDrags) {
    const std::filesystem::path here = Dir() / "here_while_scrubbed.mp4";
    const std::filesystem::path next = Dir() / "next_while_scrubbed.mov";
    OpenSolidThenIntraOnly(*player_, here, next);
    ASSERT_FALSE(HasFatalFailure());
    AskOk(*player_, {{"cmd", "pause"}});
    json row = json::object();
    const auto next_fill_is = [&](const std::string& state) {
        return testsupport::WaitFor(
            [&] {
                const json items = AskOk(*player_, {{"cmd", "ram-info"}}).value("items", json::array());
                for (const json& item : items)
                    if (item.is_object() && item.value("path", "") == next.string()) row = item;
                return row.value("fill_state", "") == state;
            },
            30s);
    };
    ASSERT_TRUE(next_fill_is("complete at this proxy scale")) << row.dump();

    testsupport::PicturePlace picture;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player_, picture, 16.0, 9.0, 30s));
    const json strip = Status().value("/timeline_ui/range_strip/strip"_json_pointer, json());
    ASSERT_TRUE(strip.is_array() && strip.size() == 4) << Status()["timeline_ui"].dump();
    const int strip_y = picture.corner[1] + static_cast<int>((strip[1].get<double>() + strip[3].get<double>()) / 2);
    const auto strip_at = [&](double along) {
        return std::array<int, 2>{
            picture.corner[0] +
                static_cast<int>(strip[0].get<double>() + along * (strip[2].get<double>() - strip[0].get<double>())),
            strip_y};
    };
    const struct {
        const char* gesture;
        std::array<int, 2> from, to;
    } gestures[] = {
        {"a scrub along the timeline", strip_at(0.25), strip_at(0.75)},
        {"a drag across the picture", picture.At(0.3, 0.5), picture.At(0.6, 0.5)},
    };
    for (const auto& gesture : gestures) {
        PressAndDrag(*player_, gesture.from, gesture.to);
        EXPECT_TRUE(next_fill_is("waiting: the user scrubs or draws")) << gesture.gesture << ": " << row.dump();
        testsupport::RunProgram({"xdotool", "mouseup", "1"});
        EXPECT_TRUE(next_fill_is("complete at this proxy scale")) << gesture.gesture << ": " << row.dump();
    }
}

TEST_F(PreloadEndToEnd, EveryRowShowsItsCardAndTheHealthCountsAddUp) {
    const std::filesystem::path red = Dir() / "red.mp4";
    const std::filesystem::path blue = Dir() / "blue.mp4";
    ASSERT_TRUE(MakeSolidMovie(red, "red"));
    ASSERT_TRUE(MakeSolidMovie(blue, "blue"));
    const std::filesystem::path plate = MakeGreenSequence(Dir() / "plate");
    ASSERT_FALSE(plate.empty());
    const std::filesystem::path pipe = Dir() / "stream.mov";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    AskOk(*player_, {{"cmd", "open"}, {"path", red.string()}});
    // The add refuses the pipe; the workers would pass it over too (their own tests).
    const std::optional<json> refused = player_->Ask({{"cmd", "playlist-add"}, {"path", pipe.string()}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("status", ""), "error");
    AskOk(*player_, {{"cmd", "playlist-add"}, {"path", blue.string()}});
    AskOk(*player_, {{"cmd", "playlist-add"}, {"path", plate.string()}});

    testsupport::Rgb8Picture screen;
    std::optional<testsupport::Box> window;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (window = testsupport::WindowBox()).has_value(); }, 20s));
    const int left = window->x;
    const auto cards_shown = [&] {
        if (!testsupport::GrabScreen(Dir(), screen)) return false;
        const int reds =
            CountInMediaPanel(screen, left, [](int r, int g, int b) { return r > 200 && g < 50 && b < 50; });
        const int blues =
            CountInMediaPanel(screen, left, [](int r, int g, int b) { return b > 200 && r < 50 && g < 50; });
        const int greens =
            CountInMediaPanel(screen, left, [](int r, int g, int b) { return g > 90 && r < 50 && b < 50; });
        return reds > 1000 && blues > 1000 && greens > 1000;  // a card is about 60 x 34 pixels
    };
    ASSERT_TRUE(testsupport::WaitFor(cards_shown, 20s)) << player_->Log();

    // Each clip's timeline strip is made in the background: every third frame
    // and the last of a 72-frame movie, every 200th file of the sequence.
    const auto strips_made = [&] {
        const std::string log = player_->Log();
        return log.find("pre-generation made 25 of 25 movie pictures: " + red.string()) != std::string::npos &&
               log.find("pre-generation made 25 of 25 movie pictures: " + blue.string()) != std::string::npos &&
               StripReadCounts(log, plate.string()).total() == 200;
    };
    EXPECT_TRUE(testsupport::WaitFor(strips_made, 40s)) << player_->Log();

    // Twenty more rows of a clip: the workers stay the same few threads.
    const int threads_before = ThreadCount(player_->Pid());
    EXPECT_GT(threads_before, 10);  // the player itself, with its workers
    for (int i = 0; i < 20; ++i) AskOk(*player_, {{"cmd", "playlist-add"}, {"path", blue.string()}});
    EXPECT_TRUE(testsupport::WaitForDrawnFrames(*player_, 30));
    EXPECT_LE(ThreadCount(player_->Pid()), threads_before + 4) << threads_before;

    // Paused on the first movie, the start of the next one is read into RAM beside it.
    json status;
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status()["counts"].value("video_fill", 0) >= 40; }, 20s))
        << Status()["counts"].dump();

    AskOk(*player_, {{"cmd", "play"}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            status = Status();
            return status["playback"].value("frames_due", 0) >= 24 && status["counts"].value("video_a", 0) > 0;
        },
        20s))
        << status["playback"].dump();
    AskOk(*player_, {{"cmd", "pause"}});
    status = Status();
    const json& playback = status["playback"];
    EXPECT_EQ(playback["frames_due"].get<int64_t>(),
              playback["frames_on_time"].get<int64_t>() + playback["late_frames"].get<int64_t>())
        << playback.dump();
    EXPECT_LE(playback["lost_frames"].get<int64_t>(), playback["late_frames"].get<int64_t>());
    EXPECT_GT(playback["late_tolerance_ms"].get<double>(), 0.0);
    const json& decode = status["decode"];
    EXPECT_EQ(decode["read_a"]["frames"], 72) << decode.dump();
    EXPECT_FALSE(decode["read_a"]["failing"].get<bool>());
    EXPECT_GT(decode["samples"].get<int>(), 0);
    EXPECT_DOUBLE_EQ(decode["budget_ms"].get<double>(), 1000.0 / 24.0);
    EXPECT_TRUE(decode["last_change"].is_null());
    // Twenty short clips fit RAM, so the clip on screen fills the cache and the tiers leave it alone.
    EXPECT_TRUE(testsupport::WaitFor([&] { return Status()["decode"].value("filling", false); }, 20s))
        << Status()["decode"].dump();

    // A movie on track B gets its own strip, made for that clip.
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", blue.string()}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player_->Log().find("started for track B layer 0: " + blue.string()) != std::string::npos; }, 20s))
        << player_->Log();

    // A clip with sound on B gets B's waveform; one without shows none.
    EXPECT_TRUE(Status()["timeline_ui"]["waveform"]["b"].is_null()) << Status()["timeline_ui"]["waveform"].dump();
    const std::filesystem::path tone = Dir() / "tone.mp4";
    ASSERT_TRUE(MakeToneMovie(tone));
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", tone.string()}});
    json waveform;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            waveform = Status()["timeline_ui"]["waveform"]["b"];
            return waveform.is_object() && waveform.value("peak", 0.0) > 0.05;  // the tone peaks at 1/8
        },
        20s))
        << waveform.dump();
}

TEST_F(PreloadEndToEnd, AMovieShorterThanItsHeaderStopsWhereItEndsWithItsNotice) {
    const std::filesystem::path movie = MakeShortMovie(Dir());
    ASSERT_FALSE(movie.empty());
    AskOk(*player_, {{"cmd", "open"}, {"path", movie.string()}});
    ASSERT_TRUE(testsupport::WaitFor([&] { return Status()["decode"]["read_a"].value("frames", 0) == 96; }, 20s))
        << Status()["decode"].dump();
    AskOk(*player_, {{"cmd", "play"}});
    json decode;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            decode = Status()["decode"];
            return decode["read_a"].value("frames", 0) == 48;
        },
        30s))
        << decode.dump() << player_->Log();
    EXPECT_EQ(decode["read_a"]["last_event"]["event"], "shortened") << decode.dump();
    const std::string told = "cut_short.avi is shorter than its header says: it ends at frame 48, not 96.";
    // Standard output is flushed by the main loop, so the line may trail the status answer.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return player_->Log().find("cut_short.avi ends at frame 48, not at the 96 frames its header announces") !=
                   std::string::npos;
        },
        10s))
        << player_->Log();
    // The notice reaches the viewer's notices.
    json notices;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            notices = Status()["viewer_notices"];
            for (const json& card : notices.value("cards", json::array()))
                if (card.value("text", "").find(told) != std::string::npos) return true;
            return false;
        },
        10s))
        << notices.dump();
    AskOk(*player_, {{"cmd", "pause"}});
    // The playhead never goes past the clip's real end.
    EXPECT_LT(Status()["playback"].value("currentFrame", 0), 48);
}

TEST_F(PreloadEndToEnd, AFolderDroppedOnTheWindowListsItsMediaWithTheirCards) {
    const std::filesystem::path folder = Dir() / "to_import";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(MakeSolidMovie(folder / "yellow.mp4", "yellow"));
    ASSERT_TRUE(MakeSolidMovie(folder / "magenta.mp4", "magenta"));
    AskOk(*player_, {{"cmd", "drop"}, {"paths", {folder.string()}}});
    testsupport::Rgb8Picture screen;
    const auto count = [&](const std::function<bool(int, int, int)>& holds) {
        int found = 0;
        for (size_t at = 0; at + 2 < screen.pixels.size(); at += 3)
            if (holds(screen.pixels[at], screen.pixels[at + 1], screen.pixels[at + 2])) ++found;
        return found;
    };
    // The Import Directory list shows each movie's own picture.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            if (!testsupport::GrabScreen(Dir(), screen)) return false;
            return count([](int r, int g, int b) { return r > 200 && g > 200 && b < 60; }) > 500 &&
                   count([](int r, int g, int b) { return r > 200 && b > 200 && g < 60; }) > 500;
        },
        20s))
        << player_->Log();
    testsupport::TypeKeys("Escape");
}

// An intra-only movie on track B fills only while the compare view shows B:
// it waits, saying why, while compare is off and while the view shows A alone.
TEST_F(PreloadEndToEnd, AnIntraOnlyMovieOnTrackBFillsWhileTheViewShowsIt) {
    const std::filesystem::path movie = Dir() / "intra_b.mov";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=320x180:rate=24:duration=3", "-c:v", "mjpeg", "-q:v", "5",
                                       movie.string()}),
              0);
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "a"}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", movie.string()}});
    json b;
    const auto b_fill = [&](const std::string& state) {
        b = AskOk(*player_, {{"cmd", "ram-info"}})["track_b"];
        return b.value("path", "") == movie.string() && b.value("fill_state", "") == state;
    };
    EXPECT_TRUE(testsupport::WaitFor([&] { return b_fill("waiting: outside the preload window"); }, 30s)) << b.dump();
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", false}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return b_fill("waiting: A/B compare is off"); }, 30s)) << b.dump();
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    // The last frames may still be on their way to the cache when the leader finds nothing left to claim.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return b_fill("complete at this proxy scale") && b.value("cached_frames", 0) == 72; }, 30s))
        << b.dump();
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", false}});
    AskOk(*player_, {{"cmd", "clear-track-b"}});
}

// A paused compare of a movie on A with an image sequence on B: B's whole
// sequence is filled into RAM, the requests still in flight counted against
// its budget (A's movie, filled by its own thread, counting none).
TEST_F(PreloadEndToEnd, ASequenceOnTrackBFillsWholeBesideAMovieOnA) {
    const std::filesystem::path red = Dir() / "red_a.mp4";
    ASSERT_TRUE(MakeSolidMovie(red, "red"));
    const std::filesystem::path folder = Dir() / "b_plate";
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "b_plate.0001.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0,0,0.5", "96x54", "3", "-d", "half",
                                       "-o", first.string()}),
              0);
    for (int frame = 2; frame <= 48; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "b_plate.%04d.exr", frame);
        std::filesystem::copy_file(first, folder / name);
    }
    AskOk(*player_, {{"cmd", "open"}, {"path", red.string()}});
    AskOk(*player_, {{"cmd", "pause"}});
    // Compare goes on once the clip is shown: its switch ends a compare that has no B.
    ASSERT_TRUE(testsupport::WaitFor(
        [] {
            const json playback = Status()["playback"];
            return !playback.value("transitioning", true) && !playback.value("viewport_hidden", true);
        },
        30s))
        << Status()["playback"].dump();
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", first.string()}});
    json b;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            b = AskOk(*player_, {{"cmd", "ram-info"}})["track_b"];
            return b.value("fill_state", "") == "complete at this proxy scale" && b.value("cached_frames", 0) == 48;
        },
        40s))
        << b.dump() << player_->Log();
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", false}});
    AskOk(*player_, {{"cmd", "clear-track-b"}});
}

// The row after the one on screen, a small intra-only movie, has the start
// the preload window wants read into RAM by a fill of its own, and no more.
TEST_F(PreloadEndToEnd, TheNextRowsIntraOnlyMovieFillsTheStartTheWindowWants) {
    const std::filesystem::path here = Dir() / "here.mp4";
    const std::filesystem::path next = Dir() / "next_intra.mov";
    OpenSolidThenIntraOnly(*player_, here, next);
    ASSERT_FALSE(HasFatalFailure());
    json row = json::object();
    const auto next_row = [&] {
        const json ram = AskOk(*player_, {{"cmd", "ram-info"}});
        for (const json& item : ram["items"])
            if (item.value("path", "") == next.string()) row = item;
        return row.value("fill_state", "") == "complete at this proxy scale" && row.value("cached_frames", 0) == 48;
    };
    ASSERT_TRUE(testsupport::WaitFor(next_row, 30s)) << row.dump();
    EXPECT_NE(player_->Log().find(" started for next_intra.mov: the fill started"), std::string::npos);
    // Off screen the leader fills alone: no helper joins it.
    EXPECT_EQ(player_->Log().find(" started for next_intra.mov: the film is on screen"), std::string::npos);
}

// A long-GOP neighbour decodes only in order: its fill reads the start the
// window wants (at least two seconds), a few frames a pass, and says so.
TEST_F(PreloadEndToEnd, TheNextRowsLongGopMovieHasItsStartReadInOrder) {
    const std::filesystem::path here = Dir() / "here_before_gop.mp4";
    const std::filesystem::path next = Dir() / "next_gop.mp4";
    ASSERT_TRUE(MakeSolidMovie(here, "yellow"));
    ASSERT_TRUE(MakeSolidMovie(next, "blue"));
    AskOk(*player_, {{"cmd", "open"}, {"path", here.string()}});
    AskOk(*player_, {{"cmd", "playlist-add"}, {"path", next.string()}});
    json row = json::object();
    const auto next_row = [&] {
        const json ram = AskOk(*player_, {{"cmd", "ram-info"}});
        for (const json& item : ram["items"])
            if (item.value("path", "") == next.string()) row = item;
        return row.value("fill_state", "") == "long-GOP: first 48 frames in memory" &&
               row.value("cached_frames", 0) >= 48;
    };
    ASSERT_TRUE(testsupport::WaitFor(next_row, 30s)) << row.dump();
}

}  // namespace

// The sequence on screen is read into RAM by the viewer's own decoding; its
// timeline strip takes those frames rather than reading the files again.
TEST_F(PreloadEndToEnd, ASequenceOnScreenMakesItsStripFromTheFramesInRam) {
    const std::filesystem::path folder = Dir() / "held";
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "held.0001.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.5,0,0.5", "320x180", "3", "-d",
                                       "half", "-o", first.string()}),
              0);
    for (int frame = 2; frame <= 48; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "held.%04d.exr", frame);
        std::filesystem::copy_file(first, folder / name);
    }
    AskOk(*player_, {{"cmd", "open"}, {"path", first.string()}});
    StripReads reads;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            reads = StripReadCounts(player_->Log(), first.string());
            return reads.total() == 48;
        },
        40s))
        << player_->Log();
    EXPECT_GT(reads.ram, 0) << "every strip picture was read from disk";
    EXPECT_EQ(reads.reduced, 0);
    EXPECT_GE(reads.disk, 1) << "the first file is read to learn whether it holds alpha";
}

// A movie whose every frame is a key frame is read into RAM by workers of its
// own while it is on screen, and "status" says when the whole clip is there.
TEST_F(PreloadEndToEnd, AnIntraOnlyMovieOnScreenIsFilledIntoRamByItsOwnWorkers) {
    const std::filesystem::path movie = Dir() / "intra.mov";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=320x180:rate=24:duration=5", "-c:v", "mjpeg", "-q:v", "5",
                                       movie.string()}),
              0);
    const int64_t filled_before = Status()["counts"].value("intra_fill", int64_t{0});
    AskOk(*player_, {{"cmd", "open"}, {"path", movie.string()}});
    // Asked by path: until track A's film thread takes the new clip, the
    // decode report still names the previous clip's fill, complete long ago.
    const auto movie_fill_state = [&] {
        const json ram = AskOk(*player_, {{"cmd", "ram-info"}});
        for (const json& item : ram["items"])
            if (item.value("path", "") == movie.string()) return item.value("fill_state", "");
        return std::string();
    };
    json status;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            status = Status();
            return movie_fill_state() == "complete at this proxy scale" &&
                   status["decode"].value("fill_state", "") == "complete at this proxy scale";
        },
        30s))
        << status["decode"].dump() << status["counts"].dump();
    // The film thread reads the start; the fill's workers read the rest.
    EXPECT_GT(status["counts"].value("intra_fill", int64_t{0}) - filled_before, 40) << status["counts"].dump();
    const std::string log = player_->Log();
    EXPECT_NE(log.find(" started for intra.mov: the fill started"), std::string::npos) << log;
    // Helpers join the leader wherever the machine has threads to spare (none
    // below three). A helper tells of its start once it has opened the movie,
    // which on a loaded machine may come after the leader read the last frame.
    const size_t at = log.find("[IntraFill] decoder 1/");
    ASSERT_NE(at, std::string::npos);
    if (std::stoi(log.substr(at + 22)) > 1)
        EXPECT_TRUE(player_->LogShows(" started for intra.mov: the film is on screen", 30s)) << "no helper worker\n"
                                                                                             << player_->Log();
    // The cache report names the fill of the movie's row; a movie never filled this way has none.
    const json ram = AskOk(*player_, {{"cmd", "ram-info"}});
    for (const json& item : ram["items"]) {
        const std::string path = item.value("path", "");
        if (path == movie.string()) EXPECT_EQ(item["fill_state"], "complete at this proxy scale") << item.dump();
        if (path.find("red.mp4") != std::string::npos) EXPECT_EQ(item["fill_state"], "no fill thread") << item.dump();
    }
}

// More movie rows than fill workers: the fills take turns on the workers.
// A fill whose start is held gives its worker up to a queued one (the
// cache report shows it exited), and every row's start ends up in RAM.
// Last of the suite: it leaves a fill behind for every row of the player.
TEST_F(PreloadEndToEnd, MoreMovieRowsThanFillWorkersTakeTurns) {
    const std::filesystem::path here = Dir() / "here_before_many.mp4";
    ASSERT_TRUE(MakeSolidMovie(here, "yellow"));
    const std::filesystem::path first = Dir() / "many_0.mp4";
    ASSERT_TRUE(MakeBusyMovie(first));
    std::vector<std::string> rows;
    AskOk(*player_, {{"cmd", "open"}, {"path", here.string()}});
    for (int i = 0; i < 11; ++i) {
        const std::filesystem::path row = Dir() / ("many_" + std::to_string(i) + ".mp4");
        if (i > 0) std::filesystem::copy_file(first, row, std::filesystem::copy_options::overwrite_existing);
        rows.push_back(row.string());
        AskOk(*player_, {{"cmd", "playlist-add"}, {"path", row.string()}});
    }
    // The whole playlist in the preload window: every row asks for a fill.
    AskOk(*player_, {{"cmd", "precache-playlist"}, {"value", true}});
    const std::string held_text = "long-GOP: first 48 frames in memory";
    std::map<std::string, std::string> states;
    int made_room = 0;
    int most_slots = 0;
    const auto every_start_held = [&] {
        const json ram = AskOk(*player_, {{"cmd", "ram-info"}});
        most_slots = std::max(most_slots, ram.value("bg_fills_running", -1));
        int held = 0;
        for (const json& item : ram["items"]) {
            const std::string path = item.value("path", "");
            if (std::find(rows.begin(), rows.end(), path) == rows.end()) continue;
            const std::string state = item.value("fill_state", "");
            states[path] = state;
            held +=
                (state == held_text || state == "thread exited: " + held_text) && item.value("cached_frames", 0) >= 48;
            made_room += state == "thread exited: " + held_text;
        }
        return held == static_cast<int>(rows.size()) && made_room > 0;
    };
    // A fill holds its slot only while a batch decodes: the rows' busy
    // frames keep the slots taken for most of the turns the report samples.
    const bool held = testsupport::WaitFor(every_start_held, 60s);
    AskOk(*player_, {{"cmd", "precache-playlist"}, {"value", false}});
    ASSERT_TRUE(held) << json(states).dump(1);
    // The report counts the fills decoding off screen, never more than their slots.
    EXPECT_GT(most_slots, 0);
    EXPECT_LE(most_slots, 4);
}
