/*
 * Checks the two ways of shrinking RGBA pictures, a bilinear resampler for several sample types
 * and a box filter for 8-bit previews, together with the loader that yields fitted previews from
 * files. The resampler runs serially when given no parallel function and in bands otherwise, and
 * both must agree exactly. Expected values are worked out by hand from small ramps, so a shift of
 * half a pixel in the sampling position shows up at once.
 */
#include "media/readers/proxy_resample.h"

#include <gtest/gtest.h>

#include <Imath/half.h>

#include <filesystem>

#include "foundation/concurrency.h"
#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"

namespace {

// An RGBA float picture whose every channel holds f(x, y).
template <typename F>
std::vector<float> FloatPicture(int32_t width, int32_t height, F f) {
    // Widening the first factor makes the whole product run in size_t instead of 32 bits.
    std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) pixels[(static_cast<size_t>(y) * width + x) * 4 + c] = f(x, y);
    return pixels;
}

TEST(ProxyResampleRGBA, SamplesBilinearlyAtEachOutputPixelCentre) {
    const auto source = FloatPicture(4, 4, [](int x, int y) { return static_cast<float>(y * 4 + x); });
    std::vector<float> half_size(2 * 2 * 4);
    // The centre of output pixel 0 lies at 0.5 * 4 / 2 = 1.0, on the border between source pixels
    // 0 and 1, so all four neighbours weigh the same and give 2.5.
    ASSERT_TRUE(ProxyResampleRGBA(source.data(), 4, 4, SampleKind::Float, 2, 2, half_size.data(), nullptr));
    EXPECT_FLOAT_EQ(half_size[0], (0 + 1 + 4 + 5) / 4.0f);
    EXPECT_FLOAT_EQ(half_size[(1 * 2 + 1) * 4], (10 + 11 + 14 + 15) / 4.0f);

    const auto eight = FloatPicture(8, 8, [](int x, int y) { return static_cast<float>(y * 8 + x); });
    float one[4];
    ASSERT_TRUE(ProxyResampleRGBA(eight.data(), 8, 8, SampleKind::Float, 1, 1, one, nullptr));
    EXPECT_FLOAT_EQ(one[0], (27 + 28 + 35 + 36) / 4.0f) << "only the four centre pixels, no area average";

    const auto column = FloatPicture(2, 1, [](int x, int) { return x == 0 ? 10.0f : 20.0f; });
    std::vector<float> wide(8 * 1 * 4);
    // Output pixel 0 falls at 0.5 * 2 / 8 - 0.5 = -0.375, left of the first source centre, and
    // pixel 7 falls at 1.375, right of the last. Both take the border value instead of reading
    // outside the row.
    ASSERT_TRUE(ProxyResampleRGBA(column.data(), 2, 1, SampleKind::Float, 8, 1, wide.data(), nullptr));
    EXPECT_FLOAT_EQ(wide[0], 10.0f) << "enlarging clamps at the border";
    EXPECT_FLOAT_EQ(wide[7 * 4], 20.0f);
}

TEST(ProxyResampleRGBA, EightBitAndHalfResultsRoundToNearest) {
    // The mean of 127 and 128 is 127.5, so truncation would give 127.
    const uint8_t bytes[2 * 4] = {127, 127, 127, 127, 128, 128, 128, 128};
    uint8_t mixed[4];
    ASSERT_TRUE(ProxyResampleRGBA(bytes, 2, 1, SampleKind::UInt8, 1, 1, mixed, nullptr));
    EXPECT_EQ(mixed[0], 128);

    const uint16_t halves[2 * 4] = {Imath::half(1.0f).bits(), 0, 0, 0, Imath::half(2.0f).bits(), 0, 0, 0};
    uint16_t halved[4];
    ASSERT_TRUE(ProxyResampleRGBA(halves, 2, 1, SampleKind::Half, 1, 1, halved, nullptr));
    EXPECT_EQ(halved[0], Imath::half(1.5f).bits());
}

TEST(ProxyResampleRGBA, BandsOnAParallelForGiveTheSamePicture) {
    // Neither side divides evenly into the output, so the sampling weights vary from pixel to
    // pixel and a band that computed its positions from its own first row would differ.
    const auto source = FloatPicture(90, 70, [](int x, int y) { return static_cast<float>(x * 3 + y * 5); });
    std::vector<float> serial(37 * 33 * 4), banded(37 * 33 * 4);
    ASSERT_TRUE(ProxyResampleRGBA(source.data(), 90, 70, SampleKind::Float, 37, 33, serial.data(), nullptr));
    ASSERT_TRUE(ProxyResampleRGBA(source.data(), 90, 70, SampleKind::Float, 37, 33, banded.data(), RunParallelFor));
    EXPECT_EQ(serial, banded);
}

TEST(ProxyResampleRGBA, OtherSampleTypesGoToTheLibraryResampler) {
    std::vector<uint16_t> source(4 * 4 * 4, 40000);
    std::vector<uint16_t> reduced(2 * 2 * 4, 0);
    // The direct path refuses this type, and the call below still succeeds by way of the library.
    EXPECT_FALSE(ResampleRgbaDirect(source.data(), 4, 4, SampleKind::UInt16, 2, 2, reduced.data(), 0, 2));
    EXPECT_TRUE(ProxyResampleRGBA(source.data(), 4, 4, SampleKind::UInt16, 2, 2, reduced.data(), RunParallelFor));
    EXPECT_EQ(reduced[0], 40000);
    EXPECT_EQ(reduced.back(), 40000);
    EXPECT_FALSE(ProxyResampleRGBA(source.data(), 0, 4, SampleKind::UInt16, 2, 2, reduced.data(), nullptr));
}

TEST(FitRgba8BoxFilter, FitsTheLongerSideAndAveragesBoxes) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> wide(300 * 100 * 4, 9);
    // The height is 100 * 256 / 300 = 85.33, cut to 85.
    EXPECT_EQ(FitRgba8BoxFilter(wide, 300, 100, 256, width, height).size(), 256u * 85 * 4);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 85);

    // Red is (0 + 3 + 1) / 2 = 2 and blue is (20 + 21 + 1) / 2 = 21, so halves round up.
    const std::vector<uint8_t> two = {0, 10, 20, 255, 3, 10, 21, 255};
    const std::vector<uint8_t> one = FitRgba8BoxFilter(two, 2, 1, 1, width, height);
    EXPECT_EQ(one, (std::vector<uint8_t>{2, 10, 21, 255})) << "(sum + n / 2) / n";

    EXPECT_TRUE(FitRgba8BoxFilter({}, 300, 100, 256, width, height).empty());
    EXPECT_EQ(width, 256) << "the size is reported without pixels";
    // A zero side gives no picture and resets the reported width, which still holds 256 from the
    // call before.
    EXPECT_TRUE(FitRgba8BoxFilter(two, 0, 1, 256, width, height).empty());
    EXPECT_EQ(width, 0);
}

TEST(LoadFittedRgba8, LoadsSmallPicturesAndRefusesLargeOnes) {
    testsupport::TempDir dir;
    picture_test::WritePicture(dir / "plate.jpg",
                               picture_test::PatternPart(400, 300, {"R", "G", "B"}, OIIO::TypeDesc::UINT8));
    // A size of 0 falls back to a longer side of 256, so 400 x 300 becomes 256 x 192.
    FittedPicture preview = LoadFittedRgba8((dir / "plate.jpg").string(), false, 0);
    EXPECT_TRUE(preview.loaded);
    EXPECT_EQ(preview.width, 256);
    EXPECT_EQ(preview.height, 192);
    EXPECT_EQ(preview.pixels.size(), 256u * 192 * 4);

    FittedPicture full = LoadFittedRgba8((dir / "plate.jpg").string(), true, 100);
    EXPECT_EQ(full.width, 100);
    EXPECT_EQ(full.height, 75);
    EXPECT_TRUE(full.full);

    // One pixel past the limit, and asked for at full size, so that flag does not lift the limit.
    picture_test::WritePicture(dir / "long.png",
                               picture_test::PatternPart(4097, 1, {"R", "G", "B"}, OIIO::TypeDesc::UINT8));
    EXPECT_FALSE(LoadFittedRgba8((dir / "long.png").string(), true, 0).loaded) << "a side above 4096";

    // The link is refused although its target loaded above.
    std::filesystem::create_symlink(dir / "plate.jpg", dir / "link.jpg");
    EXPECT_FALSE(LoadFittedRgba8((dir / "link.jpg").string(), false, 0).loaded);
    picture_test::WriteBytes(dir / "empty.png", "");
    EXPECT_FALSE(LoadFittedRgba8((dir / "empty.png").string(), false, 0).loaded);
    picture_test::WriteBytes(dir / "noise.png", std::string(5000, 'x'));
    EXPECT_FALSE(LoadFittedRgba8((dir / "noise.png").string(), false, 0).loaded);
    EXPECT_FALSE(LoadFittedRgba8(dir.Path().string(), false, 0).loaded);
}

}  // namespace
