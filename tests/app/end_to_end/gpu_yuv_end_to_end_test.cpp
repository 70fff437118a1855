// GPU YUV upload for movies in the running player: turned on by the settings
// file or by command, H.264, ProRes 422 and NV12 films are converted on the
// card with the CPU path's colours on screen; the other GPU betas say why they
// cannot run while the films still play; an old OpenGL hands the work to the
// CPU with its reason; the switches survive a restart and quit is clean.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

struct Film {
    const char* name;
    const char* colour;  // lavfi colour
    std::vector<std::string> codec;
};

const std::vector<Film> kFilms = {
    {"h264.mp4", "0xC85028", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
    {"prores422.mov", "0x28A0DC", {"-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le"}},
    {"nv12.mkv", "0x5AC85A", {"-c:v", "rawvideo", "-pix_fmt", "nv12"}},
};

// Enough picture pixels on the 1280x720 display to tell the film from the interface.
constexpr int kEnough = 4000;

class GpuYuvEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        for (const Film& film : kFilms) {
            std::vector<std::string> arguments = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                  std::string("color=c=") + film.colour + ":s=320x180:r=24:d=2"};
            arguments.insert(arguments.end(), film.codec.begin(), film.codec.end());
            arguments.push_back(Media(film.name));
            ASSERT_EQ(testsupport::RunProgram(arguments), 0) << film.name;
        }
    }

    std::string Media(const std::string& name) const { return (dir_ / name).string(); }

    // The colour libswscale gives the film's first frame (the CPU path's colour).
    std::array<int, 3> CpuColour(const std::string& name) {
        const std::filesystem::path ppm = dir_ / (name + ".ppm");
        EXPECT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", Media(name), "-frames:v", "1",
                                           "-pix_fmt", "rgb24", "-c:v", "ppm", ppm.string()}),
                  0);
        testsupport::Rgb8Picture picture;
        if (!testsupport::ReadPpm(ppm, picture) || picture.pixels.empty()) return {-1, -1, -1};
        const size_t centre = (static_cast<size_t>(picture.height / 2) * picture.width + picture.width / 2) * 3;
        return {picture.pixels[centre], picture.pixels[centre + 1], picture.pixels[centre + 2]};
    }

    bool ScreenShows(const std::array<int, 3>& colour) {
        return WaitFor([&] {
            testsupport::Rgb8Picture screen;
            return testsupport::GrabScreen(dir_.Path(), screen) && testsupport::CountPixelsNear(screen, colour, 2) >= kEnough;
        }, 30s);
    }

    std::unique_ptr<PlayerProcess> Start(const json& settings, const std::vector<std::string>& environment = {}) {
        const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
        std::filesystem::create_directories(profile);
        if (!settings.is_null()) testsupport::WriteWholeFile(profile / "session_config.json", settings.dump());
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
                                                      environment);
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        return player;
    }

    static json Status(PlayerProcess& player, const char* key) {
        return AskOk(player, {{"cmd", "status"}}).value(key, json::object());
    }

    void Open(PlayerProcess& player, const std::string& name) {
        AskOk(player, {{"cmd", "playlist-clear"}});
        AskOk(player, {{"cmd", "open"}, {"path", Media(name)}});
    }

    // Plays the film until its frames reach the screen through the card.
    bool ConvertedOnTheCard(PlayerProcess& player) {
        const uint64_t before = Status(player, "gpu_yuv").value("frames_gpu", 0ull);
        AskOk(player, {{"cmd", "play"}});
        const bool converted = WaitFor([&] {
            const json yuv = Status(player, "gpu_yuv");
            return yuv.value("clip", "") == "planes" && yuv.value("frames_gpu", 0ull) > before + 2;
        }, 30s);
        AskOk(player, {{"cmd", "pause"}});
        return converted;
    }

    void Quit(PlayerProcess& player) {
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    json SavedSettings() const {
        return json::parse(testsupport::ReadWholeFile(dir_ / "profile" / "DovraneReview" / "session_config.json"),
                           nullptr, false);
    }

    testsupport::TempDir dir_;
};

TEST_F(GpuYuvEndToEnd, TheSettingsFileTurnsItOnAndEveryFilmShowsTheCpuColoursFromTheCard) {
    auto player = Start({{"gpu_yuv_upload", true}, {"gpu_yuv_upload_chosen", true}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player, "gpu_yuv").value("state", "") == "ready"; }, 30s))
        << Status(*player, "gpu_yuv").dump() << player->Log();
    for (const Film& film : kFilms) {
        SCOPED_TRACE(film.name);
        const std::array<int, 3> cpu = CpuColour(film.name);
        Open(*player, film.name);
        EXPECT_TRUE(ConvertedOnTheCard(*player)) << Status(*player, "gpu_yuv").dump() << player->Log();
        EXPECT_TRUE(ScreenShows(cpu)) << cpu[0] << " " << cpu[1] << " " << cpu[2];
        const json yuv = Status(*player, "gpu_yuv");
        EXPECT_EQ(yuv.value("summary", ""), "On: the graphics card converts the movie on screen to RGB.");
        EXPECT_EQ(yuv.value("fallbacks", 1ull), 0u);
        EXPECT_TRUE(yuv.value("converter_allocated", false));
    }
    Quit(*player);
    EXPECT_EQ(player->Log().find("GL error"), std::string::npos) << player->Log();
}

TEST_F(GpuYuvEndToEnd, TheCommandSwitchesAndTheOtherBetasSayWhyTheyCannotWhileFilmsPlay) {
    auto player = Start(json());
    EXPECT_EQ(Status(*player, "gpu_yuv").value("summary", ""),
              "Off by default (still being measured on more graphics cards): the processor converts movie frames to RGB.");
    const json refused = AskOk(*player, {{"cmd", "set-gpu-yuv"}});
    EXPECT_EQ(refused.value("value", true), false);
    const auto wrong = player->Ask({{"cmd", "set-gpu-yuv"}, {"value", "yes"}}, 20s);
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(wrong->value("reason", ""), "value must be true or false");

    EXPECT_TRUE(AskOk(*player, {{"cmd", "set-gpu-yuv"}, {"value", true}}).value("value", false));
    for (const char* command : {"set-gpu-video-decode", "set-gpu-decode", "set-gpu-prores"})
        AskOk(*player, {{"cmd", command}, {"value", true}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player, "gpu_video_decode").value("state", "") == "unavailable"; }, 30s));
    EXPECT_EQ(Status(*player, "gpu_video_decode").value("reason", ""), "no hardware video decoder opened (nvdec, vaapi)");
    EXPECT_EQ(Status(*player, "gpu_video_decode").value("summary", ""),
              "Unavailable on this machine: no hardware video decoder opened (nvdec, vaapi)");
    EXPECT_EQ(Status(*player, "gpu_prores").value("reason", ""), "this build has no Vulkan support");
    // The .kvbx decoder builds its compute programs on the same context.
    EXPECT_TRUE(WaitFor([&] { return Status(*player, "gpu_decode").value("state", "") == "ready"; }, 30s))
        << Status(*player, "gpu_decode").dump();

    const std::array<int, 3> cpu = CpuColour("prores422.mov");
    Open(*player, "prores422.mov");
    EXPECT_TRUE(ConvertedOnTheCard(*player)) << Status(*player, "gpu_yuv").dump() << player->Log();
    EXPECT_TRUE(ScreenShows(cpu));
    // GPU ProRes never started a device: the film plays through the ordinary path.
    const json prores = Status(*player, "gpu_prores");
    EXPECT_EQ(prores.value("state", ""), "unavailable");
    EXPECT_EQ(prores.value("vulkan_devices_created", -1), 0);
    EXPECT_FALSE(prores.contains("device"));
    EXPECT_EQ(prores.value("frames_packets", 1), 0);
    EXPECT_EQ(prores.value("clip", ""), "none");
    EXPECT_NE(player->Log().find("[GPU ProRes] unavailable: this build has no Vulkan support"), std::string::npos);
    const std::filesystem::path shot = dir_ / "shot.png";
    AskOk(*player, {{"cmd", "screenshot"}, {"output", shot.string()}});
    const std::array<int, 3> written = testsupport::OiiotoolFirstPixel(shot, {}, dir_.Path());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(written[c], cpu[c], 2) << c;
    // Three idle seconds after the last conversion the planes' textures go.
    EXPECT_TRUE(WaitFor([&] {
        const json yuv = Status(*player, "gpu_yuv");
        return yuv.value("vram_bytes", 1ull) == 0 && yuv.value("staging_bytes", 1ull) == 0;
    }, 20s)) << Status(*player, "gpu_yuv").dump();
    Quit(*player);

    const json saved = SavedSettings();
    EXPECT_EQ(saved.value("gpu_yuv_upload", false), true);
    EXPECT_EQ(saved.value("gpu_yuv_upload_chosen", false), true);
    EXPECT_EQ(saved.value("gpu_prores_decode", false), true);
    auto again = Start(json());
    const json yuv = Status(*again, "gpu_yuv");
    EXPECT_TRUE(yuv.value("enabled", false));
    EXPECT_EQ(yuv.value("setting", ""), "user");
    EXPECT_TRUE(Status(*again, "gpu_video_decode").value("enabled", false));
    EXPECT_TRUE(Status(*again, "gpu_prores").value("enabled", false));
    EXPECT_TRUE(Status(*again, "gpu_decode").value("enabled", false));
    EXPECT_TRUE(WaitFor([&] { return Status(*again, "gpu_decode").value("state", "") == "ready"; }, 30s))
        << Status(*again, "gpu_decode").dump();
    Quit(*again);
}

TEST_F(GpuYuvEndToEnd, AnOldOpenGlHandsTheConversionToTheCpuWithItsReason) {
    auto player = Start({{"gpu_yuv_upload", true}, {"gpu_yuv_upload_chosen", true}}, {"MESA_GL_VERSION_OVERRIDE=4.1COMPAT"});
    ASSERT_TRUE(WaitFor([&] { return Status(*player, "gpu_yuv").value("state", "") == "unavailable"; }, 30s))
        << Status(*player, "gpu_yuv").dump();
    EXPECT_EQ(Status(*player, "gpu_yuv").value("summary", ""),
              "Unavailable on this graphics card: OpenGL 4.1 (4.3 needed)");
    const std::array<int, 3> cpu = CpuColour("h264.mp4");
    Open(*player, "h264.mp4");
    AskOk(*player, {{"cmd", "play"}});
    EXPECT_TRUE(ScreenShows(cpu));
    AskOk(*player, {{"cmd", "pause"}});
    EXPECT_EQ(Status(*player, "gpu_yuv").value("frames_planes", 1ull), 0u);
    Quit(*player);
}

}  // namespace
