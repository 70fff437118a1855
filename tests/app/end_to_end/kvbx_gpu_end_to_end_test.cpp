// GPU decoding of `.kvbx` pictures in the running player: "set-gpu-decode"
// turns it on, a sequence the codec wrote shows on screen and in screenshots
// with the processor's colours while "status" says the card decoded it into
// the VRAM ring and the viewer copied it from there; an
// old OpenGL leaves the decoding to the processor with its reason. A review
// copy with a BC6H companion is held as its blocks where the card takes BPTC
// textures (Mesa's software OpenGL does), shows the decoded pixels' colours,
// and the probe reads its samples from the blocks; the Preferences switch
// turns that path on in the running player.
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

constexpr uint32_t kWidth = 320, kHeight = 180;
constexpr int kEnoughKvbxPixels = 4000;

class KvbxGpuEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        for (int frame = 1; frame <= 3; ++frame) WriteFrame(frame);
    }

    // A flat warm grey with a faint ramp, so every band carries data.
    void WriteFrame(int frame) {
        kvor::KvorWriter writer(kWidth, kHeight, 64);
        const uint32_t beauty = writer.addLayer("beauty", 3, 1, 0, 4);
        std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 6);
        const float base[3] = {0.55f, 0.30f, 0.12f};
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const uint16_t h = kvor::kvorFloatToHalf(base[c] + 0.00002f * static_cast<float>(x + y + frame));
                    std::memcpy(&pixels[((size_t{y} * kWidth + x) * 3 + c) * 2], &h, 2);
                }
        ASSERT_EQ(writer.setLayerPixels(beauty, pixels), KvorResult::Ok);
        char name[32];
        std::snprintf(name, sizeof(name), "shot.%04d.kvbx", frame);
        ASSERT_EQ(writer.writeToFile((dir_ / name).string()), KvorResult::Ok);
    }

    std::unique_ptr<PlayerProcess> Start(const std::vector<std::string>& environment = {}) {
        std::filesystem::create_directories(dir_ / "profile" / "DovraneReview");
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)}, environment);
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "shot.0001.kvbx").string()}});
        return player;
    }

    static json Decode(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("gpu_decode", json::object());
    }

    std::array<int, 3> Screenshot(PlayerProcess& player, int frame, const char* name) {
        const std::filesystem::path shot = dir_ / name;
        AskOk(player, {{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", frame}});
        return testsupport::OiiotoolFirstPixel(shot, {}, dir_.Path());
    }

    bool ScreenShows(const std::array<int, 3>& colour) {
        return WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                return testsupport::GrabScreen(dir_.Path(), screen) &&
                       testsupport::CountPixelsNear(screen, colour, 2) >= kEnoughKvbxPixels;
            },
            30s);
    }

    // A flat warm colour, with its BC6H companion: the blocks keep it within a
    // code of the half samples.
    void WriteCompanionPicture(const std::string& name) {
        kvor::KvorWriter writer(kWidth, 192, 64);
        const uint32_t beauty = writer.addLayer("beauty", 3, 1, 0, 4);
        const uint32_t companion = writer.addLayer("beauty.bc6h", 3, 1, 0, 5);
        std::vector<uint8_t> pixels(size_t{kWidth} * 192 * 6);
        const float colour[3] = {0.55f, 0.30f, 0.12f};
        for (size_t i = 0; i < pixels.size() / 2; ++i) {
            const uint16_t h = kvor::kvorFloatToHalf(colour[i % 3]);
            std::memcpy(&pixels[i * 2], &h, 2);
        }
        ASSERT_EQ(writer.setLayerPixels(beauty, pixels), KvorResult::Ok);
        ASSERT_EQ(writer.setLayerPixels(companion, pixels), KvorResult::Ok);
        ASSERT_EQ(writer.writeToFile((dir_ / name).string()), KvorResult::Ok);
    }

    // The pixel type of the cached frames of `path`, once there are some.
    static std::string HeldAs(PlayerProcess& player, const std::string& path) {
        std::string type;
        WaitFor(
            [&] {
                const json report = AskOk(player, {{"cmd", "ram-info"}});
                for (const json& group : report.value("breakdown", json::array()))
                    if (!group.value("placeholder", true) && group.value("clip_id", "").find(path) != std::string::npos)
                        type = group.value("pixel_type", "");
                return !type.empty();
            },
            30s);
        return type;
    }

    void Quit(PlayerProcess& player) {
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    // Clicks a point of the window, wherever it sits on the display. The pointer
    // rests first: a press is taken only by the item hovered on an earlier frame.
    static bool ClickInWindow(PlayerProcess& player, int x, int y) {
        const auto window = testsupport::WindowBox();
        if (!window) return false;
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window->x + x), std::to_string(window->y + y)});
        testsupport::WaitForDrawnFrames(player, 2);
        testsupport::RunProgram({"xdotool", "click", "1"});
        return testsupport::WaitForDrawnFrames(player, 3);
    }

    // Clicks the centre of a {"x0","y0","x1","y1"} rectangle of the status answer.
    static bool ClickRect(PlayerProcess& player, const json& rect) {
        if (!rect.is_object() || !rect.value("valid", false)) return false;
        return ClickInWindow(player, static_cast<int>((rect["x0"].get<double>() + rect["x1"].get<double>()) / 2),
                             static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
    }

    testsupport::TempDir dir_;
};

TEST_F(KvbxGpuEndToEnd, TheCommandTurnsItOnAndTheCardsPicturesHaveTheProcessorsColours) {
    auto player = Start();
    AskOk(*player, {{"cmd", "seek"}, {"frame", 1}});
    const std::array<int, 3> cpu = Screenshot(*player, 1, "cpu.png");
    ASSERT_GE(cpu[0], 0);
    EXPECT_EQ(Decode(*player).value("clip", ""), "cpu");

    const json answer = AskOk(*player, {{"cmd", "set-gpu-decode"}, {"value", true}});
    EXPECT_TRUE(answer.value("value", false));
    ASSERT_TRUE(WaitFor([&] { return Decode(*player).value("state", "") == "ready"; }, 30s)) << Decode(*player).dump();
    // Every decoded frame was forgotten: the frames come back through the card.
    for (int frame : {2, 1}) AskOk(*player, {{"cmd", "seek"}, {"frame", frame}});
    ASSERT_TRUE(WaitFor(
        [&] {
            const json status = Decode(*player);
            return status.value("frames_gpu", 0ull) > 0 && status.value("clip", "") == "gpu";
        },
        30s))
        << Decode(*player).dump() << player->Log();
    const json status = Decode(*player);
    EXPECT_EQ(status.value("summary", ""), "On: the graphics card decoded the picture on screen.");
    EXPECT_GT(status.value("frames_prepared", 0ull), 0u);
    EXPECT_EQ(status.value("fallbacks", 1ull), 0u);
    EXPECT_EQ(status.value("failed_codeblocks", 1ull), 0u);
    EXPECT_TRUE(status.value("decoder_allocated", false));
    EXPECT_GT(status.value("vram_bytes", 0ull), 0u);
    // The card decodes each picture into the clip's VRAM ring; the viewer's
    // texture is then a copy made on the card.
    for (int frame : {3, 1}) AskOk(*player, {{"cmd", "seek"}, {"frame", frame}});
    json ring;
    ASSERT_TRUE(WaitFor(
        [&] {
            ring = AskOk(*player, {{"cmd", "status"}});
            return ring.value("gpu_decode", json::object()).value("ring_copies", 0ull) > 0 &&
                   ring.value("vram_ring_frames", 0) > 0;
        },
        30s))
        << ring.value("gpu_decode", json::object()).dump() << player->Log();
    EXPECT_EQ(ring.value("vram_ring_failed_uploads", 1), 0);
    EXPECT_TRUE(ScreenShows(cpu)) << cpu[0] << " " << cpu[1] << " " << cpu[2];
    const std::array<int, 3> gpu = Screenshot(*player, 1, "gpu.png");
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(gpu[c], cpu[c], 2) << c;
    Quit(*player);
    EXPECT_EQ(player->Log().find("GL error"), std::string::npos) << player->Log();
}

TEST_F(KvbxGpuEndToEnd, AnOldOpenGlLeavesThePicturesToTheProcessorWithItsReason) {
    auto player = Start({"MESA_GL_VERSION_OVERRIDE=4.1COMPAT"});
    AskOk(*player, {{"cmd", "set-gpu-decode"}, {"value", true}});
    ASSERT_TRUE(WaitFor([&] { return Decode(*player).value("state", "") == "unavailable"; }, 30s))
        << Decode(*player).dump();
    EXPECT_EQ(Decode(*player).value("summary", ""), "Unavailable on this graphics card: OpenGL 4.1 (4.3 needed)");
    AskOk(*player, {{"cmd", "seek"}, {"frame", 2}});
    const std::array<int, 3> shown = Screenshot(*player, 2, "old.png");
    EXPECT_GT(shown[0], shown[2]) << "the warm grey, decoded by the processor";
    EXPECT_EQ(Decode(*player).value("frames_prepared", 1ull), 0u);
    Quit(*player);
}

TEST_F(KvbxGpuEndToEnd, ABc6hCompanionIsHeldAsBlocksAndShowsTheDecodedPixelsColours) {
    WriteCompanionPicture("graded.kvbx");
    const std::string graded = (dir_ / "graded.kvbx").string();
    std::array<int, 3> pixels{-1, -1, -1};
    {
        auto player = Start();
        AskOk(*player, {{"cmd", "open"}, {"path", graded}});
        EXPECT_EQ(HeldAs(*player, "graded.kvbx"), "half") << player->Log();
        pixels = Screenshot(*player, 0, "pixels.png");
        ASSERT_GE(pixels[0], 0);
        EXPECT_TRUE(ScreenShows(pixels));
        Quit(*player);
    }
    testsupport::WriteWholeFile(dir_ / "profile" / "DovraneReview" / "session_config.json",
                                json{{"kvbx_bc6h_vram", true}}.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", graded}});
    EXPECT_EQ(HeldAs(*player, "graded.kvbx"), "bc6h") << player->Log();
    EXPECT_TRUE(ScreenShows(pixels)) << pixels[0] << " " << pixels[1] << " " << pixels[2] << "\n" << player->Log();

    // Resting on the picture, the probe reads the warm colour's samples.
    const json picture = AskOk(*player, {{"cmd", "status"}})["viewport"]["picture_rect"];
    const int x = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.5);
    const int y = static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.5);
    testsupport::PointerToInWindow(*player, x, y);
    json probe;
    EXPECT_TRUE(WaitFor(
        [&] {
            probe = AskOk(*player, {{"cmd", "status"}})["memory"]["smart"]["pipette"];
            return probe.value("read_scale", 0.0) > 0.0;
        },
        30s))
        << probe.dump();
    const float colour[3] = {0.55f, 0.30f, 0.12f};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(probe["rgb"][c].get<double>(), colour[c], 0.01) << c << " " << probe.dump();
    Quit(*player);
    EXPECT_EQ(player->Log().find("GL error"), std::string::npos) << player->Log();
}

TEST_F(KvbxGpuEndToEnd, ThePreferencesSwitchTurnsTheBlocksOnAndIsSaved) {
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    WriteCompanionPicture("graded.kvbx");
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "graded.kvbx").string()}});
    ASSERT_EQ(HeldAs(*player, "graded.kvbx"), "half") << player->Log();

    // Edit > Preferences..., then the search finds the switch on the cache page.
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(*player, {"Edit", "Preferences..."}));
    json prefs;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (prefs = AskOk(*player, {{"cmd", "status"}})["windows"]["preferences"]).contains("search");
        },
        20s))
        << "the Preferences window did not open\n"
        << player->Log();
    ASSERT_TRUE(ClickRect(*player, prefs["search"]));
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "BC6H"});
    // The page scrolls to the match over several frames: the row is clicked once it stands still.
    json row, before;
    ASSERT_TRUE(WaitFor(
        [&] {
            before = row;
            testsupport::WaitForDrawnFrames(*player, 2);
            prefs = AskOk(*player, {{"cmd", "status"}})["windows"]["preferences"];
            for (const json& m : prefs.value("matched", json::array()))
                if (m["label"] == "KVOR: BC6H companion in VRAM (1 byte/px)") row = m;
            return prefs["section"] == "cache" && row.is_object() && row == before &&
                   row["rect"].value("x1", 0.0) > row["rect"].value("x0", 0.0);
        },
        20s))
        << prefs.dump();
    ASSERT_TRUE(ClickRect(*player, row["rect"]));

    // The frames held as pixels are dropped and come back as the companion's blocks.
    EXPECT_TRUE(WaitFor([&] { return HeldAs(*player, "graded.kvbx") == "bc6h"; }, 30s)) << player->Log();
    const std::filesystem::path settings = dir_ / "profile" / "DovraneReview" / "session_config.json";
    EXPECT_TRUE(WaitFor(
        [&] {
            const json saved = json::parse(testsupport::ReadWholeFile(settings), nullptr, false);
            return saved.is_object() && saved.value("kvbx_bc6h_vram", false);
        },
        20s))
        << testsupport::ReadWholeFile(settings);
    Quit(*player);
}

}  // namespace
