#include "playlist/picture_facts.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace
