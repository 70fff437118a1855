// The clip ring in the running player: a short looped clip ends up whole in
// video memory, scrubbing it shows the ring's textures without uploading,
// and the ring's limit command moves the budget.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int32_t kClipFrames = 48;  // 2 s at 24 fps

TEST(VramRingEndToEnd, ALoopedClipFillsTheRingAndScrubsFromIt) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::CopyShortTestClip(dir / "Shot.mp4"));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port), (dir / "Shot.mp4").string()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    json status;
    const auto ring_holds_the_loop = [&] {
        status = testsupport::AskOk(player, {{"cmd", "status"}});
        return status.value("vram_ring_frames", 0) >= kClipFrames;
    };
    ASSERT_TRUE(testsupport::WaitFor(ring_holds_the_loop, 60s)) << status.dump().substr(0, 2000) << player.Log();
    EXPECT_GT(status["vram_ring_used_bytes"].get<uint64_t>(), 0u);
    EXPECT_LE(status["vram_ring_used_bytes"].get<uint64_t>(), status["vram_ring_budget_bytes"].get<uint64_t>());
    EXPECT_EQ(status["vram_ring_failed_uploads"], 0);
    // The memory record counts the ring's bytes as the ring's own figures do.
    EXPECT_EQ(status["memory"]["vram_ring_used_bytes"], status["vram_ring_used_bytes"]);
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "ram-info"}})["memory"]["vram_ring_used_bytes"],
              status["vram_ring_used_bytes"]);

    const uint64_t shown_before = status["vram_ring_frames_shown"].get<uint64_t>();
    for (const int32_t frame : {30, 5, 41}) testsupport::AskOk(player, {{"cmd", "seek"}, {"frame", frame}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            status = testsupport::AskOk(player, {{"cmd", "status"}});
            return status["vram_ring_frames_shown"].get<uint64_t>() > shown_before;
        },
        20s))
        << status.dump().substr(0, 2000);

    const json capped = testsupport::AskOk(player, {{"cmd", "set-vram-ring-limit-gb"}, {"value", 1}});
    EXPECT_EQ(capped["value"], 1);
    EXPECT_GT(capped["vram_ring_budget_bytes"].get<uint64_t>(), 0u);
    EXPECT_LE(capped["vram_ring_budget_bytes"].get<uint64_t>(), 1ull << 30);

    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

}  // namespace
