// The whole player under the test display: it opens a generated movie, shows
// its first frame, and a script drives it over the automation port the way a
// pipeline tool does — play, pause, seek, screenshot, loading other media and
// quitting through the normal shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"
#include "tests/support/machine_load.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::GrabScreen;
using testsupport::PlayerProcess;
using testsupport::ReadPpm;
using testsupport::Rgb8Picture;

constexpr double kClipRate = 24.0;

// A 160x90 movie of 72 frames whose frame N is one flat colour: red 4N,
// green 128, blue 255 - 4N, so any frame can be told from the others.
bool MakeRampMovie(const std::filesystem::path& path) {
    return testsupport::CopySharedSample(
        "player_ramp.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i",
                                   "nullsrc=s=160x90:r=24:d=3,format=rgb24,"
                                   "geq=r='min(255\\,N*4)':g=128:b='max(0\\,255-N*4)'",
                                   "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "24", testsupport::kSampleOut}),
        path);
}

bool MakeSequence(const std::filesystem::path& pattern) {
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "nullsrc=s=160x90:r=24:d=1,format=rgb24,geq=r=200:g='N*20':b=40", "-frames:v", "10",
                                    "-start_number", "1001", pattern.string()}) == 0;
}

// One frame of a media file (or a whole picture file) as RGB, by ffmpeg.
bool DecodeWithFfmpeg(const std::filesystem::path& media, int frame, const std::filesystem::path& ppm,
                      Rgb8Picture& picture) {
    const std::string select = "select=eq(n\\," + std::to_string(frame) + ")";
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", media.string(), "-vf", select, "-frames:v",
                                    "1", "-c:v", "ppm", "-f", "image2", ppm.string()}) == 0 &&
           ReadPpm(ppm, picture);
}

double MeanAbsoluteDifference(const Rgb8Picture& a, const Rgb8Picture& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / static_cast<double>(a.pixels.size());
}

// How many pixels of the whole display are within `tolerance` of a colour.
int CountScreenPixelsNear(const std::filesystem::path& folder, int r, int g, int b, int tolerance) {
    Rgb8Picture screen;
    if (!GrabScreen(folder, screen)) return -1;
    return testsupport::CountPixelsNear(screen, {r, g, b}, tolerance);
}

std::vector<int> FramesOf(const std::vector<testsupport::ReceivedLine>& events) {
    std::vector<int> frames;
    for (const auto& line : events)
        if (line.value.value("event", "") == "frame_changed") frames.push_back(line.value.value("frame", -1));
    return frames;
}

// The frame_changed events that arrive until `enough` holds for them or the
// patience runs out: a loaded machine delays events, never changes them.
template <typename Enough>
std::vector<testsupport::ReceivedLine> FrameEventsUntil(PlayerProcess& player, Enough enough,
                                                        std::chrono::milliseconds patience) {
    std::vector<testsupport::ReceivedLine> moves;
    const auto deadline = testsupport::DeadlineAfter(patience);
    while (!enough(FramesOf(moves)) && std::chrono::steady_clock::now() < deadline)
        for (const auto& line : player.TakeEvents(std::chrono::milliseconds(100)))
            if (line.value.value("event", "") == "frame_changed") moves.push_back(line);
    return moves;
}

// The mean colour of the window's bottom rows, where the playback toolbar is.
std::array<double, 3> MeanColourOfBottomRows(const std::filesystem::path& folder, int rows) {
    Rgb8Picture screen;
    std::array<double, 3> mean{-1.0, -1.0, -1.0};
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    if (!window || !GrabScreen(folder, screen) || window->h < rows) return mean;
    const int left = std::max(window->x, 0), right = std::min(window->x + window->w, screen.width);
    const int bottom = std::min(window->y + window->h, screen.height);
    if (right <= left || bottom < rows) return mean;
    mean = {0.0, 0.0, 0.0};
    for (int y = bottom - rows; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int c = 0; c < 3; ++c)
                mean[c] += screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 3 + c];
    const double count = static_cast<double>(rows) * (right - left);
    for (double& value : mean) value /= count;
    return mean;
}

double ColourDistance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Reads events until one satisfies `wanted` or the patience runs out.
template <typename Wanted>
bool AwaitEvent(PlayerProcess& player, Wanted wanted) {
    const auto deadline = testsupport::DeadlineAfter(20s);
    while (std::chrono::steady_clock::now() < deadline)
        for (const auto& line : player.TakeEvents(100ms))
            if (wanted(line.value)) return true;
    return false;
}

bool IsEvent(const json& event, const char* name) { return event.value("event", "") == name; }

// Waits for the playhead to reach a frame in [first, last]; names the frames
// it went through instead when it does not.
::testing::AssertionResult AwaitFrameIn(PlayerProcess& player, int first, int last) {
    const auto reached = [first, last](const std::vector<int>& frames) {
        return std::any_of(frames.begin(), frames.end(), [&](int f) { return f >= first && f <= last; });
    };
    const std::vector<int> frames = FramesOf(FrameEventsUntil(player, reached, 20s));
    if (reached(frames)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no frame in " << first << ".." << last << "; frames instead "
                                         << ::testing::PrintToString(frames);
}

::testing::AssertionResult AwaitFrame(PlayerProcess& player, int frame) { return AwaitFrameIn(player, frame, frame); }

using testsupport::ClickAt;
using testsupport::TypeKeys;

// The timeline's playhead on screen: the column below the viewer with the
// longest run of red pixels (the line over the strip and the lanes), and where
// the line's first long run starts.
struct PlayheadSpot {
    int x = -1;
    int top = -1;
};

PlayheadSpot FindPlayhead(const Rgb8Picture& screen, const testsupport::Box& rows) {
    PlayheadSpot best;
    int best_run = 0;
    const int right = std::min(rows.x + rows.w, screen.width), bottom = std::min(rows.y + rows.h, screen.height);
    for (int x = std::max(rows.x, 0); x < right; ++x) {
        int run = 0, top = -1;
        for (int y = std::max(rows.y, 0); y < bottom; ++y) {
            const unsigned char* p = &screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 3];
            const bool red = p[0] > p[1] + 50 && p[0] > p[2] + 50;
            if (!red) {
                run = 0;
                continue;
            }
            if (run == 0) top = y;
            if (++run > best_run) {
                best_run = run;
                best = PlayheadSpot{x, top};
            }
        }
    }
    if (best_run < 15) return PlayheadSpot{};
    // The line crosses the strip first, then the track lanes: its top is where
    // the first long run in that column starts, on the strip.
    int run = 0;
    for (int y = std::max(rows.y, 0); y < bottom; ++y) {
        const unsigned char* p = &screen.pixels[(static_cast<std::size_t>(y) * screen.width + best.x) * 3];
        run = p[0] > p[1] + 50 && p[0] > p[2] + 50 ? run + 1 : 0;
        if (run == 15) return PlayheadSpot{best.x, y - 14};
    }
    return best;
}

// Pixels that differ between two grabs within rows [top, bottom).
int ChangedPixelsInRows(const Rgb8Picture& a, const Rgb8Picture& b, int top, int bottom) {
    if (a.width != b.width || a.height != b.height) return -1;
    int changed = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
            if (std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
                    std::abs(a.pixels[i + 2] - b.pixels[i + 2]) >
                60)
                ++changed;
        }
    return changed;
}

class PlayerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(MakeRampMovie(dir_ / "ramp.mp4"));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    // The screenshot of `frame` of the current row compared with ffmpeg's own.
    void ExpectScreenshotMatches(PlayerProcess& player, const std::filesystem::path& media, int frame,
                                 int media_frame) {
        const std::filesystem::path png = dir_ / ("shot" + std::to_string(frame) + ".png");
        const json answer = AskOk(player, {{"cmd", "screenshot"}, {"output", png.string()}, {"frame", frame}});
        EXPECT_EQ(answer.value("frame", -1), frame);
        Rgb8Picture ours, reference;
        ASSERT_TRUE(DecodeWithFfmpeg(png, 0, dir_ / "ours.ppm", ours));
        ASSERT_TRUE(DecodeWithFfmpeg(media, media_frame, dir_ / "reference.ppm", reference));
        EXPECT_LT(MeanAbsoluteDifference(ours, reference), 3.0) << "frame " << frame << " of " << media;
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
};

TEST_F(PlayerEndToEnd, OpensPlaysSeeksScreenshotsLoadsAndQuits) {
    PlayerProcess player(dir_.Path(), {(dir_ / "ramp.mp4").string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();

    // A launch with files starts playing (start_playback_on_open is on by default).
    const auto at_least_two = [](const std::vector<int>& frames) { return frames.size() >= 2; };
    EXPECT_GE(FrameEventsUntil(player, at_least_two, 30s).size(), 2u) << "the launch did not start playing";

    // Paused on frame 0, its picture (blue 255, green 128, red 0) fills a good part of the window.
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "seek"}, {"frame", 0}});
    int shown = 0;
    for (int attempt = 0; attempt < 50 && shown < 2000; ++attempt, std::this_thread::sleep_for(200ms))
        shown = CountScreenPixelsNear(dir_.Path(), 0, 128, 255, 24);
    EXPECT_GE(shown, 2000) << "the first frame is not on screen\n" << player.Log();

    // The playback toolbar under the viewer takes the colours of each theme.
    std::map<std::string, std::array<double, 3>> toolbar;
    for (const std::string theme : {"light", "neon", "dark"}) {
        const std::array<double, 3> before = MeanColourOfBottomRows(dir_.Path(), 24);
        AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
        // The theme shows from the next drawn frame on; wait for the toolbar to change.
        for (int attempt = 0; attempt < 60; ++attempt, std::this_thread::sleep_for(250ms)) {
            toolbar[theme] = MeanColourOfBottomRows(dir_.Path(), 24);
            if (ColourDistance(toolbar[theme], before) > 3.0) break;
        }
        ASSERT_GE(toolbar[theme][0], 0.0) << "no screen grab";
    }
    EXPECT_GT(ColourDistance(toolbar["dark"], toolbar["light"]), 60.0);
    EXPECT_GT(ColourDistance(toolbar["dark"], toolbar["neon"]), 3.0);

    // Play: the playhead advances, and never faster than the clip's rate. Measured
    // from the moment play was asked, so events that arrive in bursts on a busy
    // machine can only make it look slower. How fast it keeps up is a benchmark's
    // question, not this test's.
    player.TakeEvents(300ms);  // what came before play
    const auto asked = std::chrono::steady_clock::now();
    AskOk(player, {{"cmd", "play"}});
    const auto a_second_of_clip = [](const std::vector<int>& frames) {
        return frames.size() >= 2 && frames.back() - frames.front() >= static_cast<int>(kClipRate);
    };
    const std::vector<testsupport::ReceivedLine> moves = FrameEventsUntil(player, a_second_of_clip, 60s);
    const std::vector<int> frames = FramesOf(moves);
    ASSERT_TRUE(a_second_of_clip(frames)) << ::testing::PrintToString(frames) << "\n" << player.Log();
    const double seconds = std::chrono::duration<double>(moves.back().when - asked).count();
    const double rate = (frames.back() - frames.front()) / std::max(seconds, 1e-3);
    EXPECT_LT(rate, kClipRate * 1.5) << ::testing::PrintToString(frames) << " in " << seconds << " s";

    // Pause: the playhead stands still. The turn that pauses sends the frame
    // its clock reached before the "pause" event, so what comes after that
    // event is what the paused player did: nothing for 600 ms, nor in the
    // ticks an answer later brings in.
    AskOk(player, {{"cmd", "pause"}});
    std::vector<testsupport::ReceivedLine> after_pause;
    bool paused = false;
    for (const auto deadline = testsupport::DeadlineAfter(20s); !paused && std::chrono::steady_clock::now() < deadline;)
        for (testsupport::ReceivedLine& line : player.TakeEvents(100ms)) {
            if (paused) after_pause.push_back(std::move(line));
            paused = paused || IsEvent(line.value, "pause");
        }
    ASSERT_TRUE(paused) << "no pause event";
    for (testsupport::ReceivedLine& line : player.TakeEvents(600ms)) after_pause.push_back(std::move(line));
    AskOk(player, {{"cmd", "pause"}});
    for (testsupport::ReceivedLine& line : player.TakeEvents(0ms)) after_pause.push_back(std::move(line));
    EXPECT_TRUE(FramesOf(after_pause).empty()) << ::testing::PrintToString(FramesOf(after_pause));

    // Seek lands on exactly the frame asked; a frame beyond 32 bits is refused.
    // The playhead is read back from "status": when the pause already left it on
    // frame 30, the seek changes nothing and no event comes.
    EXPECT_EQ(AskOk(player, {{"cmd", "seek"}, {"frame", 30}}).value("frame", -1), 30);
    const json after_seek = AskOk(player, {{"cmd", "status"}});
    EXPECT_EQ(after_seek["playback"].value("currentFrame", -1), 30) << after_seek.dump();
    const auto refused = player.Ask({{"cmd", "seek"}, {"frame", 10000000000LL}}, 20s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("status", ""), "error");

    // Screenshots are the decoder's own frames; a frame outside the clip is refused.
    ExpectScreenshotMatches(player, dir_ / "ramp.mp4", 30, 30);
    ExpectScreenshotMatches(player, dir_ / "ramp.mp4", 0, 0);
    const auto outside =
        player.Ask({{"cmd", "screenshot"}, {"output", (dir_ / "outside.png").string()}, {"frame", 500}}, 20s);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->value("reason", ""), "failed to decode frame");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "outside.png"));

    // A second movie and an image sequence load and become the current row.
    ASSERT_TRUE(MakeRampMovie(dir_ / "second.mp4"));
    AskOk(player, {{"cmd", "open"}, {"path", (dir_ / "second.mp4").string()}});
    ExpectScreenshotMatches(player, dir_ / "second.mp4", 12, 12);
    ASSERT_TRUE(MakeSequence(dir_ / "seq.%04d.png"));
    AskOk(player, {{"cmd", "open"}, {"path", (dir_ / "seq.1001.png").string()}});
    ExpectScreenshotMatches(player, dir_ / "seq.1004.png", 3, 0);

    // Clearing the playlist empties the tracks and caches; a movie opened next plays from a clean start.
    AskOk(player, {{"cmd", "playlist-clear"}});
    AskOk(player, {{"cmd", "open"}, {"path", (dir_ / "ramp.mp4").string()}});
    player.TakeEvents(500ms);
    ExpectScreenshotMatches(player, dir_ / "ramp.mp4", 12, 12);

    // Quit runs the shutdown order and the process ends with status 0.
    AskOk(player, {{"cmd", "quit"}});
    const auto status = player.WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the player did not end\n" << player.Log();
    EXPECT_EQ(*status, 0) << player.Log();
    const std::string log = player.Log();
    EXPECT_NE(log.find("[Close] the process ends"), std::string::npos) << log;
    EXPECT_EQ(log.find("left behind"), std::string::npos) << "a worker outlived the shutdown\n" << log;
    EXPECT_EQ(log.find("left to the end of the process"), std::string::npos) << "a one-job worker outlived the close\n"
                                                                             << log;
    // The close runs in its order: the windows go, the workers are told to
    // stop and joined, the playlist is saved, then the numbered steps: the
    // profile is saved first, the automation server stops before the
    // services, the movie fills get their last wait, and the process ends last.
    size_t last = 0;
    for (const char* step : {"[Close] noting the files handed over",
                             "[Close] hiding the windows",
                             "[Close] sending review-exporting",
                             "[Close] removing the wake",
                             "[Close] telling the workers to stop",
                             "[Close] leaving the reviews",
                             "[Close] joining the film threads and the watcher",
                             "[Close] stopping the work left after the joins",
                             "[Close] saving the playlist",
                             "[Close] step 0: ",
                             "[Close] profile and session saved in ",
                             "[Close] step 2: ",
                             "[Close] step 4: ",
                             "[IPC] server stopped in ",
                             "[Close] step 5: ",
                             "[Close] tracker stopped in ",
                             "[Close] dictation stopped in ",
                             "[Close] step 7: ",
                             "[Close] one-job workers joined in ",
                             "[Close] step 9: ",
                             " fills still running after ",
                             "[Close] the process ends"}) {
        const size_t at = log.find(step, last);
        EXPECT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
        if (at != std::string::npos) last = at;
    }
    const size_t wait = log.find(" fills still running after ");
    ASSERT_NE(wait, std::string::npos);
    const size_t next_line = log.find('\n', wait);
    EXPECT_EQ(log.find("[Close] ", wait), log.find("[Close] the process ends", wait))
        << "the fill wait is the line before the end\n"
        << log.substr(wait - std::min<size_t>(wait, 200));
    EXPECT_EQ(log.find('\n', next_line + 1), log.find('\n', log.find("[Close] the process ends", wait)))
        << "nothing comes between the fill wait and the end\n"
        << log.substr(wait - std::min<size_t>(wait, 200));
}

// The keyboard drives playback and the timeline under the viewer follows the
// playhead: its line moves along the strip, its frame counter changes, and a
// click on the strip seeks.
TEST_F(PlayerEndToEnd, KeysStepAndPlayAndTheTimelineFollowsAndSeeks) {
    PlayerProcess player(dir_.Path(), {(dir_ / "ramp.mp4").string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    // The launch starts playing once the first frames are in; pause it after that.
    ASSERT_TRUE(AwaitFrameIn(player, 2, 71)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    ASSERT_TRUE(AwaitEvent(player, [](const json& event) { return IsEvent(event, "pause"); }));
    AskOk(player, {{"cmd", "seek"}, {"frame", 30}});
    ASSERT_TRUE(AwaitFrame(player, 30));

    // Right steps one frame, Shift+Right ten, Ctrl+Shift+Left goes to the first frame.
    ASSERT_TRUE(TypeKeys("Right"));
    EXPECT_TRUE(AwaitFrame(player, 31));
    ASSERT_TRUE(testsupport::PressChord(player, "shift+Right"));
    EXPECT_TRUE(AwaitFrame(player, 41));
    ASSERT_TRUE(testsupport::PressChord(player, "ctrl+shift+Left"));
    EXPECT_TRUE(AwaitFrame(player, 0));

    // Space plays and pauses.
    ASSERT_TRUE(TypeKeys("space"));
    EXPECT_TRUE(AwaitEvent(player, [](const json& event) { return IsEvent(event, "play"); }));
    ASSERT_TRUE(TypeKeys("space"));
    EXPECT_TRUE(AwaitEvent(player, [](const json& event) { return IsEvent(event, "pause"); }));

    // The playhead's line sits at the strip's left end on the first frame and
    // at its right end on the last; the counter above the strip changes with it.
    // The window's bottom 200 rows, below the viewer, wherever the window lies.
    const json window = AskOk(player, {{"cmd", "status"}})["window"];
    const int window_w = window["size"][0].get<int>(), window_h = window["size"][1].get<int>();
    const testsupport::Box timeline_rows{window["pos"][0].get<int>(), window["pos"][1].get<int>() + window_h - 200,
                                         window_w, 200};
    // The playhead once the seek has landed (no event comes when the playhead
    // already stood there) and two grabs in a row agree: a busy machine may
    // still show the frame before the seek.
    const auto settled_playhead = [&](int frame, Rgb8Picture& screen) {
        (void)AwaitFrame(player, frame);
        PlayheadSpot previous, spot;
        for (int attempt = 0; attempt < 50; ++attempt, std::this_thread::sleep_for(200ms)) {
            if (!GrabScreen(dir_.Path(), screen)) continue;
            spot = FindPlayhead(screen, timeline_rows);
            if (spot.x >= 0 && spot.x == previous.x && spot.top == previous.top) break;
            previous = spot;
        }
        return spot;
    };
    Rgb8Picture first_screen, last_screen;
    AskOk(player, {{"cmd", "seek"}, {"frame", 0}});
    const PlayheadSpot first = settled_playhead(0, first_screen);
    AskOk(player, {{"cmd", "seek"}, {"frame", 71}});
    const PlayheadSpot last = settled_playhead(71, last_screen);
    ASSERT_GE(first.x, 0) << "no playhead under the viewer";
    ASSERT_GT(last.x - first.x, window_w / 2) << "the playhead did not travel along the strip";
    EXPECT_GT(ChangedPixelsInRows(first_screen, last_screen, first.top - 70, first.top - 20), 20)
        << "the frame counter above the strip did not change";

    // A click a quarter along the strip puts the playhead on the frame there.
    player.TakeEvents(200ms);
    ASSERT_TRUE(ClickAt(first.x + (last.x - first.x) / 4, first.top + 15));
    EXPECT_TRUE(AwaitFrameIn(player, 16, 20));

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}

// Drops of every kind through the window's drop entry, each on an empty
// playlist: a movie, a numbered sequence with holes, a shot list with a
// vanished and an unsupported file beside it, a folder (its media wait in
// the Import Directory list), a colour configuration, and nothing usable.
TEST_F(PlayerEndToEnd, DroppedFilesBecomeRowsAndTheFirstGoesOnScreen) {
    PlayerProcess player(dir_.Path(), {"--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    const auto drop = [&](const std::vector<std::string>& paths) {
        const auto answer = player.Ask({{"cmd", "drop"}, {"paths", paths}}, 20s);
        EXPECT_TRUE(answer.has_value()) << player.Log();
        player.TakeEvents(500ms);
        return answer.value_or(json::object());
    };

    json answer = drop({(dir_ / "ramp.mp4").string()});
    EXPECT_EQ(answer.value("status", ""), "ok") << answer.dump();
    ExpectScreenshotMatches(player, dir_ / "ramp.mp4", 40, 40);

    // Frames 1004 and 1005 are missing: the numbered pictures are still one row.
    std::filesystem::create_directories(dir_ / "holes");
    ASSERT_TRUE(MakeSequence(dir_ / "holes" / "shot.%04d.png"));
    std::filesystem::remove(dir_ / "holes" / "shot.1004.png");
    std::filesystem::remove(dir_ / "holes" / "shot.1005.png");
    AskOk(player, {{"cmd", "playlist-clear"}});
    EXPECT_EQ(drop({(dir_ / "holes" / "shot.1001.png").string()}).value("status", ""), "ok");
    ExpectScreenshotMatches(player, dir_ / "holes" / "shot.1001.png", 0, 0);
    ExpectScreenshotMatches(player, dir_ / "holes" / "shot.1003.png", 2, 0);
    AskOk(player, {{"cmd", "playlist-play"}, {"index", 1}});  // there is no second row
    ExpectScreenshotMatches(player, dir_ / "holes" / "shot.1001.png", 0, 0);

    // A shot list opens as rows; the vanished and the unsupported paths are refused by name.
    ASSERT_TRUE(MakeRampMovie(dir_ / "second.mp4"));
    testsupport::WriteWholeFile(dir_ / "readme.txt", "notes, not media");
    testsupport::WriteWholeFile(dir_ / "cut.csv",
                                "shot,path\n10,second.mp4\n20," + (dir_ / "ramp.mp4").string() + "\n");
    AskOk(player, {{"cmd", "playlist-clear"}});
    answer = drop({(dir_ / "cut.csv").string(), (dir_ / "vanished.mov").string(), (dir_ / "readme.txt").string()});
    EXPECT_EQ(answer.value("status", ""), "ok") << answer.dump();
    EXPECT_EQ(answer.value("refused", json::array()).size(), 2u) << answer.dump();
    ExpectScreenshotMatches(player, dir_ / "second.mp4", 5, 5);
    AskOk(player, {{"cmd", "playlist-play"}, {"index", 1}});
    player.TakeEvents(500ms);
    ExpectScreenshotMatches(player, dir_ / "ramp.mp4", 50, 50);

    // A playlist document opens as its rows, the first on screen.
    testsupport::WriteWholeFile(dir_ / "review.qjl",
                                json{{"playlist", {{{"path", (dir_ / "second.mp4").string()}}}}}.dump());
    AskOk(player, {{"cmd", "playlist-clear"}});
    EXPECT_EQ(drop({(dir_ / "review.qjl").string()}).value("status", ""), "ok");
    ExpectScreenshotMatches(player, dir_ / "second.mp4", 12, 12);

    // A movie dropped on a playlist with rows waits for the "Media Detected" answer.
    drop({(dir_ / "ramp.mp4").string()});
    ExpectScreenshotMatches(player, dir_ / "second.mp4", 50, 50);

    // A folder of mixed files fills the Import Directory list and adds nothing yet.
    std::filesystem::create_directories(dir_ / "mixed");
    std::filesystem::copy_file(dir_ / "second.mp4", dir_ / "mixed" / "clip.mp4");
    testsupport::WriteWholeFile(dir_ / "mixed" / "todo.txt", "left out");
    AskOk(player, {{"cmd", "playlist-clear"}});
    EXPECT_EQ(drop({(dir_ / "mixed").string()}).value("status", ""), "ok");

    // A colour configuration becomes the chosen configuration.
    testsupport::WriteWholeFile(dir_ / "studio.ocio", "ocio_profile_version: 2\n");
    EXPECT_EQ(drop({(dir_ / "studio.ocio").string()}).value("status", ""), "ok");

    // Nothing usable: an error naming the refused paths.
    answer = drop({(dir_ / "readme.txt").string(), (dir_ / "vanished.mov").string()});
    EXPECT_EQ(answer.value("status", ""), "error") << answer.dump();
    EXPECT_EQ(answer.value("refused", json::array()).size(), 2u) << answer.dump();

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    const std::string log = player.Log();
    EXPECT_NE(log.find("[OCIO]"), std::string::npos) << log;
    EXPECT_NE(log.find("[Drop]"), std::string::npos) << log;
}

TEST_F(PlayerEndToEnd, MalformedAndUnknownLinesAreAnsweredWithErrors) {
    PlayerProcess player(dir_.Path(), {(dir_ / "ramp.mp4").string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    for (const json& command : {json{{"cmd", "no-such-command"}}, json{{"cmd", "seek"}, {"frame", "ten"}},
                                json{{"cmd", "open"}, {"path", (dir_ / "missing.mov").string()}},
                                json{{"cmd", "drop"}, {"paths", {(dir_ / "missing.mov").string()}}}}) {
        const auto answer = player.Ask(command, 20s);
        ASSERT_TRUE(answer) << command.dump();
        EXPECT_EQ(answer->value("status", ""), "error") << command.dump() << " -> " << answer->dump();
    }
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
