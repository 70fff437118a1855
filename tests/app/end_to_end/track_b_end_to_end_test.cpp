// Track B on the running player, as a pipeline script drives it: a clip put
// on B stays across row changes only while it is pinned, "clear-track-b"
// takes it off, and a clip left on B is back with its pin and wipe when the
// last session is reopened after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

class TrackBEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("first.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        // Lossless clips: the boxed one differs from the plain one on frames 8 to 16 only.
        const auto encode = [&](const std::string& filter, const std::string& name) {
            return testsupport::CopySharedSample(
                "track_b_" + name,
                testsupport::FFmpegRecipe({"-f", "lavfi", "-i", filter, "-c:v", "libx264", "-qp", "0", "-pix_fmt",
                                           "yuv420p", testsupport::kSampleOut}),
                Media(name));
        };
        const std::string plain = "testsrc=s=160x90:r=24:d=2";
        ASSERT_TRUE(encode(plain, "first.mp4"));
        ASSERT_TRUE(
            encode(plain + ",drawbox=x=10:y=10:w=60:h=50:color=red:t=fill:enable='between(n,8,16)'", "boxed.mp4"));
        std::filesystem::copy_file(Media("first.mp4"), Media("second.mp4"));
        std::filesystem::copy_file(Media("first.mp4"), Media("other.mp4"));
    }

    // Without clips, the player offers the last session back.
    void Start(bool with_clips = true, const std::vector<std::string>& environment = {}) {
        std::vector<std::string> arguments{"--ipc-port", std::to_string(port_)};
        if (with_clips) arguments.insert(arguments.begin(), {Media("first.mp4"), Media("second.mp4")});
        player_ = std::make_unique<testsupport::PlayerProcess>(dir_.Path(), arguments, environment);
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
        if (!with_clips) return;
        // The first clip's switch is over once it has let go of track B.
        ASSERT_TRUE(WaitFor(
            [&] {
                const json now = Status();
                return now.value("/playback/currentPlaylistIdx"_json_pointer, -1) == 0 &&
                       now.value("/track_b/last_switch"_json_pointer, "") == "cleared";
            },
            30s))
            << player_->Log();
    }

    // Starts without clips and clicks "Reopen" on the offer of the last
    // session, then waits until track B is restored.
    void ReopenLastSession() {
        Start(false);
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        std::optional<std::pair<int, int>> reopen;
        ASSERT_TRUE(WaitFor(
            [&] { return (reopen = testsupport::FindWordOnScreen(dir_.Path(), "Reopen", *window)).has_value(); }, 30s))
            << player_->Log();
        ASSERT_TRUE(testsupport::ClickAt(reopen->first, reopen->second));
        ASSERT_TRUE(
            WaitFor([&] { return Status().value("/track_b/session_restore"_json_pointer, "") == "restored"; }, 30s))
            << Status().value("track_b", json()).dump() << "\n"
            << player_->Log();
    }

    void Stop() {
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(60s), std::optional<int>(0)) << player_->Log();
        player_.reset();
    }

    void TearDown() override {
        if (player_) Stop();
    }

    json Ask(const json& request) {
        const std::optional<json> answer = player_->Ask(request, 20s);
        EXPECT_TRUE(answer.has_value()) << request.dump() << "\n" << player_->Log();
        return answer.value_or(json::object());
    }

    json Status() { return Ask({{"cmd", "status"}}); }

    // Waits until the status's "track_b" holds `path` with `last_switch`.
    bool TrackBShows(const std::string& path, const std::string& last_switch, json& track_b) {
        return WaitFor(
            [&] {
                track_b = Status().value("track_b", json::object());
                return track_b.value("path", "?") == path &&
                       (last_switch.empty() || track_b.value("last_switch", "") == last_switch);
            },
            30s);
    }

    // The picture's rectangle with compare on, once two reads a drawn frame
    // apart agree; null when compare never showed or the picture never held still.
    json SettledPictureRect() {
        return testsupport::SettledRect(*player_, [](json& status) {
            if (!status.value("/playback/ab_mode"_json_pointer, false)) return json();
            const json rect = status.value("/viewport/picture_rect"_json_pointer, json());
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 1.0 ? rect : json();
        });
    }

    void PlayRow(int row) {
        AskOk(*player_, {{"cmd", "playlist-play"}, {"index", row}});
        ASSERT_TRUE(
            WaitFor([&] { return Status().value("/playback/currentPlaylistIdx"_json_pointer, -1) == row; }, 30s));
    }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(TrackBEndToEnd, PinKeepsTrackBAcrossRowsAndClearTakesItOff) {
    Start();
    json track_b;
    EXPECT_EQ(Ask({{"cmd", "pin-track-b"}, {"value", true}}).value("reason", ""), "track B is empty");
    EXPECT_EQ(Ask({{"cmd", "pin-track-b"}, {"value", false}}).value("status", ""), "ok");
    EXPECT_EQ(Ask({{"cmd", "clear-track-b"}}).value("cleared", true), false);

    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    EXPECT_EQ(Ask({{"cmd", "pin-track-b"}, {"value", true}}).value("value", false), true);
    PlayRow(1);
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "kept", track_b)) << track_b.dump() << "\n" << player_->Log();
    EXPECT_TRUE(track_b.value("pinned", false));
    EXPECT_TRUE(Status().value("/playback/ab_mode"_json_pointer, false));

    // Unpinned, a row change lets B go; the first shot, left with B on,
    // gets it back as its own comparison, never pinned.
    AskOk(*player_, {{"cmd", "pin-track-b"}, {"value", false}});
    PlayRow(0);
    EXPECT_TRUE(TrackBShows(Media("other.mp4"), "cleared", track_b)) << track_b.dump() << "\n" << player_->Log();
    const json per_shot = Status().value("/playlist_playback/ab_per_shot"_json_pointer, json::object());
    EXPECT_EQ(per_shot.value("last_restore", ""), "restored") << per_shot.dump();
    EXPECT_GE(per_shot.value("shots", 0), 1) << per_shot.dump();
    EXPECT_FALSE(track_b.value("pinned", true));
    EXPECT_TRUE(Status().value("/playback/ab_mode"_json_pointer, false));

    // Left with B empty, the shot comes back with B empty and compare off.
    EXPECT_EQ(Ask({{"cmd", "clear-track-b"}}).value("cleared", false), true);
    ASSERT_TRUE(TrackBShows("", "", track_b)) << track_b.dump();
    PlayRow(1);
    PlayRow(0);
    EXPECT_TRUE(TrackBShows("", "cleared", track_b)) << track_b.dump() << "\n" << player_->Log();
    EXPECT_FALSE(Status().value("/playback/ab_mode"_json_pointer, true));

    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump();
    EXPECT_EQ(Ask({{"cmd", "clear-track-b"}}).value("cleared", false), true);
    EXPECT_TRUE(TrackBShows("", "", track_b)) << track_b.dump();
}

// A script drops a clip on B's part of the compare picture: it replaces B.
TEST_F(TrackBEndToEnd, ADropOnBsSideOfThePictureReplacesB) {
    Start();
    EXPECT_EQ(Ask({{"cmd", "drop"}, {"paths", {Media("second.mp4")}}, {"at", "viewport_b"}}).value("reason", ""),
              "'viewport_b' is not on screen")
        << "compare is off";
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    json track_b;
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump();
    // Compare on, the viewport gives room to row B of the timeline over a few
    // frames: the drop lands where the picture stands once it holds still.
    const json picture = SettledPictureRect();
    ASSERT_TRUE(picture.is_array()) << Status()["viewport"].dump();
    const json answer = Ask({{"cmd", "drop"}, {"paths", {Media("second.mp4")}}, {"at", "viewport_b"}});
    ASSERT_EQ(answer.value("status", ""), "ok") << answer.dump();
    EXPECT_EQ(answer.value("target", ""), "load_on_track_b") << answer.dump();
    EXPECT_TRUE(TrackBShows(Media("second.mp4"), "", track_b)) << track_b.dump() << "\n" << player_->Log();
    const double middle = picture[0].get<double>() + picture[2].get<double>() * 0.75;
    EXPECT_NEAR(answer.value("x", 0.0), middle, 2.0) << "B's half of a centred wipe, " << picture.dump();
    EXPECT_EQ(SettledPictureRect(), picture) << "a clip of the same size on B moves nothing";
}

// A clip dropped on the timeline's row B replaces B; on row A it is added
// to the playlist after the current row and A switches to it, which lets go
// of B as every switch does while B is not pinned.
TEST_F(TrackBEndToEnd, AFileDroppedOnRowBLoadsOnTrackB) {
    Start();
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    json track_b;
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump();
    const auto row = [&](const char* track) {
        return Status().value(json::json_pointer(std::string("/timeline_ui/tracks/") + track + "/row_rect"), json());
    };
    ASSERT_TRUE(WaitFor([&] { return row("a").is_array() && row("b").is_array(); }, 20s))
        << Status()["timeline_ui"]["tracks"].dump();
    const auto middle = [](const json& rect, int& x, int& y) {
        x = static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2.0);
        y = static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2.0);
    };
    int x = 0, y = 0;
    middle(row("b"), x, y);
    json answer = AskOk(*player_, {{"cmd", "drop"}, {"paths", {Media("second.mp4")}}, {"x", x}, {"y", y}});
    EXPECT_EQ(answer.value("target", ""), "load_on_track_b") << answer.dump();
    EXPECT_TRUE(TrackBShows(Media("second.mp4"), "", track_b)) << track_b.dump() << "\n" << player_->Log();
    middle(row("a"), x, y);
    answer = AskOk(*player_, {{"cmd", "drop"}, {"paths", {Media("other.mp4")}}, {"x", x}, {"y", y}});
    EXPECT_EQ(answer.value("target", ""), "insert_after_current") << answer.dump();
    EXPECT_TRUE(WaitFor([&] { return Status().value("/playback/currentPlaylistIdx"_json_pointer, -1) == 1; }, 30s))
        << player_->Log();
    EXPECT_TRUE(TrackBShows("", "cleared", track_b)) << track_b.dump() << "\n" << player_->Log();
}

TEST_F(TrackBEndToEnd, TrackBAndItsPinAreBackAfterARestart) {
    Start();
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    AskOk(*player_, {{"cmd", "pin-track-b"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.25}, {"angle", 90}});
    json track_b;
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump();
    Stop();

    ASSERT_NO_FATAL_FAILURE(ReopenLastSession());
    track_b = Status().value("track_b", json::object());
    EXPECT_EQ(track_b.value("path", ""), Media("other.mp4"));
    EXPECT_TRUE(track_b.value("pinned", false));
    EXPECT_DOUBLE_EQ(track_b.value("wipe_position", 0.0), 0.25);
    EXPECT_DOUBLE_EQ(track_b.value("wipe_angle", 0.0), 90.0);
}

// An input space picked by hand for B (its key, with B the edited track)
// stays B's while A changes rows under a pinned B, and is B's again when the
// last session is reopened after a restart; A keeps its own throughout.
TEST_F(TrackBEndToEnd, TrackBsHandPickedInputSpaceStaysAcrossRowsAndARestart) {
    // N toggles the edited track, H picks "Input Space: Linear ACEScg" (built-in 0).
    const std::filesystem::path profile = dir_.Path() / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    testsupport::WriteWholeFile(profile / "keymap.json",
                                R"({"version": 5, "57": {"key": 559, "key2": 0}, "16": {"key": 553, "key2": 0}})");
    const auto spaces = [&] {
        const json now = Status();
        return std::make_pair(now.value("/track_b/grade/input_space"_json_pointer, -1),
                              now.value("/color/input_space"_json_pointer, -1));
    };
    Start();
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    AskOk(*player_, {{"cmd", "pin-track-b"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", true}});
    json track_b;
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump();
    const int a_space = spaces().second;
    ASSERT_NE(a_space, 0) << "a movie starts from the display space, not the one picked below";
    ASSERT_TRUE(testsupport::TapKey(*player_, "n"));
    ASSERT_TRUE(WaitFor([&] { return Status().value("/track_b/edit_target"_json_pointer, 0) == 1; }, 30s));
    ASSERT_TRUE(testsupport::TapKey(*player_, "h"));
    ASSERT_TRUE(WaitFor([&] { return spaces().first == 0; }, 30s)) << Status().value("track_b", json()).dump();

    AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 1}});
    ASSERT_TRUE(WaitFor([&] { return Status().value("/playback/currentPlaylistIdx"_json_pointer, -1) == 1; }, 30s));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 5));
    EXPECT_EQ(spaces(), std::make_pair(0, a_space));
    Stop();

    ASSERT_NO_FATAL_FAILURE(ReopenLastSession());
    EXPECT_EQ(Status().value("/track_b/path"_json_pointer, ""), Media("other.mp4"));
    EXPECT_TRUE(WaitFor([&] { return spaces().first == 0; }, 10s)) << Status().value("track_b", json()).dump();
}

bool Xdo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

// The centre of a [x0, y0, x1, y1] rectangle of the layout report (the
// window's terms) on the display, the window's corner being `corner`.
std::pair<int, int> CentreOf(const json& rect, const testsupport::WindowCorner& corner) {
    return {corner.x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2.0),
            corner.y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2.0)};
}

TEST_F(TrackBEndToEnd, DifferingFramesAreMarkedAndTheHeaderPinsAndClearsB) {
    Start(true, {testsupport::kWholeClipFillBudget});
    AskOk(*player_, {{"cmd", "pause"}});
    // A is read whole first; then B comes on paused mid-clip. The band reads
    // only what RAM holds, so B's frames behind the playhead must be read too.
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(WaitFor(
        [&] {
            const json items = AskOk(*player_, {{"cmd", "ram-info"}})["items"];
            return !items.empty() && items[0].value("cached_frames", 0) >= 48;
        },
        40s))
        << AskOk(*player_, {{"cmd", "ram-info"}}).dump();
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 24}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("boxed.mp4")}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "difference"}});
    json band;
    ASSERT_TRUE(WaitFor(
        [&] {
            band = Status().value("ab_difference_band", json::object());
            return band.value("compared", 0) >= 48 && !band["runs"].empty();
        },
        40s))
        << band.dump() << "\n"
        << player_->Log();
    // Only the boxed frames differ; the encoder's own noise does not count.
    for (const json& run : band["runs"]) {
        EXPECT_GE(run[0].get<int>(), 8) << band.dump();
        EXPECT_LE(run[1].get<int>(), 16) << band.dump();
    }

    // Track B's header is short: Pin and Clear wait in its "More" menu.
    json header;
    ASSERT_TRUE(WaitFor(
        [&] {
            header = Status().value("/timeline_ui/tracks/b"_json_pointer, json());
            return header.is_object() && header["more_button"].is_array();
        },
        20s))
        << header.dump();
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
    const auto more = CentreOf(header["more_button"], corner);
    // Opens the header's More menu, clicking again when a loaded machine lost the click.
    const auto open_more = [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(testsupport::ClickAt(more.first, more.second));
            if (WaitFor([&] { return Status().value("/timeline_ui/tracks/b/more_open"_json_pointer, false); }, 10s))
                return;
        }
        FAIL() << "the More menu did not open";
    };
    // The open menu reports where it drew each item; reading the words off a
    // software-rendered screen lost them now and then. A menu near the window's
    // foot moves up to fit after its first frame, so the item is taken where
    // two reads a drawn frame apart agree.
    const auto menu_item = [&](const char* label) {
        json rect;
        const bool drawn = WaitFor(
            [&] {
                const json before = rect;
                testsupport::WaitForDrawnFrames(*player_, 1);
                rect = Status().value("/timeline_ui/tracks/b/item"_json_pointer, json::object()).value(label, json());
                return rect.is_array() && rect == before;
            },
            20s);
        return drawn ? std::optional<std::pair<int, int>>(CentreOf(rect, corner)) : std::nullopt;
    };
    open_more();
    const std::optional<std::pair<int, int>> pin = menu_item("Pin");
    ASSERT_TRUE(pin.has_value()) << Status().value("/timeline_ui/tracks/b"_json_pointer, json()).dump();
    ASSERT_TRUE(testsupport::ClickAt(pin->first, pin->second));
    EXPECT_TRUE(WaitFor([&] { return Status().value("/track_b/pinned"_json_pointer, false); }, 20s)) << player_->Log();

    open_more();
    const std::optional<std::pair<int, int>> clear = menu_item("Clear");
    ASSERT_TRUE(clear.has_value()) << Status().value("/timeline_ui/tracks/b"_json_pointer, json()).dump();
    ASSERT_TRUE(testsupport::ClickAt(clear->first, clear->second));
    json track_b;
    EXPECT_TRUE(TrackBShows("", "", track_b)) << track_b.dump();
    EXPECT_FALSE(track_b.value("pinned", true));
    EXPECT_FALSE(Status().value("/playback/ab_mode"_json_pointer, true));
}

// The viewer's picture on the display, for pointing at picture fractions.
struct PicturePlace {
    double x = 0, y = 0, w = 0, h = 0;
    std::string X(double u) const { return std::to_string(static_cast<int>(std::lround(x + u * w))); }
    std::string Y(double v) const { return std::to_string(static_cast<int>(std::lround(y + v * h))); }
};

// Two sequences of one picture per frame number, B starting two numbers
// later: with start frames not aligned the same numbers face each other, so
// only A's first two frames (which meet B's clamped first one) differ.
TEST_F(TrackBEndToEnd, TheDifferenceBandComparesTheFramesThatFaceEachOther) {
    const std::filesystem::path a = dir_.Path() / "a";
    const std::filesystem::path b = dir_.Path() / "b";
    for (const std::filesystem::path& folder : {a, b}) {
        std::filesystem::create_directories(folder);
        ASSERT_EQ(
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2",
                                     "-frames:v", "26", "-start_number", "1001", (folder / "plate.%04d.png").string()}),
            0);
    }
    for (const char* number : {"1025", "1026"}) std::filesystem::remove(a / ("plate." + std::string(number) + ".png"));
    for (const char* number : {"1001", "1002"}) std::filesystem::remove(b / ("plate." + std::string(number) + ".png"));

    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{(a / "plate.1001.png").string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "set-align-start-frames"}, {"value", false}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (b / "plate.1003.png").string()}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "difference"}});
    json band;
    ASSERT_TRUE(WaitFor(
        [&] {
            band = Status().value("ab_difference_band", json::object());
            return band.value("compared", 0) >= 24;
        },
        40s))
        << band.dump() << "\n"
        << player_->Log();
    EXPECT_EQ(band["runs"], json::parse("[[0, 1]]")) << band.dump();
    EXPECT_EQ(band.value("differ", -1), 2) << band.dump();
}

// An image sequence on B is counted in "status" under its own cache key, as a
// movie on B is under its path.
TEST_F(TrackBEndToEnd, StatusCountsTheCachedFramesOfASequenceOnB) {
    const std::filesystem::path b = dir_.Path() / "b";
    std::filesystem::create_directories(b);
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1",
                                       "-frames:v", "6", "-start_number", "1001", (b / "plate.%04d.png").string()}),
              0);
    Start();
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (b / "plate.1001.png").string()}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    json cache;
    ASSERT_TRUE(WaitFor(
        [&] {
            cache = Status().value("/track_b/from_playlist/cache"_json_pointer, json::object());
            return cache.value("frames", 0) > 0;
        },
        30s))
        << cache.dump() << "\n"
        << player_->Log();
    EXPECT_EQ(cache.value("key", ""), "seq_b_" + (b / "plate.1001.png").string()) << cache.dump();
    EXPECT_GT(cache.value("own_bytes", 0), 0) << cache.dump();
}

// The divider, the toolbar and their menus, driven by the pointer: a suite
// of its own so each stays short.
class TrackBPointerEndToEnd : public TrackBEndToEnd {
protected:
    // Waits for the viewer's picture and gives its place on the display.
    bool PictureOnScreen(const testsupport::Box& window, PicturePlace& picture) {
        return WaitFor(
            [&] {
                const json rect = Status()["viewport"]["picture_rect"];
                if (!rect.is_array() || rect.size() != 4 || rect[2].get<double>() < 100.0) return false;
                picture = {window.x + rect[0].get<double>(), window.y + rect[1].get<double>(), rect[2].get<double>(),
                           rect[3].get<double>()};
                return true;
            },
            30s);
    }
};

TEST_F(TrackBPointerEndToEnd, TheDividerMovesTurnsAndItsMenuSplitsAndLocksB) {
    Start();
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 10}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    PicturePlace picture;
    ASSERT_TRUE(PictureOnScreen(*window, picture)) << player_->Log();
    const auto wipe = [&] { return Status().value("track_b", json::object()); };

    // Each pointer step is seen by a tick of its own before the next one.
    const auto step = [&](std::vector<std::string> arguments) {
        ASSERT_TRUE(Xdo(std::move(arguments)));
        Status();
        Status();
    };
    // A left drag from the handle moves the divider with the pointer.
    step({"mousemove", picture.X(0.5), picture.Y(0.5)});
    step({"mousedown", "1"});
    for (const double u : {0.55, 0.62, 0.7, 0.75}) step({"mousemove", picture.X(u), picture.Y(0.5)});
    step({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return std::fabs(wipe().value("wipe_position", 0.0) - 0.75) < 0.03; }, 20s))
        << wipe().dump();

    // A right drag around the handle turns it.
    step({"mousemove", picture.X(0.75), picture.Y(0.5)});
    step({"mousedown", "3"});
    // East of the handle, then round to its south: a quarter turn.
    for (const auto& [u, v] :
         std::vector<std::pair<double, double>>{{0.85, 0.5}, {0.9, 0.5}, {0.87, 0.65}, {0.8, 0.75}, {0.75, 0.8}})
        step({"mousemove", picture.X(u), picture.Y(v)});
    step({"mouseup", "3"});
    EXPECT_TRUE(WaitFor([&] { return std::fabs(wipe().value("wipe_angle", 0.0)) > 10.0; }, 20s)) << wipe().dump();

    // A right click that does not move opens the menu: a split and track B's lock.
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    const auto open_menu = [&] {
        step({"mousemove", picture.X(0.5), picture.Y(0.5)});
        step({"mousedown", "3"});
        step({"mouseup", "3"});
    };
    open_menu();
    // The menu's words as read off the screen: those holding `part`, top first.
    const auto words_with = [&](const std::string& part) {
        std::vector<testsupport::ScreenWord> found;
        for (const auto& word : testsupport::ReadScreenWords(dir_.Path(), *window))
            if (word.text.find(part) != std::string::npos) found.push_back(word);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        return found;
    };
    std::vector<testsupport::ScreenWord> vertical;
    ASSERT_TRUE(WaitFor([&] { return !(vertical = words_with("ertical")).empty(); }, 20s)) << player_->Log();
    ASSERT_TRUE(testsupport::ClickAt(vertical.front().x, vertical.front().y));
    EXPECT_TRUE(WaitFor([&] { return wipe().value("wipe_angle", 0.0) == 90.0; }, 20s)) << wipe().dump();
    // The handle as "status" reports it: on the line, which now lies level;
    // flipping the view mirrors the handle but keeps its place in the picture.
    json handle_before;
    ASSERT_TRUE(WaitFor(
        [&] {
            handle_before = Status()["wipe"];
            return handle_before.is_object() && handle_before.value("angle", 0.0) == 90.0;
        },
        20s))
        << handle_before.dump();
    EXPECT_NEAR(handle_before["line"][1].get<double>(), handle_before["line"][3].get<double>(), 1.0)
        << handle_before.dump();
    EXPECT_LT(handle_before["handle_to_line_px"].get<double>(), 1.0) << handle_before.dump();
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    json unflipped, flipped;
    ASSERT_TRUE(WaitFor([&] { return (unflipped = Status()["wipe"]).value("angle", -1.0) == 0.0; }, 20s));
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.25}});
    ASSERT_TRUE(WaitFor([&] { return (unflipped = Status()["wipe"]).value("swipe", 0.0) == 0.25; }, 20s))
        << unflipped.dump();
    AskOk(*player_, {{"cmd", "flip"}});
    ASSERT_TRUE(WaitFor([&] { return (flipped = Status()["wipe"]).value("flip_h", false); }, 20s)) << flipped.dump();
    const double left = unflipped["picture"][0].get<double>(), width = unflipped["picture"][2].get<double>();
    EXPECT_NEAR(flipped["handle"][0].get<double>() - left, width - (unflipped["handle"][0].get<double>() - left), 1.5)
        << unflipped.dump() << " " << flipped.dump();
    EXPECT_EQ(flipped["pivot_sampled"], unflipped["pivot_sampled"]);
    AskOk(*player_, {{"cmd", "flip"}});
    ASSERT_TRUE(WaitFor([&] { return !Status()["wipe"].value("flip_h", true); }, 20s));
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    EXPECT_TRUE(WaitFor([&] { return Status()["wipe"].is_null(); }, 20s)) << "no split, no handle";
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 90}});
    ASSERT_TRUE(WaitFor([&] { return Status()["wipe"].value("swipe", 0.0) == 0.5; }, 20s));

    // Track B's lock, clicked once the menu stands still. A click a loaded
    // machine loses is tried again from the same playhead.
    json now;
    const auto b_held_at_10 = [&] {
        return WaitFor(
            [&] {
                now = Status();
                return now.value("/playback/currentFrame"_json_pointer, -1) == 30 &&
                       now.value("/track_b/shown_frame"_json_pointer, -1) == 10;
            },
            15s);
    };
    bool locked = false;
    for (int attempt = 0; attempt < 3 && !locked; ++attempt) {
        AskOk(*player_, {{"cmd", "seek"}, {"frame", 10}});
        open_menu();
        std::vector<testsupport::ScreenWord> locks, before;
        ASSERT_TRUE(WaitFor(
            [&] {
                before = locks;
                locks = words_with("Lock");
                return locks.size() >= 2 && before.size() == locks.size() && before.back().x == locks.back().x &&
                       before.back().y == locks.back().y;
            },
            20s));
        // Pointer, press, release and Escape each in a drawn frame of their
        // own: an Escape folded into the press's frame closes the menu
        // before the release ticks the box.
        for (std::vector<std::string> event : std::vector<std::vector<std::string>>{
                 {"mousemove", std::to_string(locks.back().x), std::to_string(locks.back().y)},
                 {"mousedown", "1"},
                 {"mouseup", "1"}}) {
            ASSERT_TRUE(Xdo(std::move(event)));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
        }
        ASSERT_TRUE(Xdo({"key", "Escape"}));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
        AskOk(*player_, {{"cmd", "seek"}, {"frame", 30}});
        locked = b_held_at_10();
    }
    EXPECT_TRUE(locked) << now["playback"].dump() << "\n" << now["track_b"].dump();
}

// "cycle-b" steps B through the versions of its shot as the board lists
// them: three rows of one shot, B on the middle one.
TEST_F(TrackBEndToEnd, CycleBStepsTrackBThroughItsShotsVersions) {
    std::vector<std::string> arguments;
    for (const char* version : {"v001", "v002", "v003"}) {
        const std::string name = std::string("sq010_sh0100_comp_") + version + ".mp4";
        std::filesystem::copy_file(Media("first.mp4"), Media(name));
        arguments.push_back(Media(name));
    }
    arguments.insert(arguments.end(), {"--ipc-port", std::to_string(port_)});
    player_ = std::make_unique<testsupport::PlayerProcess>(dir_.Path(), arguments);
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    const auto cycle = [&](const std::string& direction) {
        return Ask({{"cmd", "cycle-b"}, {"direction", direction}});
    };

    EXPECT_EQ(cycle("up").value("reason", ""), "direction must be \"prev\" or \"next\"");
    EXPECT_EQ(cycle("NEXT").value("reason", ""), "direction must be \"prev\" or \"next\"");
    EXPECT_EQ(cycle("next").value("reason", ""), "A/B mode is off");
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("sq010_sh0100_comp_v002.mp4")}});
    json track_b;
    ASSERT_TRUE(WaitFor(
        [&] {
            track_b = Status().value("track_b", json::object());
            // The board finds the shot's other versions after B opens: wait for
            // all three, not only for B's own.
            return track_b.value("version", "") == "v002" && track_b.value("versions", json::array()).size() == 3;
        },
        30s))
        << track_b.dump() << "\n"
        << player_->Log();
    EXPECT_EQ(track_b.value("version_next", ""), "v003");
    EXPECT_EQ(track_b["last_version_step"], nullptr);

    const json stepped = cycle("next");
    EXPECT_EQ(stepped.value("status", ""), "ok") << stepped.dump();
    EXPECT_EQ(stepped.value("from", ""), "v002");
    EXPECT_EQ(stepped.value("version", ""), "v003");
    EXPECT_EQ(stepped.value("path", ""), Media("sq010_sh0100_comp_v003.mp4"));
    EXPECT_FALSE(stepped.value("requested", true));
    EXPECT_TRUE(TrackBShows(Media("sq010_sh0100_comp_v003.mp4"), "", track_b)) << track_b.dump();
    EXPECT_EQ(track_b["last_version_step"].value("direction", ""), "next") << track_b.dump();
    EXPECT_EQ(cycle("next").value("reason", ""), "no version after v003");

    EXPECT_EQ(cycle("prev").value("version", ""), "v002");
    EXPECT_EQ(cycle("prev").value("version", ""), "v001");
    EXPECT_EQ(cycle("prev").value("reason", ""), "no version before v001");
    EXPECT_TRUE(TrackBShows(Media("sq010_sh0100_comp_v001.mp4"), "", track_b)) << track_b.dump();
}

// The toolbar's A/B button: turning compare on with B empty opens B's file
// chooser (a stand-in zenity answers once told to), the viewer tells while
// it is open, and the chosen clip goes on B.
TEST_F(TrackBPointerEndToEnd, TheToolbarsAbButtonAsksForBsClipWhenBIsEmpty) {
    std::filesystem::create_directories(dir_ / "bin");
    const std::string answer = (dir_ / "answer").string();
    testsupport::WriteWholeFile(
        dir_ / "bin" / "zenity",
        "#!/bin/sh\nwhile [ ! -f '" + answer + "' ]; do sleep 0.05; done\necho '" + Media("other.mp4") + "'\n");
    std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
    Start(true, {"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")});
    // The button's place as the toolbar drew it last: the A/B segments come
    // and go with compare, and the row moves with them.
    const auto click_button = [&] {
        json button;
        ASSERT_TRUE(WaitFor(
            [&] {
                button = Status().value("/timeline_ui/toolbar/items/ab"_json_pointer, json());
                return button.is_array() && button.size() == 4;
            },
            30s))
            << player_->Log();
        testsupport::HoverAndClickInWindow(*player_,
                                           static_cast<int>((button[0].get<double>() + button[2].get<double>()) / 2),
                                           static_cast<int>((button[1].get<double>() + button[3].get<double>()) / 2));
    };
    click_button();
    EXPECT_TRUE(WaitFor(
        [&] { return Status().value("/viewport/loading_b"_json_pointer, "") == "Loading Track B / Version B..."; },
        20s));
    testsupport::WriteWholeFile(answer, "");
    json track_b;
    EXPECT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump() << "\n" << player_->Log();
    EXPECT_TRUE(WaitFor([&] { return Status().value("/viewport/loading_b"_json_pointer, "?").empty(); }, 20s));
    EXPECT_TRUE(WaitFor([&] { return Status().value("/playback/ab_mode"_json_pointer, false); }, 20s));

    // A second click turns compare off and keeps B.
    testsupport::WaitForDrawnFrames(*player_, 2);
    click_button();
    EXPECT_TRUE(WaitFor([&] { return !Status().value("/playback/ab_mode"_json_pointer, true); }, 20s));
    EXPECT_EQ(Status().value("/track_b/path"_json_pointer, ""), Media("other.mp4"));
}

// The toolbar's A, A/B, B and Diff segments switch the view; the divider's
// menu replaces B's clip through the file chooser.
TEST_F(TrackBPointerEndToEnd, TheToolbarsSegmentsSwitchTheViewAndTheSwipeMenuReplacesB) {
    std::filesystem::create_directories(dir_ / "bin");
    testsupport::WriteWholeFile(dir_ / "bin" / "zenity", "#!/bin/sh\necho '" + Media("second.mp4") + "'\n");
    std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
    Start(true, {"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")});
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    json track_b;
    ASSERT_TRUE(TrackBShows(Media("other.mp4"), "", track_b)) << track_b.dump();
    for (const auto& [segment, word] :
         std::vector<std::pair<int, std::string>>{{2, "b"}, {0, "a"}, {3, "difference"}, {1, "wipe"}}) {
        SCOPED_TRACE(word);
        json rect;
        ASSERT_TRUE(WaitFor(
            [&] {
                rect = Status().value(json::json_pointer("/timeline_ui/toolbar/ab_segments/" + std::to_string(segment)),
                                      json());
                return rect.is_array() && rect.size() == 4;
            },
            30s))
            << player_->Log();
        testsupport::WaitForDrawnFrames(*player_, 2);
        testsupport::HoverAndClickInWindow(*player_,
                                           static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                                           static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
        EXPECT_TRUE(WaitFor([&] { return Status().value("/playback/ab_view"_json_pointer, "") == word; }, 20s))
            << Status()["playback"].dump();
    }

    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    PicturePlace picture;
    ASSERT_TRUE(PictureOnScreen(*window, picture)) << player_->Log();
    // A right click on the handle that does not move opens the divider's menu;
    // each pointer step is seen by a tick of its own.
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"mousemove", picture.X(0.5), picture.Y(0.5)}, {"mousedown", "3"}, {"mouseup", "3"}}) {
        ASSERT_TRUE(Xdo(step));
        Status();
        Status();
    }
    std::vector<testsupport::ScreenWord> replace;
    ASSERT_TRUE(WaitFor(
        [&] {
            replace.clear();
            for (const auto& word : testsupport::ReadScreenWords(dir_.Path(), *window))
                if (word.text.find("Replace") != std::string::npos) replace.push_back(word);
            return !replace.empty();
        },
        20s))
        << player_->Log();
    ASSERT_TRUE(testsupport::ClickAt(replace.front().x, replace.front().y));
    EXPECT_TRUE(TrackBShows(Media("second.mp4"), "", track_b)) << track_b.dump() << "\n" << player_->Log();
}

}  // namespace
