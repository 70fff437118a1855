// Stills in the running player keep the colour their files declare: an EXR
// tagged ACEScg is shown and written by "screenshot" as ACEScg, an ID pass as
// stored; float samples beyond the half range reach "screenshot" held at the
// largest half once the exposure is applied; and a 32-bit EXR exported from an
// 8-bit movie holds each byte divided by 255. Expected colours come from
// OpenColorIO's CPU processor, exported pixels are read with oiiotool. One
// player serves the whole suite.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// The built-in pipeline's spaces as an OpenColorIO configuration: ACEScg is
// the reference, linear Rec.709 and the sRGB screen are reached through the
// Bradford-adapted AP1 to Rec.709 matrix.
constexpr const char* kReferenceConfig = R"(ocio_profile_version: 2
roles:
  default: ACEScg
  scene_linear: ACEScg
displays:
  sRGB:
    - !<View> {name: Screen, colorspace: srgb_screen}
colorspaces:
  - !<ColorSpace> {name: ACEScg}
  - !<ColorSpace>
    name: lin_rec709
    to_scene_reference: !<BuiltinTransform> {style: "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD", direction: inverse}
  - !<ColorSpace>
    name: srgb_screen
    from_scene_reference: !<GroupTransform>
      children:
        - !<BuiltinTransform> {style: "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD"}
        - !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055, direction: inverse}
)";

// Prints the 8-bit screen colour of one linear RGB value in a source space.
constexpr const char* kOracle = R"(import sys, PyOpenColorIO as O
config_path, space, r, g, b = sys.argv[1:]
cpu = O.Config.CreateFromFile(config_path).getProcessor(space, 'srgb_screen').getDefaultCPUProcessor()
print(' '.join(str(max(0, min(255, round(v * 255)))) for v in cpu.applyRGB([float(r), float(g), float(b)])))
)";

constexpr int kEnough = 5000;

class StillColourEndToEnd : public testsupport::SuitePlayerTest<StillColourEndToEnd> {
protected:
    // The oracle's configuration; the player itself is told of no file.
    static void SetUpTestSuite() {
        SuitePlayerTest::SetUpTestSuite();
        if (dir_ != nullptr) testsupport::WriteWholeFile(*dir_ / "reference.ocio", kReferenceConfig);
    }

    // A flat 320x240 EXR of `colour` stored as `type`, with extra "--attrib" pairs.
    static bool MakeExr(const std::string& name, const std::string& colour, const std::string& type,
                        const std::vector<std::pair<std::string, std::string>>& attributes = {}) {
        std::vector<std::string> command = {"oiiotool", "--pattern", "constant:color=" + colour, "320x240", "3",
                                            "-d",       type};
        for (const auto& [key, value] : attributes) command.insert(command.end(), {"--attrib", key, value});
        command.insert(command.end(), {"-o", (Dir() / name).string()});
        return testsupport::RunProgram(command) == 0;
    }

    // OpenColorIO's screen colour of a linear value read in `space`.
    static std::array<int, 3> ScreenColourOf(const std::string& space, const std::array<double, 3>& rgb) {
        const testsupport::CapturedRun run =
            testsupport::RunCaptured({"/usr/bin/python3", "-c", kOracle, (Dir() / "reference.ocio").string(), space,
                                      std::to_string(rgb[0]), std::to_string(rgb[1]), std::to_string(rgb[2])},
                                     Dir());
        std::array<int, 3> colour = {-1, -1, -1};
        std::istringstream(run.out) >> colour[0] >> colour[1] >> colour[2];
        return colour;
    }

    // Opens the picture and waits until a good part of the screen shows `colour`.
    static int ShownPixels(const std::string& name, const std::array<int, 3>& colour) {
        AskOk(*player_, {{"cmd", "open"}, {"path", (Dir() / name).string()}});
        return PixelsShowing(colour);
    }

    // How many pixels of the screen show `colour`, once a good part does or after a wait.
    static int PixelsShowing(const std::array<int, 3>& colour) {
        int shown = 0;
        for (int attempt = 0; attempt < 50 && shown < kEnough; ++attempt, std::this_thread::sleep_for(200ms)) {
            testsupport::Rgb8Picture screen;
            if (testsupport::GrabScreen(Dir(), screen)) shown = testsupport::CountPixelsNear(screen, colour, 3);
        }
        return shown;
    }

    // The first pixel of a "screenshot" of the picture on screen.
    static std::array<int, 3> ScreenshotPixel(const std::string& name) {
        const std::filesystem::path shot = Dir() / (name + ".png");
        AskOk(*player_, {{"cmd", "screenshot"}, {"output", shot.string()}});
        return testsupport::OiiotoolFirstPixel(shot, {}, Dir());
    }

    // The first pixel of a PNG export of the row on screen in the viewer's colours.
    static std::array<int, 3> ExportedPixel(const std::string& name) {
        const std::filesystem::path written =
            testsupport::ExportPngInViewerColours(*player_, Dir() / (name + "_export"));
        if (written.empty()) return {-1, -1, -1};
        return testsupport::OiiotoolFirstPixel(written, {}, Dir());
    }

    static void ExpectNear(const std::array<int, 3>& got, const std::array<int, 3>& want, const std::string& what) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 2) << what << ": got " << got[0] << "," << got[1] << "," << got[2] << " want "
                                            << want[0] << "," << want[1] << "," << want[2];
    }
};

TEST_F(StillColourEndToEnd, AStillTaggedAcescgIsShownAndWrittenAsAcescg) {
    ASSERT_TRUE(MakeExr("tagged.exr", "0.5,0.25,0.05", "half", {{"colorspace", "ACEScg"}}));
    const std::array<int, 3> acescg = ScreenColourOf("ACEScg", {0.5, 0.25, 0.05});
    ASSERT_GE(acescg[0], 0);
    ASSERT_NE(acescg, ScreenColourOf("lin_rec709", {0.5, 0.25, 0.05})) << "the two readings must differ";
    EXPECT_GE(ShownPixels("tagged.exr", acescg), kEnough) << player_->Log();
    ExpectNear(ScreenshotPixel("tagged.exr"), acescg, "screenshot of the ACEScg still");
    const json status = AskOk(*player_, {{"cmd", "status"}});
    EXPECT_EQ(status["color"]["input_space"], 0) << status.dump();
    // The still's own size, as "status" reports the picture on screen.
    json viewport;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            viewport = AskOk(*player_, {{"cmd", "status"}})["viewport"];
            return viewport.value("source_width", 0) == 320 && viewport.value("source_height", 0) == 240;
        },
        10s))
        << viewport.dump();
    ExpectNear(ExportedPixel("tagged"), acescg, "export of the ACEScg still in the viewer's colours");
}

TEST_F(StillColourEndToEnd, AnIdPassIsShownAndWrittenAsStored) {
    ASSERT_TRUE(MakeExr("ids.exr", "0.5,0.25,0.05", "half",
                        {{"cryptomatte/0a1b2c3/name", "CryptoObject"}, {"colorspace", "sRGB"}}));
    const std::array<int, 3> stored = {128, 64, 13};
    EXPECT_GE(ShownPixels("ids.exr", stored), kEnough) << player_->Log();
    ExpectNear(ScreenshotPixel("ids.exr"), stored, "screenshot of the ID pass");
}

// 100000 is beyond the largest half (65504): held there as a half, red stays
// full on screen and in the file, not dropped out.
TEST_F(StillColourEndToEnd, SamplesBeyondTheHalfRangeReachTheScreenshotAtTheLargestHalf) {
    ASSERT_TRUE(MakeExr("bright.exr", "100000,0.25,0.05", "float"));
    const std::array<int, 3> held = ScreenColourOf("lin_rec709", {65504.0, 0.25, 0.05});
    ASSERT_GE(held[0], 0);
    EXPECT_GE(ShownPixels("bright.exr", held), kEnough) << player_->Log();
    ExpectNear(ScreenshotPixel("bright.exr"), held, "screenshot of the bright still");
}

// A float still whose channels run from 1e-5 to 1e+6 across the frame, each
// corner another colour: the screenshot matches oiiotool's reading of the
// file in the screen's colours everywhere, with no fringe where a channel
// passes the half range.
TEST_F(StillColourEndToEnd, AFloatStillSpanningFarBeyondTheHalfRangeMatchesItsReading) {
    const std::filesystem::path still = Dir() / "span.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern",
                                       "fill:topleft=0.00001,1,1000000:topright=1000000,0.00001,1:"
                                       "bottomleft=1,1000000,0.00001:bottomright=0.00001,0.5,100",
                                       "256x192", "3", "-d", "float", "-o", still.string()}),
              0);
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(*player_, {{"cmd", "status"}})["viewport"].value("source_width", 0) == 256;
        },
        30s));
    const std::filesystem::path shot = Dir() / "span_shot.png";
    AskOk(*player_, {{"cmd", "screenshot"}, {"output", shot.string()}});
    const std::filesystem::path shot_ppm = Dir() / "span_shot.ppm", read_ppm = Dir() / "span_read.ppm";
    ASSERT_EQ(
        testsupport::RunProgram({"oiiotool", shot.string(), "--ch", "R,G,B", "-d", "uint8", "-o", shot_ppm.string()}),
        0);
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--colorconfig", (Dir() / "reference.ocio").string(), still.string(),
                                       "--colorconvert", "lin_rec709", "srgb_screen", "-d", "uint8", "-o",
                                       read_ppm.string()}),
              0);
    testsupport::Rgb8Picture shown, read;
    ASSERT_TRUE(testsupport::ReadPpm(shot_ppm, shown));
    ASSERT_TRUE(testsupport::ReadPpm(read_ppm, read));
    ASSERT_EQ(shown.pixels.size(), read.pixels.size()) << shown.width << "x" << shown.height;
    double squared = 0.0;
    for (size_t i = 0; i < read.pixels.size(); ++i) {
        const double d = double(shown.pixels[i]) - double(read.pixels[i]);
        squared += d * d;
    }
    const double mean = squared / static_cast<double>(read.pixels.size());
    const double psnr = mean > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mean) : 99.0;
    EXPECT_GE(psnr, 40.0) << "dB against oiiotool's reading";
}

// Twenty stops down, samples far beyond the half range are held only after
// the exposure: on screen and in "screenshot" the still shows as OpenColorIO
// shows the file's own values with that exposure. Held at the largest half
// first, it was a dark grey.
TEST_F(StillColourEndToEnd, TwentyStopsDownAFloatStillFarBeyondTheHalfRangeShowsItsOwnValues) {
    // A size of its own, to tell when it is the picture shown.
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=2000000,600000,100000", "300x200", "3",
                                       "-d", "float", "-o", (Dir() / "far.exr").string()}),
              0);
    constexpr double kDown = 1.0 / (1 << 20);
    const std::array<int, 3> down = ScreenColourOf("lin_rec709", {2000000 * kDown, 600000 * kDown, 100000 * kDown});
    ASSERT_GE(down[0], 0);
    ASSERT_NE(down, ScreenColourOf("lin_rec709", {65504 * kDown, 65504 * kDown, 65504 * kDown}))
        << "the two holds must differ";
    AskOk(*player_, {{"cmd", "open"}, {"path", (Dir() / "far.exr").string()}});
    // The exposure goes to the loaded clip's grade.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json viewport = AskOk(*player_, {{"cmd", "status"}})["viewport"];
            return viewport.value("source_width", 0) == 300 && viewport.value("frame_a", -1) >= 0;
        },
        30s));
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", -20}});
    EXPECT_GE(PixelsShowing(down), kEnough) << player_->Log();
    testsupport::KeepScreenGrab(Dir(), "far_beyond_half_20_stops_down");
    ExpectNear(ScreenshotPixel("far.exr"), down, "screenshot 20 stops down");
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 0}});
}

TEST_F(StillColourEndToEnd, AFloatExrExportedFromAnEightBitMovieHoldsBytesOver255) {
    const std::string movie = (Dir() / "bars.mp4").string();
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=64x36:r=24:d=0.25",
                                 "-c:v", "libx264", "-pix_fmt", "yuv420p", movie}),
        0);
    const std::string folder = (Dir() / "plates").string() + "/";
    AskOk(*player_, {{"cmd", "export"},
                     {"source", movie},
                     {"output", folder},
                     {"format", "exr"},
                     {"bit_depth", 32},
                     {"in", 0},
                     {"out", 0}});
    const std::filesystem::path plate = testsupport::WaitForPlayerExport(*player_);
    ASSERT_EQ(plate.extension(), ".exr") << player_->Log();

    const testsupport::CapturedRun dump = testsupport::RunCaptured({"oiiotool", "--dumpdata", plate.string()}, Dir());
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("float"), std::string::npos) << dump.out.substr(0, 200);
    std::istringstream lines(dump.out);
    int samples = 0, off = 0, whole = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find("):");
        if (line.find("Pixel (") == std::string::npos || colon == std::string::npos) continue;
        std::istringstream values(line.substr(colon + 2));
        for (double value = 0; values >> value; ++samples) {
            const double byte = value * 255.0;
            if (std::abs(byte - std::round(byte)) > 1e-4) ++off;
            if (std::round(byte) == 255.0 || std::round(byte) == 0.0) ++whole;
        }
    }
    EXPECT_GE(samples, 64 * 36 * 3);
    EXPECT_EQ(off, 0) << "samples that are not a byte over 255";
    EXPECT_GT(whole, 0) << "the bars hold full and empty channels";
}

}  // namespace
