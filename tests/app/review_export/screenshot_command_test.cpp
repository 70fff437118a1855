/*
 * Runs the screenshot command on small clips and pictures made on the spot by ffmpeg and oiiotool,
 * then reads the written PNG back and compares its pixels. SourceFor puts a clip in the fixture's
 * playlist and describes it as the row on screen, Screenshot sends a request through the command's
 * entry to its handler, and ReadPng loads the result. The remaining tests cover the order of
 * refusals, failed writes, and the mirroring and turning of a picture in memory.
 */
#include "app/review_export/screenshot_command.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/automation/command_reference.h"
#include "playlist/playlist_manager.h"
#include "tests/app/automation/entry_answer.h"
#include "tests/support/skip_kind.h"
#include "tests/support/run_program.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// Runs while the program's globals are set up, before a test body starts; its value is not read.
// The string is the fixture's class name, which gtest uses as the suite name, so rename both
// together.
[[maybe_unused]] const bool kScreenshotFullDiskMounts = testsupport::MakesSmallFilesystems("ScreenshotCommandTest");

using nlohmann::json;

// The command's answer to a request its entry checks first.
std::string Screenshot(const json& request, const ScreenshotSource& source) {
    return testsupport::EntryAnswer(ScreenshotCommands(), "screenshot", request,
                                    [&](const CommandArgs& args) { return HandleScreenshotCommand(args, source); });
}

// -nostdin keeps ffmpeg from waiting for an answer on the terminal, and -y lets it replace an
// existing file instead of stopping.
const std::vector<std::string> kFFmpeg = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
// These two repeat the size given to testsrc2 in SetUp and must change with it.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Frames count from 0, so 29 is the last one and 30 the first outside the clip.
constexpr int kMovieFrames = 30;

std::vector<std::string> FFmpegWith(const std::vector<std::string>& rest) {
    std::vector<std::string> arguments = kFFmpeg;
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Asks for four channels whatever the file holds, so four bytes make a pixel. A file that cannot
// be read leaves rgba empty, which MeanColourDifference turns into a huge difference.
Image ReadPng(const std::string& path) {
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

// Averages the absolute difference over the red, green and blue bytes and skips alpha. For one
// pixel, {10, 20, 30, 255} against {13, 20, 30, 0} gives 3 / 3 = 1.0. Pictures of unequal size, or
// empty ones, give 1e9, so a missing file cannot pass as a close match.
double MeanColourDifference(const Image& a, const Image& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 1e9;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        ++count;
    }
    return sum / count;
}

class ScreenshotCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        movie_ = (temp_.Path() / "clip.mp4").string();
        // A key frame comes at least every 12 frames, with up to two B-frames in a row, so most
        // frames need others decoded first and are stored out of display order. A failure here is
        // fatal and gtest then skips the test body.
        ASSERT_EQ(testsupport::RunProgram(FFmpegWith({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=24", "-frames:v",
                                                      std::to_string(kMovieFrames), "-c:v", "libx264", "-g", "12",
                                                      "-bf", "2", "-pix_fmt", "yuv420p", movie_})),
                  0);
    }

    // ffmpeg's own picture of frame `frame`, as a PNG.
    Image FFmpegFrame(int frame) {
        const std::string out = (temp_.Path() / ("ref_" + std::to_string(frame) + ".png")).string();
        // The backslash reaches ffmpeg and keeps the comma inside eq() from ending the filter. For
        // frame 13 the expression is eq(n\,13), counted from 0 like the command's own frames.
        EXPECT_EQ(
            testsupport::RunProgram(FFmpegWith({"-i", movie_, "-vf", "select=eq(n\\," + std::to_string(frame) + ")",
                                                "-vsync", "0", "-frames:v", "1", "-pix_fmt", "rgba", out})),
            0);
        return ReadPng(out);
    }

    // Appends a row at each call and points at that newest one, so a second call in a test gives
    // current_row 1. The source holds a pointer to the fixture's playlist and must not outlive it.
    ScreenshotSource SourceFor(const std::string& path, bool is_video, int32_t playhead) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.is_video = is_video;
        playlist_.AppendRowAsIs(row);
        ScreenshotSource source;
        source.playlist = &playlist_;
        source.current_row = static_cast<int32_t>(playlist_.size()) - 1;
        source.playhead = playhead;
        return source;
    }

    // The tests do not create the "shots" folder, so a successful write also shows that the
    // command makes missing folders.
    std::string Output(const std::string& name) { return (temp_.Path() / "shots" / name).string(); }

    testsupport::TempDir temp_;
    PlaylistManager playlist_;
    std::string movie_;
};

TEST_F(ScreenshotCommandTest, WritesFFmpegsOwnFrameOfAMovie) {
    const ScreenshotSource source = SourceFor(movie_, true, 0);
    // The first frame, one shortly after the start of a key frame interval, and the last.
    for (int frame : {0, 13, kMovieFrames - 1}) {
        SCOPED_TRACE(frame);
        const std::string output = Output("frame_" + std::to_string(frame) + ".png");
        const json answer = json::parse(Screenshot({{"output", output}, {"frame", frame}}, source));
        EXPECT_EQ(answer, (json{{"status", "ok"},
                                {"cmd", "screenshot"},
                                {"output", output},
                                {"frame", frame},
                                {"width", kWidth},
                                {"height", kHeight}}));
        const Image written = ReadPng(output);
        ASSERT_EQ(written.width, kWidth);
        ASSERT_EQ(written.height, kHeight);
        // Scaling and colour conversion may differ slightly from ffmpeg's; the
        // neighbouring frame of the moving pattern must differ by far more.
        const double own = MeanColourDifference(written, FFmpegFrame(frame));
        // Frame 0 has nothing before it, so it is compared with frame 1 instead.
        const double neighbour = MeanColourDifference(written, FFmpegFrame(frame == 0 ? 1 : frame - 1));
        EXPECT_LT(own, 3.0);
        // Guards against an off-by-one frame that would still look close: if the right frame
        // differs by 1.5, its neighbour must differ by more than 3.
        EXPECT_GT(neighbour, own * 2);
        for (std::size_t i = 3; i < written.rgba.size(); i += 4) ASSERT_EQ(written.rgba[i], 255) << "opaque alpha";
    }
}

TEST_F(ScreenshotCommandTest, DefaultsToThePlayheadAndReportsAnnotationsOnlyWhenAsked) {
    // A playhead other than 0 tells the playhead default apart from a plain fallback to the first
    // frame.
    const ScreenshotSource source = SourceFor(movie_, true, 5);
    const std::string output = Output("playhead.png");
    json answer = json::parse(Screenshot({{"output", output}}, source));
    EXPECT_EQ(answer.at("frame"), 5);
    EXPECT_FALSE(answer.contains("annotations"));
    EXPECT_LT(MeanColourDifference(ReadPng(output), FFmpegFrame(5)), 3.0);

    answer = json::parse(Screenshot({{"output", output}, {"annotations", true}}, source));
    // The count appears because the request asked for annotations, even though it is zero.
    EXPECT_EQ(answer.at("annotations"), 0);
}

TEST_F(ScreenshotCommandTest, AFrameOutsideTheClipIsRefusedAndWritesNothing) {
    const ScreenshotSource source = SourceFor(movie_, true, 0);
    // The last value does not fit in 32 bits. Its low 32 bits are all zero, so cutting it down to
    // int32_t before the range check would turn it into frame 0 and write a picture.
    for (int64_t frame : {int64_t{kMovieFrames}, int64_t{kMovieFrames + 500}, int64_t{-1}, int64_t{1} << 40}) {
        SCOPED_TRACE(frame);
        const std::string output = Output("outside.png");
        const std::string answer = Screenshot({{"output", output}, {"frame", frame}}, source);
        EXPECT_EQ(
            json::parse(answer),
            (json{{"status", "error"}, {"cmd", "screenshot"}, {"reason", "failed to decode frame"}, {"frame", frame}}));
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // The automation reference tells a script this answer, not a refusal of its own.
    const auto& commands = AutomationCommandReference();
    const auto screenshot = std::find_if(commands.begin(), commands.end(),
                                         [](const CommandReference& command) { return command.name == "screenshot"; });
    // Fatal, because the iterator is dereferenced just below; the same holds for the member
    // lookup.
    ASSERT_NE(screenshot, commands.end());
    const auto frame = std::find_if(screenshot->members.begin(), screenshot->members.end(),
                                    [](const ReferenceMember& member) { return member.name == "frame"; });
    ASSERT_NE(frame, screenshot->members.end());
    // Matches the wording of the reference literally, so rephrasing that text means changing this
    // string too.
    EXPECT_NE(frame->text.find("outside the clip has no picture to write and is answered \"failed to decode frame\""),
              std::string::npos)
        << frame->text;
}

TEST_F(ScreenshotCommandTest, ImageSequenceFramesComeFromTheirOwnFiles) {
    const std::filesystem::path folder = temp_.Path() / "seq";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(testsupport::RunProgram(FFmpegWith({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=24", "-frames:v", "3",
                                                  "-start_number", "1", (folder / "shot.%04d.png").string()})),
              0);
    // The row is made from the first file, and the command's frame numbers count from 0 while the
    // files count from 1: frame 1 is shot.0002.png, and frame 3 would need a shot.0004.png that
    // was not made.
    const ScreenshotSource source = SourceFor((folder / "shot.0001.png").string(), false, 0);

    const std::string output = Output("seq.png");
    const json answer = json::parse(Screenshot({{"output", output}, {"frame", 1}}, source));
    EXPECT_EQ(answer.at("status"), "ok");
    const Image expected = ReadPng((folder / "shot.0002.png").string());
    // Both files are lossless PNGs, so the pixels must be equal, with no tolerance as for the
    // movie.
    EXPECT_EQ(ReadPng(output).rgba, expected.rgba);

    EXPECT_EQ(json::parse(Screenshot({{"output", output}, {"frame", 3}}, source)).at("reason"),
              "failed to decode frame");
}

// EXR pictures are written as the viewer shows their first layer: a
// one-channel picture in grey, and alpha only from the shown layer's own,
// the colours that EXR holds multiplied by it divided again, as a PNG's are
// straight (0.2 under a matte of 0.8 is 0.25).
TEST_F(ScreenshotCommandTest, ExrPicturesShowTheirFirstLayer) {
    // fill and channels are parallel lists, one value per channel name; pixel is the expected
    // 8-bit RGBA.
    struct Case {
        const char* name;
        const char* fill;
        const char* channels;
        std::vector<uint8_t> pixel;
    };
    // Each value is scaled by 255 and rounded: 0.5 gives 127.5, so 128. In depth.exr the fourth
    // channel is depth, not alpha, so the picture stays opaque. In layers.exr the colours are
    // divided by 0.8 first: 0.6 / 0.8 = 0.75, which gives 191, and alpha 0.8 gives 204.
    const std::vector<Case> cases = {
        {"grey.exr", "0.5", "Y", {128, 128, 128, 255}},
        {"depth.exr", "0.2,0.4,0.6,0.1", "R,G,B,depth.Z", {51, 102, 153, 255}},
        {"layers.exr", "0.2,0.4,0.6,0.8,0.1", "R,G,B,A,depth.Z", {64, 128, 191, 204}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = (temp_.Path() / c.name).string();
        // oiiotool needs the number of channels, which is one more than the commas:
        // "0.2,0.4,0.6,0.8,0.1" has four commas and five channels.
        const std::string count = std::to_string(std::count(c.fill, c.fill + std::strlen(c.fill), ',') + 1);
        ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=" + std::string(c.fill), "8x8",
                                           count, "--chnames", c.channels, "-d", "half", "-o", picture}),
                  0);
        const std::string output = Output(std::string(c.name) + ".png");
        ASSERT_EQ(
            json::parse(Screenshot({{"output", output}, {"frame", 0}}, SourceFor(picture, false, 0))).at("status"),
            "ok");
        const Image written = ReadPng(output);
        // Must hold before the first four bytes are read. One pixel is enough to compare, since
        // the fill is constant.
        ASSERT_EQ(written.rgba.size(), 8u * 8u * 4u);
        EXPECT_EQ(std::vector<uint8_t>(written.rgba.begin(), written.rgba.begin() + 4), c.pixel);
    }
}

TEST_F(ScreenshotCommandTest, RefusalsComeInTheirOrder) {
    ScreenshotSource empty;  // no playlist, no row
    EXPECT_EQ(Screenshot(json::object(), empty),
              R"({"status":"error","cmd":"screenshot","reason":"missing 'output' field"})");
    // The source has no playlist either, so this answer shows that the track is checked before the
    // row.
    EXPECT_EQ(Screenshot({{"output", Output("x.png")}, {"track", 1}}, empty),
              R"({"status":"error","cmd":"screenshot","reason":"track B is not yet supported"})");
    EXPECT_EQ(Screenshot({{"output", Output("x.png")}}, empty),
              R"({"status":"error","cmd":"screenshot","reason":"no active playlist item"})");
    ScreenshotSource past_end = SourceFor(movie_, true, 0);
    // The playlist holds one row, so index 1 is one past the end and counts as no item.
    past_end.current_row = 1;
    EXPECT_EQ(Screenshot({{"output", Output("x.png")}}, past_end),
              R"({"status":"error","cmd":"screenshot","reason":"no active playlist item"})");
    // A member of the wrong type is refused before anything is read.
    EXPECT_EQ(json::parse(Screenshot({{"output", 7}}, SourceFor(movie_, true, 0))).at("reason"), "output: a string");
}

// A write that did not put the whole picture on disk answers with the reason
// and leaves no file: under a file in place of a folder, on a full disk, and
// to a device that cannot hold a picture.
TEST_F(ScreenshotCommandTest, AnUnwritableOutputIsReportedWithItsReason) {
    const ScreenshotSource source = SourceFor(movie_, true, 0);
    // An ordinary file where the output path needs a folder makes creating anything below it fail.
    testsupport::WriteWholeFile((temp_.Path() / "blocker").string(), "a file, not a folder");
    testsupport::SmallFilesystem disk(128 * 1024);
    if (!disk.Available()) SKIP_MISSING() << "no small file system: " << disk.Problem();
    // Filled before the command runs, so that its write is what runs out of space.
    disk.FillUp();
    struct Case {
        std::string output;
        std::string reason;
    };
    // The reason field stays the same for all three; the cause appears in the separate error text,
    // searched for these words.
    const Case cases[] = {
        {(temp_.Path() / "blocker" / "shot.png").string(), "Not a directory"},
        {(disk / "shot.png").string(), "No space left on device"},
        {"/dev/full", "the output is not a regular file"},
    };
    for (const Case& c : cases) {
        const json answer = json::parse(Screenshot({{"output", c.output}}, source));
        EXPECT_EQ(answer["status"], "error") << c.output;
        EXPECT_EQ(answer["reason"], "failed to write PNG file") << c.output;
        EXPECT_EQ(answer["output"], c.output);
        // A missing error member reads as an empty string, so the check fails with the whole
        // answer printed instead of throwing.
        EXPECT_NE(answer.value("error", std::string()).find(c.reason), std::string::npos) << answer.dump();
    }
    EXPECT_FALSE(std::filesystem::exists(disk / "shot.png"));
    // A partly written temporary file must not stay behind either.
    EXPECT_FALSE(std::filesystem::exists(disk / "shot.png.part"));
}

TEST(ScreenshotOrientation, MirrorsBothWaysAndTurnsTheSides) {
    // Each pixel repeats its own number in all four bytes, so the picture reads 1 2 over 3 4 and a
    // moved pixel is easy to follow.
    ScreenshotPicture picture{2, 2, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}};
    OrientScreenshotPicture(picture, {true, false, 0});
    EXPECT_EQ(picture.rgba, (std::vector<uint8_t>{2, 2, 2, 2, 1, 1, 1, 1, 4, 4, 4, 4, 3, 3, 3, 3}));
    // Starts from the mirrored result, 2 1 over 4 3, so swapping the rows gives 4 3 over 2 1.
    OrientScreenshotPicture(picture, {false, true, 0});
    EXPECT_EQ(picture.rgba, (std::vector<uint8_t>{4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
    ScreenshotPicture wide{2, 1, {1, 1, 1, 1, 2, 2, 2, 2}};
    // One quarter turn clockwise: the left pixel ends on top, and width and height trade places.
    OrientScreenshotPicture(wide, {false, false, 1});
    EXPECT_EQ(wide.width, 1);
    EXPECT_EQ(wide.height, 2);
    EXPECT_EQ(wide.rgba, (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2}));
}

}  // namespace
