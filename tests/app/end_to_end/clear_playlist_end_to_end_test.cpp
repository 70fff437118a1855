// Clear Playlist in the running player: every step of the clear is installed
// at start, and a clear after a clip played with another on track B leaves
// nothing of the old rows behind: no ring frame, no viewer texture, no track
// B source, no Compare Selection, no layer remembered for a row, no clip sound, no
// cached frame, and no text of "status" or "ram-info" names one of their
// files. The automation's command and File > Clear Playlist clear alike.
// The tick head's upkeep keeps the cache and video memory figures going
// while it plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Three seconds of a moving pattern with a tone.
bool MakeMovieWithSound(const std::filesystem::path& path, int hertz) {
    return testsupport::RunProgram(
               {"ffmpeg",    "-v",         "error",    "-y",
                "-f",        "lavfi",      "-i",       "testsrc2=size=160x90:rate=24:duration=3",
                "-f",        "lavfi",      "-i",       "sine=frequency=" + std::to_string(hertz) + ":duration=3",
                "-c:v",      "libx264",    "-pix_fmt", "yuv420p",
                "-g",        "12",         "-c:a",     "aac",
                "-shortest", path.string()}) == 0;
}

// Every text of `answer` that names one of `files`, as "where: text".
void CollectTextsNaming(const json& answer, const std::vector<std::string>& files, const std::string& where,
                        std::vector<std::string>& found) {
    if (answer.is_object())
        for (const auto& [key, value] : answer.items()) CollectTextsNaming(value, files, where + "/" + key, found);
    else if (answer.is_array())
        for (size_t i = 0; i < answer.size(); ++i)
            CollectTextsNaming(answer[i], files, where + "/" + std::to_string(i), found);
    else if (answer.is_string())
        for (const std::string& file : files)
            if (answer.get<std::string>().find(file) != std::string::npos)
                found.push_back(where + ": " + answer.get<std::string>());
}

enum class ClearRoute { Command, FileMenu };

class ClearPlaylistEndToEnd : public ::testing::TestWithParam<ClearRoute> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (GetParam() == ClearRoute::FileMenu && testsupport::RunProgram({"xdotool", "version"}) != 0)
            SKIP_MISSING() << "needs xdotool";
        ASSERT_TRUE(MakeMovieWithSound(dir_ / "a.mp4", 440));
        ASSERT_TRUE(MakeMovieWithSound(dir_ / "b.mp4", 660));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
        player_ = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{(dir_ / "a.mp4").string(), "--ipc-port", std::to_string(port_)},
            std::vector<std::string>{"SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    json Traces(const char* command) { return AskOk(*player_, {{"cmd", command}}).value("clip_traces", json()); }

    void Clear() {
        if (GetParam() == ClearRoute::Command) {
            AskOk(*player_, {{"cmd", "playlist-clear"}});
            return;
        }
        ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player_, "File", "Clear"));
        ASSERT_TRUE(WaitFor([&] { return Traces("ram-info").value("track_b_source", "x").empty(); }, 20s))
            << Traces("ram-info").dump();
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_P(ClearPlaylistEndToEnd, AClearLeavesNothingOfTheOldRowsBehind) {
    // The log reaches its file when the loop flushes it, which on a busy
    // machine can come after the automation port is already answering.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player_->Log().find("[Playlist] Clear Playlist: every step is installed") != std::string::npos; },
        20s))
        << player_->Log();
    EXPECT_EQ(player_->Log().find("steps not installed"), std::string::npos) << player_->Log();

    // A layer picked on a layered row is remembered once the row is left.
    ASSERT_TRUE(testsupport::WriteTwoLayerPicture(dir_ / "passes.kvbx"));
    AskOk(*player_, {{"cmd", "open"}, {"path", (dir_ / "passes.kvbx").string()}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(*player_, {{"cmd", "layer-info"}}).value("layer_count", 0) == 2;
        },
        30s))
        << AskOk(*player_, {{"cmd", "layer-info"}}).dump();
    AskOk(*player_, {{"cmd", "set-layer"}, {"layer_idx", 1}});
    AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 0}});
    ASSERT_TRUE(WaitFor([&] { return Traces("ram-info").value("layer_memories", 0) > 0; }, 30s))
        << Traces("ram-info").dump();

    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (dir_ / "b.mp4").string()}});
    AskOk(*player_, {{"cmd", "play"}});
    json held;
    ASSERT_TRUE(WaitFor(
        [&] {
            held = Traces("ram-info");
            return held.value("vram_ring_frames", 0) > 0 && held.value("viewer_textures", 0) > 0 &&
                   !held.value("track_b_source", "").empty() && !held.value("sound_clip", "").empty();
        },
        60s))
        << held.dump() << "\n"
        << player_->Log();
    json audio;
    ASSERT_TRUE(WaitFor(
        [&] {
            audio = AskOk(*player_, {{"cmd", "status"}})["audio"];
            return audio.value("position_frames", 0.0) > 12.0;
        },
        60s))
        << audio.dump();
    EXPECT_GT(AskOk(*player_, {{"cmd", "ram-info"}}).value("cache_bytes", 0), 0);

    Clear();

    const json empty = {{"vram_ring_frames", 0},       {"vram_rings_parked", 0}, {"vram_ring_used_bytes", 0},
                        {"vram_ring_clip", ""},        {"viewer_textures", 0},   {"track_b_source", ""},
                        {"compare_selection_rows", 0}, {"layer_memories", 0},    {"sound_clip", ""}};
    // A few ticks go by: nothing of the old rows comes back.
    testsupport::WaitForDrawnFrames(*player_, 10);
    EXPECT_EQ(Traces("ram-info"), empty);
    EXPECT_EQ(Traces("status"), empty);
    const json info = AskOk(*player_, {{"cmd", "ram-info"}});
    EXPECT_EQ(info.value("cache_bytes", -1), 0) << info.dump();
    EXPECT_TRUE(info.value("items", json::array()).empty()) << info.dump();
    EXPECT_FALSE(info["track_b"].value("present", true)) << info.dump();
    const json status = AskOk(*player_, {{"cmd", "status"}});
    EXPECT_EQ(status["playback"].value("currentPlaylistIdx", 0), -1);
    EXPECT_EQ(status["playback"].value("state", ""), "paused") << status["playback"].dump();
    EXPECT_EQ(status["audio"].value("position_frames", -1.0), 0.0) << status["audio"].dump();

    std::vector<std::string> naming;
    const std::vector<std::string> files = {(dir_ / "a.mp4").string(), (dir_ / "b.mp4").string(),
                                            (dir_ / "passes.kvbx").string()};
    CollectTextsNaming(status, files, "status", naming);
    CollectTextsNaming(info, files, "ram-info", naming);
    EXPECT_TRUE(naming.empty()) << ::testing::PrintToString(naming);
}

INSTANTIATE_TEST_SUITE_P(Routes, ClearPlaylistEndToEnd, ::testing::Values(ClearRoute::Command, ClearRoute::FileMenu),
                         [](const ::testing::TestParamInfo<ClearRoute>& route) {
                             return route.param == ClearRoute::Command ? "ByCommand" : "FromTheFileMenu";
                         });

}  // namespace
