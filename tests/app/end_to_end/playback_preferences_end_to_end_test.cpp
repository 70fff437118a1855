// Two playback preferences seen in the running player: "Pre-load B's previous
// and next versions" puts the frame under the playhead of B's neighbouring
// versions in RAM while paused in A/B, and "Real-Time Playback (Drop
// Frames)" keeps a clip too fast for the screen to its rate by skipping
// frames, while turned off it shows every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

// `frames` links of one small EXR named as `version` of shot sq010_sh0100,
// in a folder of that name; the first file's path.
std::filesystem::path MakeVersionSequence(const std::filesystem::path& home, const std::string& version, int frames) {
    const std::string name = "sq010_sh0100_comp_" + version;
    const std::filesystem::path folder = home / "shots" / name;
    std::filesystem::create_directories(folder);
    const auto file = [&](int frame) {
        char digits[16];
        std::snprintf(digits, sizeof digits, ".%04d.exr", frame);
        return folder / (name + digits);
    };
    if (testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.2,0.4,0.6", "64x36", "3", "-d", "half",
                                 "-o", file(1001).string()}) != 0)
        return {};
    for (int frame = 1002; frame < 1001 + frames; ++frame) std::filesystem::create_hard_link(file(1001), file(frame));
    return file(1001);
}

json Ask(testsupport::PlayerProcess& player, const json& request) {
    return player.Ask(request, 20s).value_or(json::object());
}

// The cached frames of clips whose key names `needle`.
int CachedFramesOf(testsupport::PlayerProcess& player, const std::string& needle) {
    int frames = 0;
    for (const json& group : Ask(player, {{"cmd", "ram-info"}}).value("breakdown", json::array()))
        if (group.value("clip_id", "").find(needle) != std::string::npos) frames += group.value("frames", 0);
    return frames;
}

TEST(PlaybackPreferencesEndToEnd, BsNeighbourVersionsAreReadAheadOnlyWithThePreference) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir home;
    std::filesystem::path middle;
    for (const char* version : {"v001", "v002", "v003"}) {
        const std::filesystem::path first = MakeVersionSequence(home.Path(), version, 12);
        ASSERT_FALSE(first.empty());
        if (std::string(version) == "v002") middle = first;
    }
    auto player = testsupport::StartPlayerWithSettings(home.Path(), json::object());
    EXPECT_EQ(AskOk(*player, {{"cmd", "set-b-version-preload"}, {"value", false}})["value"], false);
    AskOk(*player, {{"cmd", "open"}, {"path", middle.string()}});
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", middle.string()}});
    json track_b;
    ASSERT_TRUE(WaitFor(
        [&] {
            track_b = Ask(*player, {{"cmd", "status"}}).value("track_b", json::object());
            return track_b.value("versions", json::array()).size() == 3 && track_b.value("version_next", "") == "v003";
        },
        60s))
        << track_b.dump() << player->Log();
    AskOk(*player, {{"cmd", "seek"}, {"frame", 5}});
    // Off: B's own clip fills while its neighbours stay on disk.
    ASSERT_TRUE(WaitFor([&] { return CachedFramesOf(*player, "sq010_sh0100_comp_v002") >= 12; }, 60s))
        << Ask(*player, {{"cmd", "ram-info"}}).dump();
    EXPECT_TRUE(testsupport::WaitForDrawnFrames(*player, 30));
    EXPECT_EQ(CachedFramesOf(*player, "sq010_sh0100_comp_v001"), 0);
    EXPECT_EQ(CachedFramesOf(*player, "sq010_sh0100_comp_v003"), 0);

    // On: the frame under the playhead of the previous and the next version.
    EXPECT_EQ(AskOk(*player, {{"cmd", "set-b-version-preload"}, {"value", true}})["value"], true);
    EXPECT_TRUE(WaitFor(
        [&] {
            return CachedFramesOf(*player, "sq010_sh0100_comp_v001") >= 1 &&
                   CachedFramesOf(*player, "sq010_sh0100_comp_v003") >= 1;
        },
        60s))
        << Ask(*player, {{"cmd", "ram-info"}}).dump();
    // "set-b-version-preload" takes a boolean only.
    EXPECT_EQ(Ask(*player, {{"cmd", "set-b-version-preload"}, {"value", 1}}).value("reason", ""),
              "value must be true or false");
    Ask(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(60s), std::optional<int>(0)) << player->Log();
}

// Plays a 48-frame loop at 240 frames per second, far faster than the
// screen, until `enough` holds of the status's "playback"; that record.
json PlayTooFast(bool realtime, const std::function<bool(const json&)>& enough) {
    testsupport::TempDir home;
    const std::filesystem::path first = MakeVersionSequence(home.Path(), "v001", 48);
    EXPECT_FALSE(first.empty());
    auto player = testsupport::StartPlayerWithSettings(home.Path(), json{{"realtime_playback", realtime}});
    AskOk(*player, {{"cmd", "open"}, {"path", first.string()}});
    // The whole clip in RAM first, so only the screen holds playback back.
    EXPECT_TRUE(WaitFor([&] { return CachedFramesOf(*player, "sq010_sh0100_comp_v001") >= 48; }, 60s))
        << Ask(*player, {{"cmd", "ram-info"}}).dump();
    AskOk(*player, {{"cmd", "set-fps"}, {"value", 240}});
    AskOk(*player, {{"cmd", "toggle-loop"}});
    AskOk(*player, {{"cmd", "play"}});
    json playback;
    EXPECT_TRUE(WaitFor(
        [&] {
            playback = Ask(*player, {{"cmd", "status"}}).value("playback", json::object());
            return enough(playback);
        },
        60s))
        << playback.dump() << player->Log();
    Ask(*player, {{"cmd", "pause"}});
    Ask(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(60s), std::optional<int>(0)) << player->Log();
    return playback;
}

TEST(PlaybackPreferencesEndToEnd, WithoutRealTimePlaybackEveryFrameIsShown) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    // Every frame shown: the playhead walks the clip one frame at a time.
    // "presented_fps" counts the new frames of the last second only: on a
    // loaded machine one frame may take longer, so any look that saw some counts.
    int32_t furthest = 0;
    bool presented = false;
    const json every = PlayTooFast(false, [&](const json& p) {
        furthest = std::max(furthest, p.value("currentFrame", 0));
        presented = presented || p.value("presented_fps", 0.0) > 0.0;
        return furthest >= 40 && presented && p.value("frames_due", 0) >= 150;
    });
    EXPECT_GE(furthest, 40) << every.dump();
    EXPECT_EQ(every.value("lost_frames", -1), 0) << every.dump();
    EXPECT_TRUE(presented) << "no new frame reached the screen: " << every.dump();
}

TEST(PlaybackPreferencesEndToEnd, WithRealTimePlaybackTheClockSkipsWhatTheScreenCannotShow) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    // At 240 frames a second the playhead keeps to the clip's rate: most due
    // frames are never shown. Until the first frame reaches the screen the
    // playhead waits for it and skips nothing, which on a busy machine takes
    // longer than 150 frames are due.
    const json skipping = PlayTooFast(
        true, [](const json& p) { return p.value("frames_due", 0) >= 150 && p.value("lost_frames", 0) > 0; });
    EXPECT_GT(skipping.value("lost_frames", 0), 0) << skipping.dump();
}

}  // namespace
