// Smart RAM-Fit in the running player, posed as a 4 GiB machine with a RAM
// limit of 1 GB: two rows fixed at full size beside a small clip on screen do
// not fit; the media panel's notice offers 1/2 for the two rows, and
// "ram-fit-apply" sets it, after which the playlist fits. The slow-decode
// evaluation follows the clip on screen, and playing logs the memory line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::vector<std::string> MovieRecipe(const char* size, const char* codec = "mpeg4") {
    return testsupport::FFmpegRecipe({"-f", "lavfi", "-i", std::string("testsrc=s=") + size + ":r=24:d=4", "-c:v",
                                      codec, "-q:v", "10", testsupport::kSampleOut});
}

json RamFit(testsupport::PlayerProcess& player) { return testsupport::AskOk(player, {{"cmd", "status"}})["ram_fit"]; }

bool AllMeasured(const json& fit, size_t rows) {
    if (fit["rows"].size() != rows) return false;
    for (const json& row : fit["rows"])
        if (!row["measured"].get<bool>()) return false;
    return true;
}

TEST(RamFitEndToEnd, FixedRowsThatDoNotFitAreOfferedALowerTierAndTakeIt) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::CopySharedSample("ram_fit_small.mp4", MovieRecipe("320x180"), dir / "Small.mp4"));
    ASSERT_TRUE(testsupport::CopySharedSample("ram_fit_large.mp4", MovieRecipe("1920x1080"), dir / "Large1.mp4"));
    ASSERT_TRUE(testsupport::CopySharedSample("ram_fit_large.mp4", MovieRecipe("1920x1080"), dir / "Large2.mp4"));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(),
                                      {"--ipc-port", std::to_string(port), (dir / "Small.mp4").string(),
                                       (dir / "Large1.mp4").string(), (dir / "Large2.mp4").string()},
                                      {"QJ_SIMULATED_RAM_GB=4"});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "set-ram-limit-gb"}, {"value", 1}});

    // The two large rows fixed at full size, then back to the small one.
    for (int row : {1, 2}) {
        testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", row}});
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return testsupport::AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 0}}).value("status", "") ==
                           "ok" &&
                       RamFit(player)["rows"][row]["stored_tier"] == 0;
            },
            30s))
            << RamFit(player).dump();
    }
    testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", 0}});

    json fit;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            fit = RamFit(player);
            return AllMeasured(fit, 3) && fit["verdict"] == "fits_at_suggested_tier";
        },
        40s))
        << fit.dump() << player.Log();
    // The budget follows what this machine lets the cache hold: some tier
    // below full size, for the two fixed rows only.
    int tier = fit["suggestion"]["tier"].get<int>();
    ASSERT_GE(tier, 1) << fit.dump();
    const char* labels[] = {"1/1", "1/2", "1/4", "1/8"};
    const float scales[] = {1.0f, 0.5f, 0.25f, 0.125f};
    EXPECT_EQ(fit["suggestion"]["rows"], 2);
    EXPECT_FLOAT_EQ(fit["suggested_scale"].get<float>(), scales[tier]);
    EXPECT_GT(fit["total_bytes"].get<uint64_t>(), fit["budget_bytes"].get<uint64_t>());
    EXPECT_EQ(fit["rows"][0]["tier_setting"], 4);  // the clip on screen stays Smart RAM-Fit
    EXPECT_TRUE(fit["notice"]["shown"].get<bool>()) << fit["notice"].dump();
    EXPECT_EQ(fit["notice"]["advice"], std::string("Set the 2 items you fixed to ") + labels[tier] + "?");

    // The apply takes the fit's suggestion as it stands then: the machine's
    // free memory may have moved the budget since the offer was read, so the
    // rows are held to the tier the apply names.
    const json applied = testsupport::AskOk(player, {{"cmd", "ram-fit-apply"}});
    tier = applied["tier"].get<int>();
    ASSERT_GE(tier, 1) << applied.dump();
    ASSERT_LE(tier, 3) << applied.dump();
    EXPECT_FLOAT_EQ(applied["scale"].get<float>(), scales[tier]);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            fit = RamFit(player);
            return fit["verdict"] == "fits";
        },
        30s))
        << fit.dump();
    EXPECT_EQ(fit["rows"][1]["stored_tier"], tier);
    EXPECT_EQ(fit["rows"][2]["stored_tier"], tier);
    EXPECT_FLOAT_EQ(fit["rows"][1]["scale"].get<float>(), scales[tier]);
    EXPECT_EQ(fit["rows"][0]["stored_tier"], 4);
    EXPECT_LE(fit["total_bytes"].get<uint64_t>(), fit["budget_bytes"].get<uint64_t>());
    EXPECT_FALSE(fit["notice"]["shown"].get<bool>());

    // The top-level "playlist" is the plan the fit holds, row by row.
    const json plan = testsupport::AskOk(player, {{"cmd", "status"}})["playlist"];
    ASSERT_EQ(plan.size(), 3u) << plan.dump();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(plan[row]["index"], row);
        EXPECT_EQ(plan[row]["path"], fit["rows"][row]["path"]);
        EXPECT_EQ(plan[row]["measured"], true);
    }
    EXPECT_EQ(plan[1]["proxy_idx"], tier);
    EXPECT_EQ(plan[1]["effective_proxy_idx"], tier);
    EXPECT_FLOAT_EQ(plan[1]["effective_proxy_scale"].get<float>(), scales[tier]);
    EXPECT_EQ(plan[0]["proxy_idx"], 4);
    EXPECT_GT(plan[1]["estimated_bytes"].get<double>(), 0.0);
    const json again = *player.Ask({{"cmd", "ram-fit-apply"}}, 20s);
    EXPECT_EQ(again["status"], "error");
    EXPECT_EQ(again["reason"], "nothing to apply: the fit has no suggestion");
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const std::string log = player.Log();
            return log.find("[RamFit] does not fit: ") != std::string::npos &&
                   log.find("[RamFit] fits: ") != std::string::npos;
        },
        20s))
        << player.Log();

    // The slow-decode evaluation judges the clip on screen.
    const json decode = testsupport::AskOk(player, {{"cmd", "status"}})["decode_tier"];
    EXPECT_NE(decode["clip"].get<std::string>().find("Small.mp4"), std::string::npos) << decode.dump();
    EXPECT_EQ(decode["lowered"], false);

    // The memory record carries what the fit sees of the screen, and playing
    // writes the memory line at once.
    const json smart = testsupport::AskOk(player, {{"cmd", "status"}})["memory"]["smart"];
    EXPECT_FLOAT_EQ(smart["screen_tier"].get<float>(), 1.0f) << smart.dump();  // a small clip: full size
    EXPECT_FLOAT_EQ(smart["shown_frame_scale"].get<float>(), 1.0f) << smart.dump();
    EXPECT_FALSE(smart["shown_reduced"].get<bool>()) << smart.dump();
    EXPECT_GT(smart["viewer_px"][0].get<int>(), 0) << smart.dump();
    testsupport::AskOk(player, {{"cmd", "play"}});
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return player.Log().find("[Memory] playing: cache ") != std::string::npos; }, 20s))
        << player.Log();
    testsupport::AskOk(player, {{"cmd", "pause"}});

    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

// Two copies of an Auto clip of `size` on a 4 GiB machine with 1 GB for
// frames, so the clip on screen is judged. Motion-JPEG pictures decode
// straight to a lower tier's size, so each tier down decodes much faster
// however busy the machine is; a movie decoded whole and scaled after gains
// too little for its gain to stand out of a loaded machine's noise, and the
// player rightly goes back from a tier that is no faster.
std::unique_ptr<testsupport::PlayerProcess> StartTwoAutoClips(const testsupport::TempDir& dir, const char* sample,
                                                              const char* size) {
    EXPECT_TRUE(testsupport::CopySharedSample(sample, MovieRecipe(size, "mjpeg"), dir / "Large1.mov"));
    EXPECT_TRUE(testsupport::CopySharedSample(sample, MovieRecipe(size, "mjpeg"), dir / "Large2.mov"));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    auto player = std::make_unique<testsupport::PlayerProcess>(
        dir.Path(),
        std::vector<std::string>{"--ipc-port", std::to_string(port), (dir / "Large1.mov").string(),
                                 (dir / "Large2.mov").string()},
        std::vector<std::string>{"QJ_SIMULATED_RAM_GB=4"});
    EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
    testsupport::AskOk(*player, {{"cmd", "set-ram-limit-gb"}, {"value", 1}});
    testsupport::AskOk(*player, {{"cmd", "set-slow-decode-tier"}, {"value", "auto"}});
    json fit;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            fit = RamFit(*player);
            return AllMeasured(fit, 2) && fit["verdict"] == "does_not_fit";
        },
        40s))
        << fit.dump();
    return player;
}

// Plays far faster than any machine decodes until the slow tier has taken
// its first step (its notification names `step`), then gives the memory
// record once the badge says the slow tier reduced the picture.
json BadgeAfterTheFirstStepDown(testsupport::PlayerProcess& player, const std::string& step) {
    testsupport::AskOk(player, {{"cmd", "set-fps"}, {"value", 1000}});
    testsupport::AskOk(player, {{"cmd", "play"}});
    // The step's notification shows from the moment it is taken, for 4 s:
    // it is looked for on every poll, so a slow answer cannot miss it.
    bool toast_seen = false;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            toast_seen = toast_seen || testsupport::AskOk(player, {{"cmd", "status"}})["toasts"]["entries"].dump().find(
                                           "Decode too slow for 1000 fps: switched to " + step) != std::string::npos;
            return toast_seen && player.Log().find("[SlowDecode] down: ") != std::string::npos;
        },
        40s))
        << toast_seen << testsupport::AskOk(player, {{"cmd", "status"}})["decode_tier"].dump() << player.Log();
    json smart;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            smart = testsupport::AskOk(player, {{"cmd", "status"}})["memory"]["smart"];
            return smart["badge"].value("source", "") == "slow_tier" && smart.value("badge_shown_frames", 0) > 0;
        },
        20s))
        << smart.dump() << testsupport::AskOk(player, {{"cmd", "status"}})["decode_tier"].dump() << player.Log();
    return smart;
}

std::string TierLabel(float scale) { return "1/" + std::to_string(std::lround(1.0f / std::max(scale, 0.01f))); }

// The slow tier's badge names the size it shows and the size that was too
// slow. A busy machine may step more than once before the badge is read
// (each step is judged on its own, and the frame on screen may still be one
// decoded at an earlier step's size), so each is matched to a step the
// player took: the size shown to one it stepped down to, the slow size to
// one it stepped down from.
void ExpectTheBadgeNamesAStepTaken(const testsupport::PlayerProcess& player, const json& badge) {
    const std::string text = badge.value("text", "");
    ASSERT_EQ(text.rfind("Reduced ", 0), 0u) << badge.dump();
    const std::string down = "[SlowDecode] down: ";
    const std::string from = down + TierLabel(badge.value("tier", 0.0f)) + " -> ";
    EXPECT_TRUE(player.LogShows(from, 20s)) << from << "\n" << badge.dump() << player.Log();
    const auto shown_size_stepped_to = [&] {
        const std::string log = player.Log();
        for (std::size_t at = log.find(down); at != std::string::npos; at = log.find(down, at + 1)) {
            const std::size_t arrow = log.find(" -> ", at);
            const std::size_t end = arrow == std::string::npos ? arrow : log.find(" at ", arrow);
            if (end != std::string::npos && log.compare(arrow + 4, end - arrow - 4, text.substr(8)) == 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(testsupport::WaitFor(shown_size_stepped_to, 20s)) << badge.dump() << player.Log();
}

TEST(RamFitEndToEnd, AClipTooSlowToDecodeIsLoweredOneTierAndReleasedWhenTheSettingGoesOff) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::unique_ptr<testsupport::PlayerProcess> started =
        StartTwoAutoClips(dir, "ram_fit_large_mjpeg.mov", "1920x1080");
    ASSERT_FALSE(::testing::Test::HasFailure());
    testsupport::PlayerProcess& player = *started;
    const json smart = BadgeAfterTheFirstStepDown(player, "1/2");
    EXPECT_NE(player.Log().find("[SlowDecode] down: 1/1 -> 1/2"), std::string::npos) << player.Log();
    json tier = testsupport::AskOk(player, {{"cmd", "status"}})["decode_tier"];
    EXPECT_TRUE(tier["managed"].get<bool>()) << tier.dump();
    // The badge on the picture says why it is reduced, as the memory record tells.
    ExpectTheBadgeNamesAStepTaken(player, smart["badge"]);
    EXPECT_LT(smart["badge_rect"][0].get<double>(), smart["badge_rect"][2].get<double>()) << smart.dump();

    testsupport::AskOk(player, {{"cmd", "set-slow-decode-tier"}, {"value", "off"}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            tier = testsupport::AskOk(player, {{"cmd", "status"}})["decode_tier"];
            return !tier["managed"].get<bool>() && tier["limit"].get<float>() == 1.0f;
        },
        20s))
        << tier.dump();
    EXPECT_NE(player.Log().find("[SlowDecode] setting: off"), std::string::npos);
    testsupport::AskOk(player, {{"cmd", "pause"}});
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

// A clip Smart RAM-Fit already decodes below full size: its badge names the
// reduced size that was too slow, not "full size".
TEST(RamFitEndToEnd, TheReducedBadgeNamesTheSizeThatWasTooSlow) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::unique_ptr<testsupport::PlayerProcess> player =
        StartTwoAutoClips(dir, "ram_fit_uhd_mjpeg.mov", "3840x2160");
    ASSERT_FALSE(::testing::Test::HasFailure());
    const float fitted = testsupport::AskOk(*player, {{"cmd", "status"}})["decode_tier"].value("effective_scale", 1.0f);
    ASSERT_LT(fitted, 0.99f) << "the clip must decode reduced before it is judged";
    const json smart = BadgeAfterTheFirstStepDown(*player, "1/");
    const json badge = smart["badge"];
    // The step the badge names was taken from the fitted size or below it.
    EXPECT_LE(badge.value("tier", 0.0f), fitted) << badge.dump();
    ExpectTheBadgeNamesAStepTaken(*player, badge);
    const std::string tooltip = badge.value("tooltip", "");
    EXPECT_NE(tooltip.find("Reduced to keep playback smooth: at 1/"), std::string::npos) << tooltip;
    EXPECT_EQ(tooltip.find("full size"), std::string::npos) << tooltip;
    testsupport::AskOk(*player, {{"cmd", "pause"}});
    testsupport::AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(60s), 0) << player->Log();
}

// Track B's movie with an alpha channel is weighed at four bytes a pixel, as
// its frames are held; the same movie without alpha at three.
TEST(RamFitEndToEnd, TrackBsAlphaMovieIsWeighedWithItsAlpha) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    for (const auto& [name, format] : {std::pair{"opaque.mov", "rgb24"}, std::pair{"alpha.mov", "argb"}})
        ASSERT_EQ(
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=320x240:r=24:d=2",
                                     "-c:v", "qtrle", "-pix_fmt", format, (dir / name).string()}),
            0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port), (dir / "opaque.mov").string()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", (dir / "alpha.mov").string()}});
    testsupport::AskOk(player, {{"cmd", "toggle-ab"}});
    json fit;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            fit = RamFit(player);
            const json& b = fit["track_b"];
            const double a_bytes = fit["rows"][0].value("bytes", 0.0);
            return b.value("present", false) && a_bytes > 0 && b.value("scale", 0.0) == 1.0 &&
                   fit["rows"][0].value("scale", 0.0) == 1.0 && b.value("bytes", 0.0) * 3 == a_bytes * 4;
        },
        30s))
        << fit.dump();
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

}  // namespace
