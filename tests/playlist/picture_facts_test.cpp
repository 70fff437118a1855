#include "playlist/picture_facts.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "foundation/owned_threads.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

void WriteJpeg(const std::filesystem::path& path, int width, int height, int orientation) {
    OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
    if (orientation > 0) spec.attribute("Orientation", orientation);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height * 3), 100);
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out && out->open(path.string(), spec));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
    ASSERT_TRUE(out->close());
}

TEST(PictureSizeOf, TurnedOrientationsSwapTheSidesAndGiveQuarterTurns) {
    testsupport::TempDir dir;
    struct Case {
        int orientation;  // 0: none written
        PictureSize size;
        int32_t turns;
    };
    const Case cases[] = {
        {0, {40, 30, 1}, 0}, {1, {40, 30, 1}, 0}, {3, {40, 30, 3}, 2},
        {6, {30, 40, 6}, 1}, {8, {30, 40, 8}, 3}, {5, {30, 40, 5}, 0},  // mirrored: turned, but no quarter turns
        {2, {40, 30, 2}, 0},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / ("o" + std::to_string(c.orientation) + ".jpg")).string();
        WriteJpeg(path, 40, 30, c.orientation);
        EXPECT_EQ(PictureSizeOf(path), c.size) << c.orientation;
        EXPECT_EQ(PictureQuarterTurnsOf(path), c.turns) << c.orientation;
    }
}

TEST(PictureSizeOf, WhatCannotBeReadIsUnknownAndNeverOpened) {
    testsupport::TempDir dir;
    WriteJpeg(dir / "real.jpg", 8, 4, 6);
    std::filesystem::copy_file(dir / "real.jpg", dir / "own.KVBX");  // our own format: never read here
    testsupport::WriteWholeFile(dir / "junk.jpg", "not a picture");
    ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);  // opening it would block

    const PictureSize unknown;
    for (const std::string name : {"own.KVBX", "junk.jpg", "missing.jpg", "pipe.jpg", ""}) {
        EXPECT_EQ(PictureSizeOf((dir / name).string()), unknown) << name;
        EXPECT_EQ(PictureQuarterTurnsOf((dir / name).string()), 0) << name;
        int32_t width = 7, height = 7;  // a caller's stale values are cleared
        EXPECT_FALSE(ReadPictureSizeFromHeader((dir / name).string(), width, height)) << name;
        EXPECT_EQ(width, 0) << name;
        EXPECT_EQ(height, 0) << name;
    }
    int32_t width = 0, height = 0;
    EXPECT_TRUE(ReadPictureSizeFromHeader((dir / "real.jpg").string(), width, height));
    EXPECT_EQ(width, 4) << "the displayed size: orientation 6 turns the 8 x 4 picture";
    EXPECT_EQ(height, 8);
    // A failed open leaves no error text behind for the next reader on this thread.
    EXPECT_FALSE(OIIO::has_error());
}

TEST(PictureSizeOf, ARewrittenFileIsReadAgain) {
    testsupport::TempDir dir;
    const std::string path = (dir / "still.jpg").string();
    WriteJpeg(path, 16, 8, 0);
    ASSERT_EQ(PictureSizeOf(path), (PictureSize{16, 8, 1}));

    WriteJpeg(path, 10, 20, 0);
    // Coarse file-system clocks may give the rewrite the same time: move it on.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_EQ(PictureSizeOf(path), (PictureSize{10, 20, 1}));
}

// A one-second 25 frames/s clip: other facts than the short test clip's 48 frames at 24.
bool CopyOneSecondClip(const std::filesystem::path& destination) {
    return testsupport::CopySharedSample(
        "one_second_25.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=64x36:r=25:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut}),
        destination);
}

// Waits for the measure ahead of `path` to finish and takes it.
std::optional<ClipProbeFacts> AwaitMeasureAhead(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
        if (std::optional<ClipProbeFacts> facts = TakeMovieFactsMeasuredAhead(path)) return facts;
    }
    return std::nullopt;
}

TEST(MovieMeasureAhead, TheMeasureIsTakenOnceAndOnlyForItsPath) {
    testsupport::TempDir dir;
    const std::string clip = (dir / "shot.mp4").string(), other = (dir / "other.mp4").string();
    ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
    ASSERT_TRUE(CopyOneSecondClip(other));
    const ClipProbeFacts measured = ProbeMovieFacts(clip);
    ASSERT_TRUE(measured.ok);
    ASSERT_EQ(measured.frame_count, 48);

    MeasureMovieAhead(clip);
    // Another path is measured itself and leaves the measure for its own path.
    EXPECT_EQ(ProbeMovieFacts(other).frame_count, 25);
    EXPECT_EQ(AwaitMeasureAhead(clip), measured);
    EXPECT_EQ(TakeMovieFactsMeasuredAhead(clip), std::nullopt) << "taken once";

    // A probe that comes while the measure runs waits for it and gives its facts.
    MeasureMovieAhead(clip);
    EXPECT_EQ(ProbeMovieFacts(clip), measured);
    EXPECT_EQ(TakeMovieFactsMeasuredAhead(clip), std::nullopt);
}

// Measures `path` ahead and waits until that measure has ended (it runs on an
// owned worker, which the wait joins); false when it did not within 20 s.
bool MeasureAheadToItsEnd(const std::string& path) {
    MeasureMovieAhead(path);
    return JoinOwnedThreadsAtClose(std::chrono::seconds(20)) == 0;
}

TEST(MovieMeasureAhead, AFileChangedAfterItsMeasureIsMeasuredAgain) {
    testsupport::TempDir dir;
    const std::string clip = (dir / "shot.mp4").string();
    ASSERT_TRUE(CopyOneSecondClip(dir / "replacement.mp4"));
    for (const bool through_probe : {false, true}) {
        ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
        ASSERT_TRUE(MeasureAheadToItsEnd(clip)) << "the 48-frame clip is measured";

        std::filesystem::copy_file(dir / "replacement.mp4", clip, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(clip, std::filesystem::last_write_time(clip) + std::chrono::seconds(2));
        if (through_probe) {
            EXPECT_EQ(ProbeMovieFacts(clip).frame_count, 25);
        } else {
            EXPECT_EQ(TakeMovieFactsMeasuredAhead(clip), std::nullopt);
        }
    }
}

TEST(MovieMeasureAhead, AFileThatIsNoMovieGivesNoFacts) {
    testsupport::TempDir dir;
    const std::string junk = (dir / "junk.mov").string();
    testsupport::WriteWholeFile(dir / "junk.mov", "not a movie");
    ASSERT_TRUE(MeasureAheadToItsEnd(junk));
    EXPECT_EQ(TakeMovieFactsMeasuredAhead(junk), std::nullopt);
    EXPECT_FALSE(ProbeMovieFacts(junk).ok);
}

}  // namespace
