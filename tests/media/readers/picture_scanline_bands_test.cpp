/*
 * Checks that a picture read in parallel bands of rows equals one read whole, and that the band
 * reader gives up cleanly when it can't. The first two tests cover the arithmetic of band plans
 * and chunk sizes. The fixture then writes small EXR and DPX files and sends them through
 * ReadBands, with ReadWhole as the reference. The last tests install a process-wide hook that
 * renames files as given bands start, so they run the bands serially to fix the order.
 */
#include "media/readers/scanline_bands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/concurrency.h"
#include "media/readers/picture_reader.h"
#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using picture_test::PatternPart;
using picture_test::SerialParallelFor;
using picture_test::WritePicture;

TEST(SplitRowsIntoBands, PlansAlignedBandsOfAtLeastTheMinimum) {
    struct Case {
        int32_t rows, alignment, threads, min_rows;
        size_t bands;
        // The last band takes the remainder and may fall below the minimum: 1080 rows in bands of
        // 96 leave 1080 - 11 * 96 = 24.
        int32_t band_rows, last_rows;
    };
    const Case cases[] = {
        {1080, 32, 16, 64, 12, 96, 24},                              // 16 bands asked, 68 rows rounded up to 96
        {2160, 32, 8, 64, 8, 288, 144},                              // piz, 8 threads
        {1080, 1, 16, 64, 16, 68, 60},                               // DPX
        {100, 32, 16, 64, 1, 100, 100},                              // too few rows for two bands
        {1000, 256, 16, 64, 4, 256, 232}, {50, 1, 0, 0, 1, 50, 50},  // no threads still gives one band
    };
    for (const Case& c : cases) {
        const BandPlan plan = SplitRowsIntoBands(c.rows, c.alignment, c.threads, c.min_rows);
        ASSERT_EQ(plan.size(), c.bands) << c.rows << " rows, alignment " << c.alignment;
        EXPECT_EQ(plan.front().first, 0);
        EXPECT_EQ(plan.front().end - plan.front().first, c.band_rows);
        EXPECT_EQ(plan.back().end - plan.back().first, c.last_rows);
        EXPECT_EQ(plan.back().end, c.rows);
        // Each band starts where the one before it ended, so no row is skipped or read twice.
        for (size_t i = 1; i < plan.size(); ++i) EXPECT_EQ(plan[i].first, plan[i - 1].end);
    }
    // Zero and negative row counts stay out of the table because their plan is empty, and front()
    // needs at least one band.
    EXPECT_TRUE(SplitRowsIntoBands(0, 1, 16, 64).empty());
    EXPECT_TRUE(SplitRowsIntoBands(-5, 1, 16, 64).empty());
}

TEST(ExrChunkRows, FollowsTheCompressionMethod) {
    const std::pair<const char*, int32_t> cases[] = {
        {"none", 1},   {"rle", 1},       {"zips", 1},    {"zip", 16},       {"pxr24", 16},
        {"dwab", 256}, {"dwab:45", 256}, {"htj2k", 256}, {"htj2k256", 256}, {"piz", 32},
        {"b44", 32},   {"b44a", 32},     {"dwaa", 32},   {"", 32},          {"ZIP", 32},
    };
    // The match is case-sensitive, so "ZIP" gives 32 where "zip" gives 16, while "dwab:45" counts
    // as "dwab".
    for (const auto& [name, rows] : cases) EXPECT_EQ(ExrChunkRows(name), rows) << name;
}

// Opens a picture the way the picture reader does and band-reads channels
// [0, 4) as floats; `read` tells whether the bands were used.
struct BandRead {
    bool read = false;
    // Four floats per pixel, row by row; empty if the file could not be opened.
    std::vector<float> data;
};

BandRead ReadBands(const std::string& path, ParallelFor parallelFor, int32_t threads) {
    BandRead result;
    // Stamped before the open: a stamp taken afterwards could describe a newer file than the one
    // the reader holds.
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    std::string error;
    std::unique_ptr<ImageReader> reader = OpenImageFile(path, error);
    // ASSERT_TRUE needs a void function, so the failure is recorded here and the next line returns
    // early.
    EXPECT_TRUE(reader) << error;
    if (!reader) return result;
    const ImageHeader spec = reader->Header();
    // Pattern values lie in 0..1, so -7 can't be mistaken for a decoded sample.
    const float untouched = -7.0f;
    result.data.assign(static_cast<size_t>(spec.width) * spec.height * 4, untouched);
    result.read = ReadScanlineBands(path, reader.get(), 0, spec, 0, 4, SampleKind::Float, result.data.data(),
                                    parallelFor, threads, stamp);
    return result;
}

std::vector<float> ReadWhole(const std::string& path) {
    std::unique_ptr<OIIO::ImageInput> reader = OIIO::ImageInput::open(path);
    const OIIO::ImageSpec spec = reader->spec();
    std::vector<float> data(static_cast<size_t>(spec.width) * spec.height * 4);
    EXPECT_TRUE(reader->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, data.data()));
    return data;
}

class ScanlineBandsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        auto exr = PatternPart(48, 300, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF);
        exr.spec.attribute("compression", "zip");
        WritePicture(exr_path, exr);
        auto dpx = PatternPart(40, 200, {"R", "G", "B", "A"}, OIIO::TypeDesc::UINT16);
        dpx.spec.attribute("oiio:BitsPerSample", 10);
        WritePicture(dpx_path, dpx);
    }
    // The hook outlives a test, and the lambdas below capture that test's locals by reference.
    // Clearing it here, which also happens after a failed ASSERT, keeps a later test from calling
    // into dead variables.
    void TearDown() override { detail::SetBandStartHookForTest(nullptr); }

    // Must stay above the two paths: members are initialised in declaration order, and both paths
    // are built from dir.
    testsupport::TempDir dir;
    std::string exr_path = (dir / "bands.exr").string();
    std::string dpx_path = (dir / "bands.dpx").string();
};

TEST_F(ScanlineBandsFiles, BandsEqualOneWholeRead) {
    for (const std::string& path : {exr_path, dpx_path}) {
        const BandRead bands = ReadBands(path, RunParallelFor, 8);
        EXPECT_TRUE(bands.read) << path;
        // Compared with a second read of the file rather than with the pattern, because 10-bit DPX
        // storage rounds the values. Both sides decode the same bytes, so exact equality is right.
        EXPECT_EQ(bands.data, ReadWhole(path)) << path;
    }
}

TEST_F(ScanlineBandsFiles, DeclinesWithoutTouchingTheBuffer) {
    auto tiled = PatternPart(64, 256, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF);
    tiled.spec.tile_width = 32;
    tiled.spec.tile_height = 32;
    WritePicture(dir / "tiled.exr", tiled);
    WritePicture(dir / "deep16.tif", PatternPart(64, 256, {"R", "G", "B", "A"}, OIIO::TypeDesc::UINT16));
    WritePicture(dir / "short.exr", PatternPart(64, 100, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF));

    for (const char* name : {"tiled.exr", "deep16.tif", "short.exr"}) {
        const BandRead bands = ReadBands((dir / name).string(), RunParallelFor, 8);
        EXPECT_FALSE(bands.read) << name;
        // ASSERT stops at the first changed sample; EXPECT could report 64 * 256 * 4 = 65536
        // failures for one file.
        for (float value : bands.data) ASSERT_EQ(value, -7.0f) << name;
    }
    EXPECT_FALSE(ReadBands(exr_path, nullptr, 8).read) << "no parallelFor, no bands";
    EXPECT_FALSE(ReadBands(exr_path, RunParallelFor, 1).read) << "one thread makes one band";
}

TEST_F(ScanlineBandsFiles, OneBandThatCannotOpenFailsTheWholeRead) {
    // 300 rows on 4 threads at zip's 16-row chunks: 4 bands of 80 rows.
    const std::string aside = (dir / "aside.exr").string();
    // The file is gone when band 2 starts and back when band 3 starts, so one band alone misses
    // it. This relies on serial order: threads could reach band 3's rename before band 2's.
    detail::SetBandStartHookForTest([&](int32_t band) {
        if (band == 2) std::filesystem::rename(exr_path, aside);
        if (band == 3) std::filesystem::rename(aside, exr_path);
    });
    EXPECT_FALSE(ReadBands(exr_path, SerialParallelFor, 4).read);
}

TEST_F(ScanlineBandsFiles, AFileReplacedBetweenBandsIsNeverMixedIntoOnePicture) {
    // The second version differs in every pixel; it is renamed over the file
    // just before band 1 opens its own reader.
    auto other = PatternPart(48, 300, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF);
    // 1 - v equals v only at 0.5, which would be 127.5/255. Pattern values are whole multiples of
    // 1/255, so every sample changes.
    for (float& value : other.pixels) value = 1.0f - value;
    other.spec.attribute("compression", "zip");
    const std::string next = (dir / "next.exr").string();
    std::vector<uint8_t> expected;
    // Decoded before the hook is set and without a parallelFor, so this is the first version's
    // picture, read without bands.
    ASSERT_TRUE(DecodeImage(exr_path, expected, 0, 1.0f, 32, true, false, nullptr).ok);

    bool replaced = false;
    detail::SetBandStartHookForTest([&](int32_t band) {
        // Renames once only: `next` no longer exists afterwards, and a second rename would throw.
        if (band == 1 && !replaced) {
            std::filesystem::rename(next, exr_path);
            replaced = true;
        }
    });
    WritePicture(next, other);
    EXPECT_FALSE(ReadBands(exr_path, SerialParallelFor, 4).read);
    // Without this check the test could pass because no band 1 ever ran, as a refused read also
    // returns false.
    ASSERT_TRUE(replaced);

    // Through the picture reader the bands are refused and the picture comes
    // whole from the version the reader opened.
    if (PictureReadThreads() < 2) SKIP_BY_DESIGN() << "one processor: the reader makes no bands";
    // The path now holds the second version, so both files are written again and the flag is
    // cleared to arm the hook once more.
    WritePicture(exr_path, PatternPart(48, 300, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF));
    WritePicture(next, other);
    replaced = false;
    std::vector<uint8_t> pixels;
    const DecodeResult result = DecodeImage(exr_path, pixels, 0, 1.0f, 32, true, false, SerialParallelFor);
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(result.ok);
    // The path names the second version by now, yet the pixels must be the first one's.
    EXPECT_EQ(pixels, expected);
}

}  // namespace
