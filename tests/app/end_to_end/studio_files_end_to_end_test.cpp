// Files no one on this project wrote, fed to the running player the way a
// studio's tools leave them, and checked against the formats' own libraries:
// pictures only the image library reads, written by oiiotool or laid out byte
// by byte as their formats are published (studio_files/make_pictures.py),
// show what oiiotool reads in them; an EXR's input space is guessed again on
// "Auto"; an overflowing CDL shows white; a configuration's view and a LUT
// baked by OpenColorIO reach "screenshot" and viewer-coloured exports as
// OpenColorIO's processor converts the same pictures. Each suite has one player.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

// A "screenshot" of the row on screen into `folder`, read back at 8 bits.
bool ScreenshotOf(testsupport::PlayerProcess& player, const std::filesystem::path& folder, const std::string& name,
                  testsupport::Rgb8Picture& shot) {
    const std::filesystem::path png = folder / (name + ".shot.png");
    std::filesystem::remove(png);
    const json answer = player.Ask({{"cmd", "screenshot"}, {"output", png.string()}}, 20s).value_or(json());
    return answer.value("status", "") == "ok" && testsupport::ReadWithOiiotool(png, folder, shot);
}

// Takes screenshots until one is within `tolerance` of `expected` (a view is
// built off the main thread, a LUT loads after its dialog); the last difference.
int ScreenshotDifference(testsupport::PlayerProcess& player, const std::filesystem::path& folder,
                         const std::string& name, const testsupport::Rgb8Picture& expected, int tolerance) {
    int difference = 256;
    testsupport::Rgb8Picture shot;
    testsupport::WaitFor(
        [&] {
            return ScreenshotOf(player, folder, name, shot) &&
                   (difference = testsupport::LargestSampleDifference(shot, expected)) <= tolerance;
        },
        30s);
    return difference;
}

// What an export of the row on screen in the viewer's colours writes, at 8 bits; false when none was written.
bool ExportedInViewerColours(testsupport::PlayerProcess& player, const std::filesystem::path& folder,
                             testsupport::Rgb8Picture& exported) {
    const std::filesystem::path written = testsupport::ExportPngInViewerColours(player, folder);
    return !written.empty() && testsupport::ReadWithOiiotool(written, folder.parent_path(), exported);
}

class StudioFilesEndToEnd : public testsupport::SuitePlayerTest<StudioFilesEndToEnd> {
protected:
    static std::filesystem::path Script(const char* name) {
        return std::filesystem::path(testsupport::kSourceDir) / "tests/app/end_to_end/studio_files" / name;
    }
};

// The shown row's strip pictures as "dump-thumbnails" writes them, read back
// by oiiotool into `strip`; the command's last answer.
json StripPictures(testsupport::PlayerProcess& player, const std::filesystem::path& dir, const std::string& stem,
                   testsupport::Rgb8Picture& strip) {
    const std::filesystem::path sheet = dir / (stem + ".thumbnails.png");
    json answer;
    testsupport::WaitFor(
        [&] {
            answer = player.Ask({{"cmd", "dump-thumbnails"}, {"output", sheet.string()}}, 20s).value_or(json());
            return answer.value("status", "") == "ok" && testsupport::ReadWithOiiotool(sheet, dir, strip);
        },
        30s);
    return answer;
}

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
        testsupport::Rgb8Picture expected;
        ASSERT_TRUE(testsupport::ReadWithOiiotool(file, Dir(), expected));
        EXPECT_LE(ScreenshotDifference(*player_, Dir(), name, expected, 2), 2) << player_->Log();
    }
    EXPECT_EQ(opened, 12);
}

// What "open" reads, "playlist-add" and a drop take as rows too: one rule
// for every way a file joins the playlist, where these formats were refused
// as "not supported in this build".
TEST_F(StudioFilesEndToEnd, PicturesThatOpenReadsAreAddedAndDroppedAsRows) {
    const std::filesystem::path folder = Dir() / "added";
    std::filesystem::create_directories(folder);
    const testsupport::CapturedRun made =
        testsupport::RunCaptured({"/usr/bin/python3", Script("make_pictures.py").string(), folder.string()}, folder);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", (folder / "chart.tga").string(), "-d", "float", "-o", (folder / "chart.hdr").string()}),
              0);
    std::vector<std::string> names;
    std::istringstream listed(made.out + " chart.hdr");
    for (std::string name; listed >> name;) names.push_back(name);
    AskOk(*player_, {{"cmd", "playlist-clear"}});
    json paths = json::array();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        paths.push_back(path);
        const json added = player_->Ask({{"cmd", "playlist-add"}, {"path", path}}, 20s).value_or(json());
        EXPECT_EQ(added.value("status", ""), "ok") << added.dump();
        EXPECT_EQ(added.value("index", -1), static_cast<int>(paths.size()) - 1) << added.dump();
    }
    AskOk(*player_, {{"cmd", "playlist-clear"}});
    const json dropped = player_->Ask({{"cmd", "drop"}, {"paths", paths}}, 20s).value_or(json());
    EXPECT_EQ(dropped.value("status", ""), "ok") << dropped.dump();
    EXPECT_FALSE(dropped.contains("refused")) << dropped.dump();
    // The dropped rows are placed in a later tick.
    int total = 0;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return (total = Status().value("/playlist_ui/total"_json_pointer, -1)) == static_cast<int>(names.size());
        },
        20s))
        << total;
    EXPECT_EQ(names.size(), 13u);
    AskOk(*player_, {{"cmd", "playlist-clear"}});
}

// Pictures of two channels come out of "screenshot" with the colours
// oiiotool reads in them: a grey one with its matte as Pillow writes it
// (channels Y and A, its matte opaque: the library's reading of a PNG's
// alpha leaves the colours alone only there) in grey, where its luminance
// used to be lost to black,
// and one of red and green as oiiotool writes it.
TEST_F(StudioFilesEndToEnd, TwoChannelPicturesComeOutOfScreenshotsAsOiiotoolReadsThem) {
    const std::filesystem::path grey = Dir() / "grey_matte.png", red_green = Dir() / "red_green.tif";
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c",
                                       "import sys; from PIL import Image\n"
                                       "im = Image.new('LA', (64, 32))\n"
                                       "im.putdata([(40 + 3 * (i % 64), 255) for i in range(64 * 32)])\n"
                                       "im.save(sys.argv[1])",
                                       grey.string()}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "fill:left=0.2,0.9:right=0.8,0.1", "64x32", "2",
                                       "--chnames", "R,G", "-d", "uint8", "-o", red_green.string()}),
              0);
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {{grey, "Y,Y,Y"}, {red_green, "R,G,B=0"}};
    for (const auto& [file, channels] : cases) {
        SCOPED_TRACE(file.filename().string());
        const std::filesystem::path read = Dir() / (file.stem().string() + ".reference.ppm");
        testsupport::Rgb8Picture expected;
        ASSERT_EQ(
            testsupport::RunProgram({"oiiotool", file.string(), "--ch", channels, "-d", "uint8", "-o", read.string()}),
            0);
        ASSERT_TRUE(testsupport::ReadPpm(read, expected));
        AskOk(*player_, {{"cmd", "open"}, {"path", file.string()}});
        EXPECT_LE(ScreenshotDifference(*player_, Dir(), file.stem().string(), expected, 1), 1);
    }
}

// A half-transparent picture as Pillow writes it comes out of "screenshot"
// with the same straight colours and matte, as Pillow and oiiotool each read
// both files; its colours used to be written multiplied by the matte (64
// for 128).
TEST_F(StudioFilesEndToEnd, HalfTransparentPixelsComeOutOfScreenshotsStraight) {
    const std::filesystem::path matte = Dir() / "half_matte.png", shot = Dir() / "half_matte.shot.png";
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", "-c",
                                       "import sys; from PIL import Image\n"
                                       "im = Image.new('RGBA', (64, 32))\n"
                                       "im.putdata([(4 * (i % 64), 8 * (i // 64), 128, 128 + 2 * (i % 64)) "
                                       "for i in range(64 * 32)])\n"
                                       "im.save(sys.argv[1])",
                                       matte.string()}),
              0);
    AskOk(*player_, {{"cmd", "open"}, {"path", matte.string()}});
    // Pillow reads the files as stored; oiiotool multiplies each by its matte
    // as it reads, and so does the player's reader, which truncates at 8
    // bits: a step of the multiplied colour is up to 2 of the straight one
    // at half matte.
    const std::string compare =
        "import sys; from PIL import Image\n"
        "a, b = (list(Image.open(p).convert('RGBA').getdata()) for p in sys.argv[1:3])\n"
        "print(max(abs(x - y) for p, q in zip(a, b) for x, y in zip(p, q)) if len(a) == len(b) else 256)";
    std::string pillow = "not compared";
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const json answer = player_->Ask({{"cmd", "screenshot"}, {"output", shot.string()}}, 20s).value_or(json());
            if (answer.value("status", "") != "ok") return false;
            pillow =
                testsupport::RunCaptured({"/usr/bin/python3", "-c", compare, matte.string(), shot.string()}, Dir()).out;
            return std::atoi(pillow.c_str()) <= 2;
        },
        30s))
        << "Pillow's largest difference: " << pillow;
    const testsupport::CapturedRun oiio =
        testsupport::RunCaptured({"oiiotool", matte.string(), shot.string(), "--fail", "0.0081", "--diff"}, Dir());
    EXPECT_EQ(oiio.status, 0) << oiio.out << oiio.err;
}

// The colours at the middles of a picture's four quarters, left to right, top to bottom.
std::vector<std::array<int, 3>> QuarterColours(const testsupport::Rgb8Picture& picture) {
    std::vector<std::array<int, 3>> colours;
    for (const int y : {picture.height / 4, picture.height * 3 / 4})
        for (const int x : {picture.width / 4, picture.width * 3 / 4})
            colours.push_back(testsupport::ScreenPixelAt(picture, x, y));
    return colours;
}

bool QuartersAlike(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b, int tolerance) {
    const std::vector<std::array<int, 3>> left = QuarterColours(a), right = QuarterColours(b);
    for (size_t q = 0; q < left.size(); ++q)
        for (int c = 0; c < 3; ++c)
            if (std::abs(left[q][c] - right[q][c]) > tolerance) return false;
    return true;
}

// A camera's stills turned by their orientation tag (Pillow writes the
// picture, exiftool sets the tag to 3, 6 or 8) come out of "screenshot" and
// of the row's strip pictures ("dump-thumbnails") standing as oiiotool's
// --reorient stands them, as the viewer shows them; they came out as stored.
TEST_F(StudioFilesEndToEnd, TurnedStillsComeOutOfScreenshotsAndThumbnailsStandingAsOiiotoolTurnsThem) {
    const std::filesystem::path stored = Dir() / "quarters.jpg";
    // Four quarters of four colours, so that any turn or mirror shows.
    ASSERT_EQ(testsupport::RunProgram(
                  {"/usr/bin/python3", "-c",
                   "import sys; from PIL import Image\n"
                   "im = Image.new('RGB', (160, 80))\n"
                   "colours = [(220, 40, 40), (40, 60, 210), (40, 200, 60), (230, 230, 230)]\n"
                   "im.putdata([colours[(i % 160 >= 80) + 2 * (i // 160 >= 40)] for i in range(160 * 80)])\n"
                   "im.save(sys.argv[1], quality=95)",
                   stored.string()}),
              0);
    for (const int tag : {3, 6, 8}) {
        SCOPED_TRACE("orientation " + std::to_string(tag));
        const std::filesystem::path still = Dir() / ("turned" + std::to_string(tag) + ".jpg");
        std::filesystem::copy_file(stored, still, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(testsupport::RunProgram({"exiftool", "-q", "-overwrite_original", "-n",
                                           "-Orientation=" + std::to_string(tag), still.string()}),
                  0);
        const std::filesystem::path read = Dir() / (still.stem().string() + ".reoriented.ppm");
        ASSERT_EQ(testsupport::RunProgram(
                      {"oiiotool", still.string(), "--reorient", "--ch", "R,G,B", "-d", "uint8", "-o", read.string()}),
                  0);
        testsupport::Rgb8Picture expected;
        ASSERT_TRUE(testsupport::ReadPpm(read, expected));
        AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
        EXPECT_LE(ScreenshotDifference(*player_, Dir(), still.stem().string(), expected, 2), 2);

        testsupport::Rgb8Picture strip;
        const json answer = StripPictures(*player_, Dir(), still.stem().string(), strip);
        ASSERT_EQ(answer.value("status", ""), "ok") << answer.dump();
        EXPECT_EQ(strip.width < strip.height, expected.width < expected.height) << answer.dump();
        EXPECT_TRUE(QuartersAlike(strip, expected, 24)) << answer.dump();
    }
}

// The mean of each colour channel, in codes.
std::array<double, 3> MeanColour(const testsupport::Rgb8Picture& picture) {
    std::array<double, 3> mean{};
    const size_t pixels = picture.pixels.size() / 3;
    for (size_t i = 0; i < pixels * 3; ++i) mean[i % 3] += picture.pixels[i];
    for (double& channel : mean) channel /= static_cast<double>(std::max<size_t>(pixels, 1));
    return mean;
}

// A float picture whose one green channel spans nearly the whole float range
// (-1e38 to 1e38, as OpenEXR's WideFloatRange does; oiiotool writes it) shows
// in "screenshot" and in the row's strip pictures as oiiotool reads it through
// the display conversion: green on black, each channel's mean within 3 codes.
// The strip's samples beyond the half range overflowed the grade into red,
// blue and magenta (9.5 dB against oiiotool's reading).
TEST_F(StudioFilesEndToEnd, AFloatPictureBeyondTheHalfRangeShowsInScreenshotsAndStripsAsOiiotoolReadsIt) {
    const std::filesystem::path wide = Dir() / "wide_range.exr", read = Dir() / "wide_range.reference.ppm";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "fill:left=-1:right=1", "256x32", "1", "--chnames", "G",
                                       "-d", "float", "--powc", "101", "--mulc", "1e38", "-o", wide.string()}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", wide.string(), "--ch", "R=0,G,B=0", "--colorconvert", "linear",
                                       "sRGB", "-d", "uint8", "-o", read.string()}),
              0);
    testsupport::Rgb8Picture expected;
    ASSERT_TRUE(testsupport::ReadPpm(read, expected));
    std::array<double, 3> reference = MeanColour(expected);
    const auto near_reference = [&](const testsupport::Rgb8Picture& picture) {
        const std::array<double, 3> mean = MeanColour(picture);
        for (int c = 0; c < 3; ++c)
            if (std::abs(mean[c] - reference[c]) > 3.0) return false;
        return true;
    };
    AskOk(*player_, {{"cmd", "open"}, {"path", wide.string()}});
    testsupport::Rgb8Picture shot, strip;
    EXPECT_TRUE(testsupport::WaitFor([&] { return ScreenshotOf(*player_, Dir(), "wide_range", shot); }, 30s));
    EXPECT_TRUE(near_reference(shot));
    const json answer = StripPictures(*player_, Dir(), "wide_range", strip);
    ASSERT_EQ(answer.value("status", ""), "ok") << answer.dump();
    EXPECT_TRUE(near_reference(strip)) << answer.dump() << " against " << reference[0] << " " << reference[1] << " "
                                       << reference[2];

    // 20 stops down, the highlights beyond the half range come back as
    // oiiotool reads them with the same exposure, in the screenshot and the
    // strip alike; held at the largest half before the exposure, they were a
    // dark grey (10 dB off).
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", wide.string(), "--ch", "R=0,G,B=0", "--mulc", "9.5367431640625e-07",
                                       "--colorconvert", "linear", "sRGB", "-d", "uint8", "-o", read.string()}),
              0);
    ASSERT_TRUE(testsupport::ReadPpm(read, expected));
    reference = MeanColour(expected);
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", -20}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return ScreenshotOf(*player_, Dir(), "wide_range_down", shot) && near_reference(shot); }, 30s))
        << MeanColour(shot)[1] << " against " << reference[1];
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return StripPictures(*player_, Dir(), "wide_range_down", strip).value("status", "") == "ok" &&
                   near_reference(strip);
        },
        30s))
        << MeanColour(strip)[1] << " against " << reference[1];
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 0}});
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
    testsupport::WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            return testsupport::GrabScreen(Dir(), screen) &&
                   (shown = testsupport::CountPixelsNear(screen, white, 2)) > 5000;
        },
        30s);
    EXPECT_GT(shown, 5000) << "the picture is not white on screen";
    const std::filesystem::path shot = Dir() / "overflow_shot.png";
    AskOk(*player_, {{"cmd", "screenshot"}, {"output", shot.string()}});
    EXPECT_EQ(testsupport::OiiotoolFirstPixel(shot, {}, Dir()), white);
    EXPECT_EQ(testsupport::OiiotoolFirstPixel(
                  testsupport::ExportPngInViewerColours(*player_, Dir() / "overflow_export"), {}, Dir()),
              white);
    AskOk(*player_, {{"cmd", "set-cdl"}, {"clear", true}});
}

// A studio's configuration: its scene reference is ACEScg, plates come in
// as sRGB textures by the file rules, and the display has a graded film view
// the built-in conversions cannot make and a data view.
constexpr const char* kStudioConfig = R"(ocio_profile_version: 2
roles:
  default: srgb_texture
  scene_linear: ACEScg
file_rules:
  - !<Rule> {name: Default, colorspace: srgb_texture}
displays:
  sRGB:
    - !<View> {name: Film, colorspace: film_out}
    - !<View> {name: Raw, colorspace: raw}
colorspaces:
  - !<ColorSpace> {name: ACEScg}
  - !<ColorSpace>
    name: srgb_texture
    to_scene_reference: !<GroupTransform>
      children:
        - !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055}
        - !<BuiltinTransform> {style: "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD", direction: inverse}
  - !<ColorSpace>
    name: film_out
    from_scene_reference: !<GroupTransform>
      children:
        - !<CDLTransform> {slope: [1.15, 1.0, 0.85], offset: [0.01, 0.0, -0.01], power: [1.0, 1.05, 1.1], sat: 0.8}
        - !<BuiltinTransform> {style: "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD"}
        - !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1.0], direction: inverse}
  - !<ColorSpace> {name: raw, isdata: true}
)";

// The configuration's player, for the whole suite.
class StudioConfigEndToEnd : public testsupport::SuitePlayerTest<StudioConfigEndToEnd> {
public:
    static json SuiteSettings(const std::filesystem::path& home) {
        testsupport::WriteWholeFile(home / "studio.ocio", kStudioConfig);
        return {{"ocio_config", {{"source", "file"}, {"path", (home / "studio.ocio").string()}}}};
    }

protected:
    static std::filesystem::path Config() { return Dir() / "studio.ocio"; }

    // The plates: a grey ramp over the whole range and a field of colours.
    static std::vector<std::filesystem::path> MakePlates() {
        const std::vector<std::pair<std::string, std::string>> patterns = {
            {"ramp.png", "fill:left=0,0,0:right=1,1,1"},
            {"chart.png",
             "fill:topleft=0.9,0.1,0.1:topright=0.1,0.8,0.2:bottomleft=0.2,0.3,0.9:bottomright=0.95,0.85,0.4"},
        };
        std::vector<std::filesystem::path> plates;
        for (const auto& [name, pattern] : patterns) {
            plates.push_back(Dir() / name);
            if (testsupport::RunProgram({"oiiotool", "--pattern", pattern, "256x32", "3", "-d", "uint8", "-o",
                                         plates.back().string()}) != 0)
                return {};
        }
        return plates;
    }

    // OpenColorIO's processor (through oiiotool) from the plate's space to the display and view, at 8 bits.
    static bool ReadThroughView(const std::filesystem::path& plate, const std::string& view,
                                testsupport::Rgb8Picture& read) {
        const std::filesystem::path out = Dir() / (plate.stem().string() + "." + view + ".reference.ppm");
        return testsupport::RunProgram({"oiiotool", "--colorconfig", Config().string(), plate.string(),
                                        "--iscolorspace", "srgb_texture", "--ociodisplay", "sRGB", view, "--ch",
                                        "R,G,B", "-d", "uint8", "-o", out.string()}) == 0 &&
               testsupport::ReadPpm(out, read);
    }
};

// With a view in force, an export in the viewer's colours goes through the
// view's input and output stages as the screen does: within one code value
// of OpenColorIO's processor on a ramp and a field of colours, as the
// screenshot is, also after switching back to a view shown before. The data
// view ("Raw") shows the stored values unchanged.
TEST_F(StudioConfigEndToEnd, AViewerExportFollowsTheViewAsOpenColorIoConvertsIt) {
    const std::vector<std::filesystem::path> plates = MakePlates();
    ASSERT_EQ(plates.size(), 2u);
    // Film again after Raw: a view switched back to, whose build came back long before.
    int pass = 0;
    for (const char* view : {"Film", "Raw", "Film"}) {
        ++pass;
        testsupport::AskOk(*player_, {{"cmd", "set-ocio-view"}, {"display", "sRGB"}, {"view", view}});
        for (const std::filesystem::path& plate : plates) {
            SCOPED_TRACE(std::string(view) + " " + plate.filename().string());
            testsupport::Rgb8Picture expected, exported;
            ASSERT_TRUE(ReadThroughView(plate, view, expected));
            testsupport::AskOk(*player_, {{"cmd", "open"}, {"path", plate.string()}});
            const std::string name = plate.stem().string() + "_" + view + "_" + std::to_string(pass);
            EXPECT_LE(ScreenshotDifference(*player_, Dir(), name, expected, 1), 1) << "screenshot";
            testsupport::KeepScreenGrab(Dir(), "studio_view_" + name);
            ASSERT_TRUE(ExportedInViewerColours(*player_, Dir() / (name + "_export"), exported));
            EXPECT_LE(testsupport::LargestSampleDifference(exported, expected), 1) << "export";
        }
    }
    // A data view passes what is stored: OpenColorIO's reading is the plate itself.
    testsupport::Rgb8Picture stored, raw;
    ASSERT_TRUE(testsupport::ReadWithOiiotool(plates[1], Dir(), stored) && ReadThroughView(plates[1], "Raw", raw));
    EXPECT_EQ(testsupport::LargestSampleDifference(stored, raw), 0);
}

constexpr const char* kBakeConfig = R"(ocio_profile_version: 2
roles:
  default: display_in
colorspaces:
  - !<ColorSpace> {name: display_in}
  - !<ColorSpace>
    name: display_warm
    from_scene_reference: !<CDLTransform> {slope: [1.2, 1.0, 0.75], offset: [0.02, 0.0, 0.0], power: [0.9, 1.0, 1.2], sat: 0.9}
)";

// Without an OpenColorIO configuration, the view's .cube LUT (loaded through
// the "Load LUT" dialog, a stand-in zenity answering with its path) is in
// "screenshot" and in an export in the viewer's colours, as on screen:
// both agree with OpenColorIO's reading of the same LUT over the picture.
TEST(StudioLutEndToEnd, TheViewLutIsInScreenshotsAndViewerExportsWithoutAConfiguration) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::filesystem::path config = dir / "bake.ocio", cube = dir / "warm.cube", plate = dir / "chart.png";
    testsupport::WriteWholeFile(config, kBakeConfig);
    // The warm look baked into a 17-point ".cube" as a colourist bakes one.
    ASSERT_EQ(testsupport::RunProgram({"ociobakelut", "--iconfig", config.string(), "--inputspace", "display_in",
                                       "--outputspace", "display_warm", "--format", "resolve_cube", "--cubesize", "17",
                                       cube.string()}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern",
                                       "fill:topleft=0.9,0.1,0.1:topright=0.1,0.8,0.2:bottomleft=0.2,0.3,0.9:"
                                       "bottomright=0.95,0.85,0.4",
                                       "256x32", "3", "-d", "uint8", "-o", plate.string()}),
              0);
    const std::filesystem::path reference = dir / "reference.ppm";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--colorconfig", config.string(), plate.string(),
                                       "--ociofiletransform", cube.string(), "-d", "uint8", "-o", reference.string()}),
              0);
    testsupport::Rgb8Picture expected;
    ASSERT_TRUE(testsupport::ReadPpm(reference, expected));

    std::filesystem::create_directories(dir / "bin");
    testsupport::WriteWholeFile(dir / "bin" / "zenity", "#!/bin/sh\necho '" + cube.string() + "'\n");
    std::filesystem::permissions(dir / "bin" / "zenity", std::filesystem::perms::owner_all);
    const std::filesystem::path profile = dir / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    testsupport::WriteWholeFile(profile / "keymap.json", R"({"60": {"key": 579}})");  // "Load .cube LUT..." on F8
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)},
                                      {"PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH")});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "open"}, {"path", plate.string()}});
    // F8 is held until the dialog opened, so a busy frame cannot miss the press.
    const bool opened =
        testsupport::RunProgram({"xdotool", "keydown", "F8"}) == 0 &&
        testsupport::WaitFor([&] { return player.Log().find("\"Load LUT\" opened") != std::string::npos; }, 30s);
    testsupport::RunProgram({"xdotool", "keyup", "F8"});
    ASSERT_TRUE(opened) << player.Log();

    // The LUT is loaded once the dialog's answer is taken.
    EXPECT_LE(ScreenshotDifference(player, dir.Path(), "warm", expected, 2), 2) << "screenshot\n" << player.Log();
    testsupport::KeepScreenGrab(dir.Path(), "studio_view_lut");
    testsupport::Rgb8Picture exported;
    ASSERT_TRUE(ExportedInViewerColours(player, dir / "export", exported));
    EXPECT_LE(testsupport::LargestSampleDifference(exported, expected), 2) << "export";

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
