// `.kvbx` review copies with a BC6H companion in the running player: with the
// switch on and a card that takes BPTC textures (Mesa's software OpenGL
// does), the frames are held as BC6H blocks ("ram-info" names them) and
// shown from them with the colours of the decoded pixels.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_writer.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Writes one flat-coloured picture with two layers, then runs the player on it twice, with the
// BC6H setting off and then on. The first run supplies the expected colour through a screenshot,
// and the second must put that same colour on screen from the blocks. Both runs share one
// temporary directory, so the picture stays the same and only the settings file is rewritten
// between them.
constexpr uint32_t kBc6hWidth = 320, kBc6hHeight = 192;
// About 6.5 percent of the picture's 61440 pixels, so it need not be shown whole or at full size.
constexpr int kBc6hEnough = 4000;

class KvbxBc6hEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // A flat warm colour: BC6H keeps it within a code of the half samples.
        kvor::KvorWriter writer(kBc6hWidth, kBc6hHeight, 64);
        const uint32_t beauty = writer.addLayer("beauty", 3, 1, 0, 4);
        const uint32_t companion = writer.addLayer("beauty.bc6h", 3, 1, 0, 5);
        // Six bytes per pixel, three 16-bit halves: 320 * 192 * 6 = 368640 bytes. The loop below
        // fills them as 184320 samples, with i % 3 picking the channel.
        std::vector<uint8_t> pixels(size_t{kBc6hWidth} * kBc6hHeight * 6);
        const float colour[3] = {0.55f, 0.30f, 0.12f};
        for (size_t i = 0; i < size_t{kBc6hWidth} * kBc6hHeight * 3; ++i) {
            const uint16_t h = kvor::kvorFloatToHalf(colour[i % 3]);
            std::memcpy(&pixels[i * 2], &h, 2);
        }
        // Both layers get the same samples, so the two runs can be compared by colour.
        ASSERT_EQ(writer.setLayerPixels(beauty, pixels), KvorResult::Ok);
        ASSERT_EQ(writer.setLayerPixels(companion, pixels), KvorResult::Ok);
        ASSERT_EQ(writer.writeToFile((dir_ / "graded.kvbx").string()), KvorResult::Ok);
    }

    std::unique_ptr<PlayerProcess> Start(bool bc6h) {
        const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
        std::filesystem::create_directories(profile);
        // Written before the launch, replacing the file left by an earlier call.
        testsupport::WriteWholeFile(profile / "session_config.json", json{{"kvbx_bc6h_vram", bc6h}}.dump());
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(dir_.Path(),
                                                      std::vector<std::string>{"--ipc-port", std::to_string(port)});
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "graded.kvbx").string()}});
        return player;
    }

    // The pixel type of the cached frames, once there are some.
    static std::string HeldAs(PlayerProcess& player) {
        std::string type;
        WaitFor([&] {
            const json report = AskOk(player, {{"cmd", "ram-info"}});
            // A group without a "placeholder" field counts as one and is skipped. On a timeout the
            // type stays empty, which fails the caller's comparison.
            for (const json& group : report.value("breakdown", json::array()))
                if (!group.value("placeholder", true)) type = group.value("pixel_type", "");
            return !type.empty();
        }, 30s);
        return type;
    }

    bool ScreenShows(const std::array<int, 3>& colour) {
        return WaitFor([&] {
            testsupport::Rgb8Picture screen;
            return testsupport::GrabScreen(dir_.Path(), screen) &&
                   testsupport::CountPixelsNear(screen, colour, 2) >= kBc6hEnough;
        }, 30s);
    }

    static void Quit(PlayerProcess& player) {
        // The reply goes unchecked; the exit code decides.
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    // Outlives the players, which are locals of the test body.
    testsupport::TempDir dir_;
};

TEST_F(KvbxBc6hEndToEnd, TheCompanionsBlocksShowTheDecodedPixelsColours) {
    // Stays negative unless the screenshot is read, which the assertion below catches.
    std::array<int, 3> pixels{-1, -1, -1};
    {
        auto player = Start(false);
        EXPECT_EQ(HeldAs(*player), "half") << player->Log();
        const std::filesystem::path shot = dir_ / "pixels.png";
        AskOk(*player, {{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", 0}});
        pixels = testsupport::OiiotoolFirstPixel(shot, {}, dir_.Path());
        ASSERT_GE(pixels[0], 0);
        // Proves the screen check on decoded pixels first, before the blocks are judged by it.
        EXPECT_TRUE(ScreenShows(pixels));
        Quit(*player);
    }
    auto player = Start(true);
    EXPECT_EQ(HeldAs(*player), "bc6h") << player->Log();
    EXPECT_TRUE(ScreenShows(pixels)) << pixels[0] << " " << pixels[1] << " " << pixels[2] << "\n" << player->Log();
    Quit(*player);
    // Searched after the exit, so messages from shutdown count too.
    EXPECT_EQ(player->Log().find("GL error"), std::string::npos) << player->Log();
}

}  // namespace
