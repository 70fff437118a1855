// GPU YUV upload for movies in the running player: turned on by the settings
// file or by command, H.264, ProRes 422 and NV12 films are converted on the
// card with the CPU path's colours on screen; the other GPU betas say why they
// cannot run while the films still play; an old OpenGL hands the work to the
// CPU with its reason; the switches survive a restart and quit is clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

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
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        for (const Film& film : kFilms) {
            std::vector<std::string> arguments = {"-f", "lavfi", "-i",
                                                  std::string("color=c=") + film.colour + ":s=320x180:r=24:d=2"};
            arguments.insert(arguments.end(), film.codec.begin(), film.codec.end());
            arguments.push_back(testsupport::kSampleOut);
            ASSERT_TRUE(testsupport::CopySharedSample("gpu_yuv_" + std::string(film.name),
                                                      testsupport::FFmpegRecipe(arguments), Media(film.name)))
                << film.name;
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
        return WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                return testsupport::GrabScreen(dir_.Path(), screen) &&
                       testsupport::CountPixelsNear(screen, colour, 2) >= kEnough;
            },
            30s);
    }

    std::unique_ptr<PlayerProcess> Start(const json& settings, const std::vector<std::string>& environment = {}) {
        const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
        std::filesystem::create_directories(profile);
        if (!settings.is_null()) testsupport::WriteWholeFile(profile / "session_config.json", settings.dump());
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)}, environment);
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
        const bool converted = WaitFor(
            [&] {
                const json yuv = Status(player, "gpu_yuv");
                return yuv.value("clip", "") == "planes" && yuv.value("frames_gpu", 0ull) > before + 2;
            },
            30s);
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
    EXPECT_EQ(
        Status(*player, "gpu_yuv").value("summary", ""),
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
    EXPECT_EQ(Status(*player, "gpu_video_decode").value("reason", ""),
              "no hardware video decoder opened (nvdec, vaapi)");
    EXPECT_EQ(Status(*player, "gpu_video_decode").value("summary", ""),
              "Unavailable on this machine: no hardware video decoder opened (nvdec, vaapi)");
    // Without NVIDIA's decoder driver the capability probe has nothing to ask.
    EXPECT_EQ(Status(*player, "gpu_video_decode").value("caps_probe", ""), "none");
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
    EXPECT_TRUE(WaitFor(
        [&] {
            const json yuv = Status(*player, "gpu_yuv");
            return yuv.value("vram_bytes", 1ull) == 0 && yuv.value("staging_bytes", 1ull) == 0;
        },
        60s))
        << Status(*player, "gpu_yuv").dump();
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
    auto player =
        Start({{"gpu_yuv_upload", true}, {"gpu_yuv_upload_chosen", true}}, {"MESA_GL_VERSION_OVERRIDE=4.1COMPAT"});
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

namespace {

// The picture's box in the viewer: the bounding box of lit pixels inside
// `viewer` (the picture's place on the display), less its top half, where the decode-time overlay and the technical
// check's card sit (the card grows a line for each finding while the check reads the clip through).
std::optional<testsupport::Box> PictureBox(const testsupport::Rgb8Picture& screen, const testsupport::Box& viewer) {
    int x0 = screen.width, y0 = screen.height, x1 = -1, y1 = -1;
    for (int y = std::max(viewer.y, 0); y < viewer.y + viewer.h && y < screen.height; ++y) {
        for (int x = std::max(viewer.x, 0); x < viewer.x + viewer.w && x < screen.width; ++x) {
            const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            if (p[0] + p[1] + p[2] < 40) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 - x0 < 200 || y1 - y0 < 100) return std::nullopt;
    const int skip = (y1 - y0) / 2;
    return testsupport::Box{x0 + 2, y0 + skip, x1 - x0 - 4, y1 - y0 - skip - 2};
}

// The card's picture of a film against the processor's, pixel by pixel over
// the picture's box: each pixel's largest channel difference, in codes.
struct ScreenDifference {
    int worst = 0;
    int p99 = 0;
    double mean = 0.0;
};

bool Inside(const testsupport::Box& box, int x, int y) {
    return x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
}

// The two grabs inside `box`, leaving out what `covered` hides of the picture.
ScreenDifference Compare(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b,
                         const testsupport::Box& box, const std::vector<testsupport::Box>& covered) {
    std::vector<int> differences;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (std::any_of(covered.begin(), covered.end(), [&](const auto& c) { return Inside(c, x, y); })) continue;
            const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
            int pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel = std::max(pixel, std::abs(int(a.pixels[at + c]) - int(b.pixels[at + c])));
            differences.push_back(pixel);
        }
    }
    ScreenDifference result;
    if (differences.empty()) return result;
    std::sort(differences.begin(), differences.end());
    result.worst = differences.back();
    result.p99 = differences[differences.size() * 99 / 100];
    for (int d : differences) result.mean += d;
    result.mean /= static_cast<double>(differences.size());
    return result;
}

}  // namespace

// Films paused on frame 10 look the same on screen whether the processor or
// the card converts them: within 2 codes. One has sharp vertical bars of
// blue-difference whose colours change smoothly from row to row; the other
// bands of blue-difference a few rows tall, where the card used to mix chroma
// rows 3/4 + 1/4 while the processor's scaler takes one row or the mean of
// two (3 codes and more apart at each band's edge). A wrong matrix, a wrong
// range, a chroma column shift or a missing plane each move the picture by
// 15 codes or more; a processor conversion through the scaler's packed-RGB
// lookup tables (black at luma 17, red up to 3 codes low) by 3.
TEST_F(GpuYuvEndToEnd, AFilmLooksTheSameOnScreenFromTheCardAsFromTheProcessor) {
    const std::vector<std::pair<std::string, std::string>> films = {
        {"bars", "geq=lum='30+1.1*Y':cb='if(lt(mod(X\\,40)\\,20)\\,70\\,190)':cr='60+0.75*Y'"},
        {"bands", "geq=lum='40+0.5*X':cb='if(lt(mod(Y\\,12)\\,6)\\,104\\,152)':cr='96+0.4*X'"},
    };
    auto player = Start(json());
    // The pointer off the picture, so that no pixel readout covers it.
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
    for (const auto& [name, pattern] : films) {
        SCOPED_TRACE(name);
        const std::string film = "nullsrc=s=320x180:r=24:d=2,format=yuv420p," + pattern;
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", film, "-c:v", "libx264",
                                           "-pix_fmt", "yuv420p", Media(name + ".mp4")}),
                  0);
        AskOk(*player, {{"cmd", "set-gpu-yuv"}, {"value", false}});
        Open(*player, name + ".mp4");
        AskOk(*player, {{"cmd", "pause"}});
        AskOk(*player, {{"cmd", "seek"}, {"frame", 10}});
        // A still screen on frame 10: two grabs in a row that agree.
        const auto settled = [&](testsupport::Rgb8Picture& screen) {
            testsupport::Rgb8Picture previous;
            return WaitFor(
                [&] {
                    if (Status(*player, "viewport").value("frame_a", -1) != 10) return false;
                    if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
                    const bool same = screen.pixels == previous.pixels;
                    previous = screen;
                    return same;
                },
                30s);
        };
        // The technical check's card, where it stands over the picture, on the
        // display: a notice, not the picture, so left out of the comparison.
        std::vector<testsupport::Box> cards;
        const auto note_card = [&] {
            const json status = AskOk(*player, {{"cmd", "status"}});
            const json card = status.value("/technical_check/card"_json_pointer, json()),
                       corner = status["window"]["pos"];
            if (!card.is_array() || !corner.is_array()) return;
            const auto at = [&](size_t i, size_t axis) { return corner[axis].get<int>() + card[i].get<int>(); };
            cards.push_back({at(0, 0), at(1, 1), at(2, 0) - at(0, 0), at(3, 1) - at(1, 1)});
        };
        testsupport::Rgb8Picture cpu;
        ASSERT_TRUE(settled(cpu)) << player->Log();
        note_card();
        EXPECT_NE(Status(*player, "gpu_yuv").value("clip", ""), "planes");
        // Where the viewer puts the picture, on the display.
        const json status = AskOk(*player, {{"cmd", "status"}});
        const json rect = status["viewport"]["picture_rect"], corner = status["window"]["pos"];
        ASSERT_TRUE(rect.is_array() && corner.is_array()) << status["viewport"].dump();
        const testsupport::Box viewer{corner[0].get<int>() + static_cast<int>(rect[0].get<double>()),
                                      corner[1].get<int>() + static_cast<int>(rect[1].get<double>()),
                                      static_cast<int>(rect[2].get<double>()), static_cast<int>(rect[3].get<double>())};
        const std::optional<testsupport::Box> box = PictureBox(cpu, viewer);
        ASSERT_TRUE(box.has_value()) << "no picture in the viewer";

        AskOk(*player, {{"cmd", "set-gpu-yuv"}, {"value", true}});
        ASSERT_TRUE(WaitFor([&] { return Status(*player, "gpu_yuv").value("state", "") == "ready"; }, 30s))
            << Status(*player, "gpu_yuv").dump();
        // Frames already held as RGB stay so: the same film under another name is
        // decoded afresh, as planes.
        const uint64_t before = Status(*player, "gpu_yuv").value("frames_gpu", 0ull);
        std::filesystem::copy_file(Media(name + ".mp4"), Media(name + "-again.mp4"));
        Open(*player, name + "-again.mp4");
        AskOk(*player, {{"cmd", "play"}});
        ASSERT_TRUE(WaitFor(
            [&] {
                const json yuv = Status(*player, "gpu_yuv");
                return yuv.value("clip", "") == "planes" && yuv.value("frames_gpu", 0ull) > before + 2;
            },
            30s))
            << Status(*player, "gpu_yuv").dump() << player->Log();
        AskOk(*player, {{"cmd", "pause"}});
        // Every frame of this film now travels as planes, so frame 10 on screen
        // is the card's picture (converted again or kept in the video memory ring).
        AskOk(*player, {{"cmd", "seek"}, {"frame", 10}});
        testsupport::Rgb8Picture gpu;
        ASSERT_TRUE(settled(gpu)) << player->Log();
        note_card();
        EXPECT_EQ(Status(*player, "gpu_yuv").value("clip", ""), "planes");

        const ScreenDifference difference = Compare(gpu, cpu, *box, cards);
        std::printf("%s on screen, card against processor: max %d/255, 99th percentile %d/255, mean %.2f/255\n",
                    name.c_str(), difference.worst, difference.p99, difference.mean);
        EXPECT_LE(difference.worst, 2) << "99th percentile " << difference.p99 << ", mean " << difference.mean;
    }
    Quit(*player);
}
