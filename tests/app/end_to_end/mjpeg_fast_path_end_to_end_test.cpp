// A 4:4:4 Motion-JPEG film plays through the decoder's JPEG fast path, and the
// pictures it shows are FFmpeg's own pictures of the film.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The film's first frame (or a written picture) as 8-bit RGB, through ffmpeg.
testsupport::Rgb8Picture RgbOf(const std::filesystem::path& source, const std::filesystem::path& ppm) {
    // This function returns a value, so the checks are EXPECT: ASSERT compiles only in functions
    // returning void. After a failure the caller still gets a picture, perhaps an empty one, and
    // its own size checks have to stop the comparison.
    testsupport::Rgb8Picture picture;
    EXPECT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", source.string(), "-frames:v", "1",
                                       "-pix_fmt", "rgb24", "-c:v", "ppm", ppm.string()}),
              0);
    EXPECT_TRUE(testsupport::ReadPpm(ppm, picture));
    return picture;
}

TEST(MjpegFastPathEndToEnd, AFullChromaFilmPlaysThroughTheFastPathWithFFmpegsPixels) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    // Declared before the player, so it is destroyed after it and the folder outlives the process
    // working in it.
    testsupport::TempDir dir;
    const std::filesystem::path film = dir / "mjpeg444.mov";
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=320x180:r=24:d=2",
                                 "-c:v", "mjpeg", "-pix_fmt", "yuvj444p", "-q:v", "2", film.string()}),
        0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    // A missing counter reads as 0, so it cannot pass for progress.
    const auto decoded = [&] {
        return testsupport::AskOk(player, {{"cmd", "status"}})["jpeg_fast_path"].value("decoded", 0ull);
    };
    // Taken before the film opens, so only pictures decoded from here on count towards the wait,
    // which needs at least 11 more; the film has 48 (24 a second for 2 seconds).
    const uint64_t before = decoded();
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", film.string()}});
    testsupport::AskOk(player, {{"cmd", "play"}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return decoded() > before + 10; }, 30s))
        << testsupport::AskOk(player, {{"cmd", "status"}})["jpeg_fast_path"].dump();
    testsupport::AskOk(player, {{"cmd", "pause"}});
    // The default of 1 makes a missing counter fail the check instead of looking like no refusals.
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}})["jpeg_fast_path"].value("refused", 1ull), 0u);

    const std::filesystem::path shot = dir / "shot.png";
    // Frame 0 is asked for by number because playback has moved on, and RgbOf takes the film's
    // first frame.
    testsupport::AskOk(player, {{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", 0}});
    const testsupport::Rgb8Picture shown = RgbOf(shot, dir / "shot.ppm");
    const testsupport::Rgb8Picture expected = RgbOf(film, dir / "film.ppm");
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    // The loop indexes both pictures by this one's length, and the mean divides by it.
    ASSERT_FALSE(expected.pixels.empty());
    // libjpeg's and libswscale's YCbCr conversions round apart by a step or two.
    long long total = 0;
    int worst = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        const int difference = std::abs(int(shown.pixels[i]) - int(expected.pixels[i]));
        total += difference;
        worst = std::max(worst, difference);
    }
    // The mean catches a slight shift over the whole picture, the worst value a small spot that is
    // far off. At 320x180 there are 172800 channel values, so the differences must add up to less
    // than 259200.
    EXPECT_LT(double(total) / double(expected.pixels.size()), 1.5);
    EXPECT_LE(worst, 12);
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
