// Track B's clip, shown on B alone, is read into RAM only while RAM stays
// under its soft limit: with the cache nearly full of another row's frames,
// B's fill waits and says so, rather than pushing track A's clips out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

// Every frame a key frame, so each clip gets fill workers of its own.
bool MakeIntraMovie(const std::filesystem::path& path, const std::string& size, int seconds) {
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "color=c=gray:size=" + size + ":rate=24:duration=" + std::to_string(seconds),
                                    "-c:v", "mjpeg", "-q:v", "8", path.string()}) == 0;
}

TEST(TrackBFillBudgetEndToEnd, BsFillWaitsAtTheRamSoftLimit) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::filesystem::path big = dir.Path() / "big.avi";
    const std::filesystem::path small = dir.Path() / "small.avi";
    const std::filesystem::path compared = dir.Path() / "compared.avi";
    ASSERT_TRUE(MakeIntraMovie(big, "1920x1080", 30));
    ASSERT_TRUE(MakeIntraMovie(small, "320x180", 2));
    ASSERT_TRUE(MakeIntraMovie(compared, "320x180", 4));
    auto player =
        testsupport::StartPlayerWithSettings(dir.Path(), {{"ram_limit_gb", 1}}, {testsupport::kWholeClipFillBudget});

    // The big clip fills RAM up to the soft limit while it is on screen.
    AskOk(*player, {{"cmd", "open"}, {"path", big.string()}});
    json ram;
    const auto nearly_full = [&] {
        ram = AskOk(*player, {{"cmd", "ram-info"}});
        return ram.value("cache_bytes", 0.0) >= 0.85 * ram.value("cache_max_bytes", 1.0);
    };
    ASSERT_TRUE(testsupport::WaitFor(nearly_full, 60s)) << ram.dump();

    // Another row on A: the big clip's frames stay in RAM, off screen.
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", small.string()}});
    AskOk(*player, {{"cmd", "playlist-play"}, {"index", 1}});
    // B goes on once the row switch has ended: the switch lets go of a B set before it.
    json status;
    const auto switched = [&] {
        status = AskOk(*player, {{"cmd", "status"}});
        const json& playback = status["playback"];
        return playback.value("currentPlaylistIdx", -1) == 1 && !playback.value("transitioning", true) &&
               !playback.value("viewport_hidden", true);
    };
    ASSERT_TRUE(testsupport::WaitFor(switched, 30s)) << status["playback"].dump();
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", compared.string()}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(*player, {{"cmd", "status"}})["track_b"].value("path", "") == compared.string();
        },
        30s));
    AskOk(*player, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player, {{"cmd", "set-ab-view"}, {"value", "b"}});
    const auto b_waits = [&] {
        ram = AskOk(*player, {{"cmd", "ram-info"}});
        const json& b = ram["track_b"];
        return b.value("path", "") == compared.string() &&
               b.value("fill_state", "").find("waiting: RAM soft limit reached") != std::string::npos;
    };
    EXPECT_TRUE(testsupport::WaitFor(b_waits, 30s)) << ram.dump() << player->Log();
    const json& b = ram["track_b"];
    EXPECT_LT(b.value("cached_frames", 0), 96) << "B's clip was read whole past the soft limit";
    EXPECT_EQ(b.value("duration", 0), 96) << b.dump();
    EXPECT_EQ(b.value("kind", ""), "video");
    EXPECT_TRUE(b["shared_from"].is_null()) << "null, not an empty text, with no redirection";
    EXPECT_EQ(b.value("shared_frames", -1), 0);
    EXPECT_GT(b.value("fit_budget_bytes", 0.0), 0.0) << b.dump();
    EXPECT_TRUE(b.contains("fit_share_bytes")) << b.dump();
    // The clips on screen hold little: B waits on its own budget, not on the
    // rule that stops every fill once the clips on screen fill RAM.
    EXPECT_EQ(player->Log().find("compared.avi: the RAM soft limit stops the fill"), std::string::npos);

    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

}  // namespace
