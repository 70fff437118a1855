// Files no one on this project wrote, fed to the running player the way a
// studio's tools leave them: pictures only the image library reads, written
// by oiiotool or laid out byte by byte as their formats are published
// (studio_files/make_pictures.py), open as rows and show what oiiotool reads
// in them. One player serves the whole suite.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

class StudioFilesEndToEnd : public testsupport::SuitePlayerTest<StudioFilesEndToEnd> {
protected:
    static std::filesystem::path Script(const char* name) {
        return std::filesystem::path(testsupport::kSourceDir) / "tests/app/end_to_end/studio_files" / name;
    }

    // The picture as oiiotool reads it, its colour channels at 8 bits.
    static bool ReadWithOiiotool(const std::filesystem::path& picture, testsupport::Rgb8Picture& read) {
        const std::filesystem::path out = Dir() / (picture.filename().string() + ".read.ppm");
        return testsupport::RunProgram({"oiiotool", picture.string(), "--ch", "R,G,B", "-d", "uint8", "-o",
                                        out.string()}) == 0 &&
               testsupport::ReadPpm(out, read);
    }

    // The largest difference of one sample between two pictures of one size; 256 when they differ in size.
    static int LargestDifference(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b) {
        if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 256;
        int largest = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i)
            largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        return largest;
    }

    // Waits for the export under way to end; the first file it reports written.
    static std::filesystem::path WaitForExport() {
        json status;
        testsupport::WaitFor([&] { return (status = AskOk(*player_, {{"cmd", "export-status"}}))["state"] != "running"; },
                             60s);
        if (status["state"] != "done" || status["outputs"].empty()) return {};
        return status["outputs"][0].get<std::string>();
    }

    // The first pixel of a PNG export of the row on screen in the viewer's colours.
    static std::array<int, 3> ExportedPixel(const std::string& name) {
        const std::string folder = (Dir() / (name + "_export")).string() + "/";
        AskOk(*player_, {{"cmd", "export"}, {"output", folder}, {"format", "png"}, {"color", "viewer"}});
        const std::filesystem::path written = WaitForExport();
        if (written.extension() != ".png") return {-1, -1, -1};
        return testsupport::OiiotoolFirstPixel(written, {}, Dir());
    }

    // A "screenshot" of the row on screen, read back at 8 bits.
    static bool Screenshot(const std::string& name, testsupport::Rgb8Picture& shot) {
        const std::filesystem::path png = Dir() / (name + ".shot.png");
        std::filesystem::remove(png);
        const json answer = player_->Ask({{"cmd", "screenshot"}, {"output", png.string()}}, 20s).value_or(json());
        return answer.value("status", "") == "ok" && ReadWithOiiotool(png, shot);
    }
};

// The ten formats "open" used to refuse by their extension: each becomes a
// row at once, and the picture on it is what oiiotool reads of the file.
TEST_F(StudioFilesEndToEnd, PicturesTheImageLibraryReadsOpenAsRowsAndShowWhatOiiotoolReads) {
    const testsupport::CapturedRun made =
        testsupport::RunCaptured({"/usr/bin/python3", Script("make_pictures.py").string(), Dir().string()}, Dir());
    ASSERT_EQ(made.status, 0) << made.err;
    std::istringstream names(made.out);
    int opened = 0;
    for (std::string name; names >> name; ++opened) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = Dir() / name;
        const json answer = AskOk(*player_, {{"cmd", "open"}, {"path", file.string()}});
        EXPECT_TRUE(answer.contains("playlist_idx")) << answer.dump();
        testsupport::Rgb8Picture expected, shot;
        ASSERT_TRUE(ReadWithOiiotool(file, expected));
        int difference = 256;
        testsupport::WaitFor([&] { return Screenshot(name, shot) && (difference = LargestDifference(shot, expected)) <= 2; },
                             30s);
        EXPECT_LE(difference, 2) << "screenshot " << shot.width << "x" << shot.height << ", file " << expected.width
                                 << "x" << expected.height << "\n"
                                 << player_->Log();
    }
    EXPECT_EQ(opened, 10);
}

// "Auto" guesses the file's space again at once, after one space or a round
// of them picked by hand, on the EXR oiiotool writes.
TEST_F(StudioFilesEndToEnd, AutoGuessesTheInputSpaceAgainAfterSpacesPickedByHand) {
    const std::filesystem::path plate = Dir() / "plate.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.18,0.18,0.18", "64x32", "3", "-d",
                                       "half", "-o", plate.string()}),
              0);
    AskOk(*player_, {{"cmd", "open"}, {"path", plate.string()}});
    const auto input_space = [] { return Status().value("/color/input_space"_json_pointer, -100); };
    const auto manual = [] { return Status().value("/color/input_space_manual"_json_pointer, true); };
    // The file's own guess, once its first picture is read.
    int guessed = -100;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (guessed = input_space()) >= 0 && !manual(); }, 30s));
    for (const std::vector<std::string>& picked :
         {std::vector<std::string>{"ACEScg"}, std::vector<std::string>{"sRGB", "LogC3", "AdobeRGB"}}) {
        for (const std::string& space : picked) AskOk(*player_, {{"cmd", "set-colorspace"}, {"value", space}});
        ASSERT_NE(input_space(), guessed) << picked.back() << " is the file's own guess: the case shows nothing";
        AskOk(*player_, {{"cmd", "set-colorspace"}, {"value", "Auto"}});
        EXPECT_EQ(input_space(), guessed) << "after " << picked.back();
        EXPECT_FALSE(manual());
    }
}

// A correction strong enough to carry the picture past float range shows it
// white, as OpenColorIO does, on screen, in "screenshot" and in an export in
// the viewer's colours alike; it used to turn black.
TEST_F(StudioFilesEndToEnd, AnOverflowingCdlSaturatesOnScreenInScreenshotsAndExports) {
    const std::filesystem::path plate = Dir() / "grey.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.18,0.18,0.18", "320x240", "3", "-d",
                                       "half", "-o", plate.string()}),
              0);
    AskOk(*player_, {{"cmd", "open"}, {"path", plate.string()}});
    AskOk(*player_, {{"cmd", "set-cdl"}, {"slope", {100.0, 100.0, 100.0}}, {"power", {4.0, 4.0, 4.0}}});
    const std::array<int, 3> white = {255, 255, 255};
    int shown = 0;
    testsupport::WaitFor([&] {
        testsupport::Rgb8Picture screen;
        return testsupport::GrabScreen(Dir(), screen) && (shown = testsupport::CountPixelsNear(screen, white, 2)) > 5000;
    }, 30s);
    EXPECT_GT(shown, 5000) << "the picture is not white on screen";
    const std::filesystem::path shot = Dir() / "overflow_shot.png";
    AskOk(*player_, {{"cmd", "screenshot"}, {"output", shot.string()}});
    EXPECT_EQ(testsupport::OiiotoolFirstPixel(shot, {}, Dir()), white);
    EXPECT_EQ(ExportedPixel("overflow"), white);
    AskOk(*player_, {{"cmd", "set-cdl"}, {"clear", true}});
}

}  // namespace
