// A player started on a review folder tells its pipeline tool what the close
// wrote, and ends non-zero while the folder is not complete and published.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

json EventNamed(const std::vector<testsupport::ReceivedLine>& lines, const std::string& name) {
    for (const auto& line : lines)
        if (line.value.is_object() && line.value.value("event", "") == name) return line.value;
    return json();
}

TEST(ReviewDirCloseEndToEnd, UnfinishedReviewIsReportedAndEndsNonZero) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const auto clip = dir / "shot.mp4";
    ASSERT_TRUE(testsupport::CopySharedSample(
        "review_dir_clip.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut}),
        clip));
    const std::string review = (dir / "review").string();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--review-dir", review, "--ipc-port", std::to_string(port), clip.string()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "status"}});
    AskOk(player, {{"cmd", "quit"}});
    const auto events = player.TakeEvents(10s);
    const auto status = player.WaitForExit(60s);

    const json exporting = EventNamed(events, "review-exporting");
    EXPECT_EQ(exporting, (json{{"event", "review-exporting"}, {"dir", review}, {"pictures", 0}})) << player.Log();
    const json exported = EventNamed(events, "review-exported");
    EXPECT_EQ(exported, (json{{"event", "review-exported"}, {"dir", review}, {"complete", false}, {"published", false},
                              {"written", json::array()}, {"missing", json::array()}}))
        << player.Log();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 74) << player.Log();
}

}  // namespace
