/*
 * Writes pictures in several formats and decodes them again, comparing single pixels with the
 * pattern they were written from. The shared files are made once for the suite and only read
 * afterwards; tests that need special or damaged files write them into a temporary directory of
 * their own. Depending on format and requested bit depth a decode goes through the built-in
 * decoder or the image library, so many tests repeat a read at several depths, and with and
 * without a parallel function. Failures are judged by the error text that the decode result
 * carries among its attributes.
 */
#include "media/readers/picture_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <OpenEXR/openexr.h>
#include <OpenImageIO/deepdata.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <thread>

#include "foundation/concurrency.h"
#include "media/readers/picture_reader_dimensions.h"
#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"

namespace {

using picture_test::FloatAt;
using picture_test::HalfAt;
using picture_test::PatternPart;
using picture_test::PatternValue;
using picture_test::WriteBytes;
using picture_test::WritePicture;

const std::vector<std::string> kRgba = {"R", "G", "B", "A"};
const std::vector<std::string> kRgb = {"R", "G", "B"};

// The defaults ask for the first layer at full size, with alpha, on the calling thread. A layer of
// -1 is something else: it takes the first channels by position instead of a named layer.
DecodeResult Decode(const std::filesystem::path& path, std::vector<uint8_t>& pixels, int32_t bitDepth,
                    int32_t layer = 0, float scale = 1.0f, bool alpha = true, ParallelFor parallelFor = nullptr) {
    return DecodeImage(path.string(), pixels, layer, scale, bitDepth, alpha, false, parallelFor);
}

// Gives an empty string when no error is recorded, so it can be streamed into any assertion
// message and a failure without text can be detected.
std::string ErrorOf(const DecodeResult& result) {
    const auto found = result.attributes.find(kDecodeErrorKey);
    return found == result.attributes.end() ? std::string() : found->second;
}

// The test pictures of this program, written once per process.
class PictureFiles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Tests share these files, also across threads,
    // so a test must not change them; damaged variants are made from copies.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir();
        // Opaque: readers that premultiply by alpha leave the colours as written.
        auto png = PatternPart(37, 21, kRgba, OIIO::TypeDesc::UINT8);
        picture_test::SetChannel(png, 3, 1.0f);
        WritePicture(Path("plate.png"), png);
        // An alpha of one half reveals whether a decoder multiplies colours by alpha, which an
        // opaque picture would hide.
        auto half_alpha = PatternPart(5, 3, kRgba, OIIO::TypeDesc::UINT8);
        picture_test::SetChannel(half_alpha, 3, 0.5f);
        WritePicture(Path("half_alpha.png"), half_alpha);
        WritePicture(Path("plate.jpg"), PatternPart(64, 48, kRgb, OIIO::TypeDesc::UINT8));
        auto tiff = PatternPart(33, 17, kRgba, OIIO::TypeDesc::UINT16);
        picture_test::SetChannel(tiff, 3, 1.0f);
        WritePicture(Path("plate16.tif"), tiff);
        auto dpx = PatternPart(40, 30, kRgb, OIIO::TypeDesc::UINT16);
        // The samples are handed over as 16-bit values but stored with 10 bits, so reading them
        // back is exact only to about 1 / 1023.
        dpx.spec.attribute("oiio:BitsPerSample", 10);
        WritePicture(Path("plate10.dpx"), dpx);

        auto left = PatternPart(16, 8, kRgba, OIIO::TypeDesc::HALF);
        left.spec.attribute("name", "left");
        auto right =
            PatternPart(16, 8, {"R", "G", "B", "A", "diffuse.R", "diffuse.G", "diffuse.B", "Z"}, OIIO::TypeDesc::FLOAT);
        right.spec.attribute("name", "right");
        // OpenEXR wants the parts of one file to agree on the pixel aspect ratio, so both parts
        // get the same value.
        right.spec.attribute("PixelAspectRatio", 2.0f);
        left.spec.attribute("PixelAspectRatio", 2.0f);
        WritePicture(Path("parts.exr"), std::vector<picture_test::PicturePart>{left, right});
        WritePicture(Path("tall.exr"), PatternPart(48, 300, kRgba, OIIO::TypeDesc::HALF));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path Path(const std::string& name) { return *dir_ / name; }

    // Valid only between the suite's set-up and tear-down; Path dereferences it without a check.
    static testsupport::TempDir* dir_;
};

testsupport::TempDir* PictureFiles::dir_ = nullptr;

TEST_F(PictureFiles, EightBitPngGoesThroughTheBuiltInDecoder) {
    std::vector<uint8_t> pixels;
    const DecodeResult result = Decode(Path("plate.png"), pixels, 8);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(result.width, 37);
    EXPECT_EQ(result.height, 21);
    EXPECT_EQ(result.gl_type, kGlUnsignedByte);
    // One byte for each of the four channels, 3108 in total.
    EXPECT_EQ(result.byte_size, 37 * 21 * 4);
    EXPECT_TRUE(result.has_alpha);
    EXPECT_FALSE(result.precise_source);
    EXPECT_TRUE(result.attributes.empty()) << "the built-in decoder reads no attributes";
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(pixels[(5 * 37 + 9) * 4 + c], std::lround(PatternValue(9, 5, c) * 255)) << c;
    }

    // Alpha as stored, colours not multiplied by it; without alpha every pixel is opaque.
    ASSERT_TRUE(Decode(Path("half_alpha.png"), pixels, 8).ok);
    // 0.5 * 255 = 127.5 was stored as 128 when the file was written.
    EXPECT_EQ(pixels[(2 * 5 + 4) * 4 + 3], 128);
    EXPECT_EQ(pixels[(2 * 5 + 4) * 4 + 1], std::lround(PatternValue(4, 2, 1) * 255));
    const DecodeResult opaque = Decode(Path("half_alpha.png"), pixels, 8, 0, 1.0f, false);
    ASSERT_TRUE(opaque.ok);
    EXPECT_TRUE(opaque.has_alpha) << "the file's own alpha is still reported";
    for (size_t i = 3; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 255);

    // Reduced sizes are cut, not rounded: 18.5 becomes 18 and 10.5 becomes 10.
    const DecodeResult reduced = Decode(Path("plate.png"), pixels, 8, 0, 0.5f);
    ASSERT_TRUE(reduced.ok);
    EXPECT_EQ(reduced.width, 18);
    EXPECT_EQ(reduced.height, 10);
    EXPECT_EQ(pixels.size(), 18u * 10 * 4);
    // Output pixel (4, 3) is a plain copy of source pixel (8, 6); a blend of neighbours would miss
    // the exact value.
    EXPECT_EQ(pixels[(3 * 18 + 4) * 4], std::lround(PatternValue(8, 6, 0) * 255)) << "nearest source pixel";
}

TEST_F(PictureFiles, PngAtSixteenBitsGoesThroughTheImageLibrary) {
    std::vector<uint8_t> pixels;
    // Only the requested depth differs from the test before, and it alone moves the same file to
    // the other decoder.
    const DecodeResult result = Decode(Path("plate.png"), pixels, 16);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(result.gl_type, kGlHalfFloat);
    // A half takes two bytes per channel.
    EXPECT_EQ(result.byte_size, 37 * 21 * 4 * 2);
    EXPECT_FALSE(result.attributes.empty()) << "attributes come from the library's reader";
    EXPECT_NEAR(HalfAt(pixels, 37, 9, 5, 1), PatternValue(9, 5, 1), 1e-3);
}

TEST_F(PictureFiles, JpegReadsAlikeThroughBothDecoders) {
    std::vector<uint8_t> bytes, floats;
    const DecodeResult builtin = Decode(Path("plate.jpg"), bytes, 8);
    const DecodeResult library = Decode(Path("plate.jpg"), floats, 32);
    ASSERT_TRUE(builtin.ok);
    ASSERT_TRUE(library.ok) << ErrorOf(library);
    EXPECT_FALSE(builtin.has_alpha);
    EXPECT_FALSE(library.has_alpha);
    EXPECT_EQ(library.gl_type, kGlFloat);
    for (int32_t y = 0; y < 48; y += 7) {
        for (int32_t x = 0; x < 64; x += 5) {
            for (int32_t c = 0; c < 3; ++c) {
                // Two JPEG decoders may round differently, so a distance of three 8-bit steps is
                // accepted.
                EXPECT_NEAR(bytes[(y * 64 + x) * 4 + c] / 255.0f, FloatAt(floats, 64, x, y, c), 3.0f / 255);
            }
            // The file has no alpha, so both roads must fill in an opaque one, 255 in bytes and
            // 1.0 in floats.
            EXPECT_EQ(bytes[(y * 64 + x) * 4 + 3], 255);
            EXPECT_EQ(FloatAt(floats, 64, x, y, 3), 1.0f);
        }
    }
}

TEST_F(PictureFiles, SixteenBitTiffKeepsItsPrecision) {
    std::vector<uint8_t> pixels;
    const DecodeResult result = Decode(Path("plate16.tif"), pixels, 32);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_TRUE(result.precise_source);
    EXPECT_TRUE(result.has_alpha);
    // Float output is held to 1e-6, while the half output below gets 1e-3 because a half carries
    // only 11 significant bits.
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(FloatAt(pixels, 33, 20, 11, c), PatternValue(20, 11, c), 1e-6);

    const DecodeResult opaque = Decode(Path("plate16.tif"), pixels, 16, 0, 1.0f, false);
    ASSERT_TRUE(opaque.ok);
    EXPECT_EQ(HalfAt(pixels, 33, 20, 11, 3), 1.0f);
    EXPECT_NEAR(HalfAt(pixels, 33, 20, 11, 0), PatternValue(20, 11, 0), 1e-3);
}

TEST_F(PictureFiles, TenBitDpxReadsThroughBandsAndWhole) {
    std::vector<uint8_t> serial, banded;
    const DecodeResult result = Decode(Path("plate10.dpx"), serial, 32);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_TRUE(result.precise_source);
    EXPECT_FALSE(result.has_alpha);
    EXPECT_EQ(result.width, 40);
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(FloatAt(serial, 40, 13, 7, c), PatternValue(13, 7, c), 1.0 / 1023);
    EXPECT_EQ(FloatAt(serial, 40, 13, 7, 3), 1.0f);
    // The same read split over a parallel function must match the serial one byte for byte,
    // filled-in alpha included.
    ASSERT_TRUE(Decode(Path("plate10.dpx"), banded, 32, 0, 1.0f, true, RunParallelFor).ok);
    EXPECT_EQ(serial, banded);
}

TEST_F(PictureFiles, ExrPartsAndLayersMapToRgba) {
    std::vector<uint8_t> pixels;
    // With -1 the picture comes from the first part, yet the names of all layers are still listed.
    // Their positions, 0 to 3, are the layer numbers used in the rest of this test.
    const DecodeResult result = Decode(Path("parts.exr"), pixels, 32, -1);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(result.layers, (std::vector<std::string>{"left", "right", "right.diffuse", "right.Z"}));
    // Float attributes are turned into text with six decimals.
    EXPECT_EQ(result.attributes.at("PixelAspectRatio"), "2.000000");
    EXPECT_EQ(result.attributes.at("name"), "left") << "attributes of the first part";
    EXPECT_TRUE(result.precise_source);
    // The first part is stored as half, hence the tolerance. The second is stored as float and is
    // compared exactly further down.
    for (int32_t c = 0; c < 4; ++c) EXPECT_NEAR(FloatAt(pixels, 16, 5, 3, c), PatternValue(5, 3, c), 1e-3) << c;

    // The indices name the file's channels in the order the library lists them.
    std::unique_ptr<OIIO::ImageInput> probe = OIIO::ImageInput::open(Path("parts.exr").string());
    ASSERT_TRUE(probe->seek_subimage(1, 0));
    const std::vector<std::string> names = probe->spec().channelnames;
    // The pattern value of a channel depends on its position when written. The library may list
    // the channels in another order, so a name is looked up in the written order and not in the
    // order read back.
    const auto written_index = [](const std::string& name) {
        const std::vector<std::string> order = {"R", "G", "B", "A", "diffuse.R", "diffuse.G", "diffuse.B", "Z"};
        return static_cast<int32_t>(std::find(order.begin(), order.end(), name) - order.begin());
    };
    const auto channel_value = [&](const std::string& name, int32_t x, int32_t y) {
        return PatternValue(x, y, written_index(name));
    };
    ASSERT_NE(std::find(names.begin(), names.end(), "diffuse.G"), names.end());

    ASSERT_TRUE(Decode(Path("parts.exr"), pixels, 32, 2).ok);  // right.diffuse
    EXPECT_EQ(FloatAt(pixels, 16, 7, 2, 0), channel_value("diffuse.R", 7, 2));
    EXPECT_EQ(FloatAt(pixels, 16, 7, 2, 1), channel_value("diffuse.G", 7, 2));
    EXPECT_EQ(FloatAt(pixels, 16, 7, 2, 2), channel_value("diffuse.B", 7, 2));
    EXPECT_EQ(FloatAt(pixels, 16, 7, 2, 3), 1.0f) << "a layer without alpha is opaque";

    ASSERT_TRUE(Decode(Path("parts.exr"), pixels, 32, 3).ok);  // right.Z, a grey picture
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(FloatAt(pixels, 16, 4, 6, c), channel_value("Z", 4, 6));
    EXPECT_EQ(FloatAt(pixels, 16, 4, 6, 3), 1.0f);

    // This layer has an alpha of its own, which must come through unchanged; the read after it
    // turns alpha off and expects 1.0 in its place.
    ASSERT_TRUE(Decode(Path("parts.exr"), pixels, 32, 1).ok);  // right: subimage 1
    EXPECT_EQ(FloatAt(pixels, 16, 4, 6, 3), channel_value("A", 4, 6));
    ASSERT_TRUE(Decode(Path("parts.exr"), pixels, 32, 1, 1.0f, false).ok);
    EXPECT_EQ(FloatAt(pixels, 16, 4, 6, 3), 1.0f);
}

TEST_F(PictureFiles, SingleChannelAndTwoChannelPictures) {
    testsupport::TempDir dir;
    WritePicture(dir / "luma.exr", PatternPart(8, 4, {"Y"}, OIIO::TypeDesc::HALF));
    WritePicture(dir / "pair.exr", PatternPart(8, 4, {"U", "V"}, OIIO::TypeDesc::FLOAT));
    std::vector<uint8_t> pixels;

    // Chosen as layer 0, the single Y channel is a grey layer and repeats in red, green and blue.
    DecodeResult result = Decode(dir / "luma.exr", pixels, 32, 0);
    ASSERT_TRUE(result.ok);
    // A lone layer leaves nothing to choose from, so no names are offered.
    EXPECT_TRUE(result.layers.empty());
    const float y = FloatAt(pixels, 8, 3, 2, 0);
    EXPECT_NEAR(y, PatternValue(3, 2, 0), 1e-3);
    EXPECT_EQ(FloatAt(pixels, 8, 3, 2, 1), y);
    EXPECT_EQ(FloatAt(pixels, 8, 3, 2, 2), y);
    EXPECT_EQ(FloatAt(pixels, 8, 3, 2, 3), 1.0f);

    ASSERT_TRUE(Decode(dir / "luma.exr", pixels, 32, -1).ok);
    EXPECT_EQ(FloatAt(pixels, 8, 3, 2, 0), y);
    EXPECT_EQ(FloatAt(pixels, 8, 3, 2, 1), 0.0f) << "the default channels put Y in red only";
    EXPECT_EQ(FloatAt(pixels, 8, 3, 2, 3), 1.0f);

    // Taken by position, U goes to red and V to green. The missing blue is 0 and the missing alpha
    // is 255.
    result = Decode(dir / "pair.exr", pixels, 8, -1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(pixels[(2 * 8 + 3) * 4 + 0], std::lround(PatternValue(3, 2, 0) * 255));
    EXPECT_EQ(pixels[(2 * 8 + 3) * 4 + 1], std::lround(PatternValue(3, 2, 1) * 255));
    EXPECT_EQ(pixels[(2 * 8 + 3) * 4 + 2], 0);
    EXPECT_EQ(pixels[(2 * 8 + 3) * 4 + 3], 255);
}

TEST_F(PictureFiles, DataWindowIsPlacedInTheDisplayWindow) {
    testsupport::TempDir dir;
    // A 4 x 3 data window whose corner sits at (2, 1) of an 8 x 6 display window. Data pixel (0,
    // 0) must therefore appear at (2, 1), and the last one, (3, 2), at (5, 3).
    auto inner = PatternPart(4, 3, kRgba, OIIO::TypeDesc::FLOAT);
    inner.spec.x = 2;
    inner.spec.y = 1;
    inner.spec.full_x = 0;
    inner.spec.full_y = 0;
    inner.spec.full_width = 8;
    inner.spec.full_height = 6;
    WritePicture(dir / "inner.exr", inner);
    // The buffer already has the exact size of the result, so resizing it would not clear the old
    // bytes.
    std::vector<uint8_t> pixels(8 * 6 * 4 * 4, 0xAB);  // stale content must not survive
    DecodeResult result = Decode(dir / "inner.exr", pixels, 32);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(result.width, 8);
    EXPECT_EQ(result.height, 6);
    EXPECT_EQ(FloatAt(pixels, 8, 0, 0, 0), 0.0f);
    // Outside the data window even alpha is 0, unlike a missing alpha channel inside it, which
    // becomes 1.
    EXPECT_EQ(FloatAt(pixels, 8, 7, 5, 3), 0.0f);
    EXPECT_EQ(FloatAt(pixels, 8, 2, 1, 0), PatternValue(0, 0, 0));
    EXPECT_EQ(FloatAt(pixels, 8, 5, 3, 2), PatternValue(3, 2, 2));

    // The data covers columns -2 to 3 and the display only 0 to 2, so display column 0 shows data
    // column 2.
    auto overhang = PatternPart(6, 4, kRgba, OIIO::TypeDesc::FLOAT);
    overhang.spec.x = -2;
    overhang.spec.y = 0;
    overhang.spec.full_x = 0;
    overhang.spec.full_y = 0;
    overhang.spec.full_width = 3;
    overhang.spec.full_height = 4;
    WritePicture(dir / "overhang.exr", overhang);
    // The size follows the display window: 3 * 0.5 = 1.5 is cut to 1, and 4 * 0.5 gives 2.
    result = Decode(dir / "overhang.exr", pixels, 32, 0, 0.5f);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(result.width, 1);
    EXPECT_EQ(result.height, 2);
    result = Decode(dir / "overhang.exr", pixels, 32);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.width, 3);
    EXPECT_EQ(FloatAt(pixels, 3, 0, 1, 0), PatternValue(2, 1, 0)) << "the part left of the display is dropped";

    // The two origins lie 2000000000 apart, close to the 32-bit limit of 2147483647, so the
    // placement arithmetic has little room before it would overflow.
    auto far = PatternPart(4, 4, kRgba, OIIO::TypeDesc::FLOAT);
    far.spec.x = 1000000000;
    far.spec.full_x = -1000000000;
    far.spec.full_width = 5;
    far.spec.full_height = 4;
    WritePicture(dir / "far.exr", far);
    result = Decode(dir / "far.exr", pixels, 32);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(pixels, std::vector<uint8_t>(5 * 4 * 4 * 4, 0)) << "windows that never meet leave a black picture";

    // The data is only 4 x 4 pixels; it is the display width of 70000 that must be refused.
    auto huge = PatternPart(4, 4, kRgba, OIIO::TypeDesc::HALF);
    huge.spec.full_width = 70000;
    huge.spec.full_height = 10;
    WritePicture(dir / "huge.exr", huge);
    result = Decode(dir / "huge.exr", pixels, 16);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(ErrorOf(result), "Invalid or implausible image dimensions");
}

TEST_F(PictureFiles, ProxyScaleSizes) {
    struct Case {
        float scale;
        int32_t width, height;
    };
    // Scales of 0 and below, and of 1 and above, leave the full size. In between sizes are cut, so
    // 300 * 0.125 = 37.5 gives 37, but no side drops below 1: 48 * 0.001 still gives one pixel.
    const Case cases[] = {{1.0f, 48, 300}, {0.0f, 48, 300}, {-0.5f, 48, 300}, {1.5f, 48, 300},
                          {0.5f, 24, 150}, {0.25f, 12, 75}, {0.125f, 6, 37},  {0.001f, 1, 1}};
    // One buffer serves all cases, growing and shrinking between them, so the size check also
    // catches leftovers from a larger picture.
    std::vector<uint8_t> pixels;
    for (const Case& c : cases) {
        for (int32_t bits : {8, 16, 32}) {
            const DecodeResult result = Decode(Path("tall.exr"), pixels, bits, 0, c.scale);
            ASSERT_TRUE(result.ok) << ErrorOf(result);
            EXPECT_EQ(result.width, c.width) << c.scale;
            EXPECT_EQ(result.height, c.height) << c.scale;
            const int64_t bytes = int64_t{c.width} * c.height * 4 * (bits == 32 ? 4 : bits == 16 ? 2 : 1);
            EXPECT_EQ(result.byte_size, bytes);
            EXPECT_EQ(static_cast<int64_t>(pixels.size()), bytes);
        }
    }
    testsupport::TempDir dir;
    WritePicture(dir / "thin.exr", PatternPart(1, 9, kRgba, OIIO::TypeDesc::HALF));
    // The width of 0.5 is held at 1 while the height of 4.5 is cut to 4.
    const DecodeResult thin = Decode(dir / "thin.exr", pixels, 16, 0, 0.5f);
    EXPECT_EQ(thin.width, 1);
    EXPECT_EQ(thin.height, 4);
}

TEST_F(PictureFiles, ParallelStepsGiveTheSamePicture) {
    // Full and half size are both compared, since the half-size read has a reduction step on top
    // of the reading.
    for (float scale : {1.0f, 0.5f}) {
        std::vector<uint8_t> serial, parallel;
        ASSERT_TRUE(Decode(Path("tall.exr"), serial, 16, 0, scale).ok);
        ASSERT_TRUE(Decode(Path("tall.exr"), parallel, 16, 0, scale, true, RunParallelFor).ok);
        EXPECT_EQ(serial, parallel) << scale;
    }
}

TEST_F(PictureFiles, ManyThreadsReadAtOnce) {
    std::vector<uint8_t> expected;
    ASSERT_TRUE(Decode(Path("tall.exr"), expected, 16, 0, 0.5f).ok);
    // The slots exist before the threads start and each thread writes only its own, so nothing
    // moves and no lock is needed.
    std::vector<std::vector<uint8_t>> results(6);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < results.size(); ++i) {
        readers.emplace_back([&results, i] {
            for (int round = 0; round < 3; ++round) {
                if (!Decode(Path("tall.exr"), results[i], 16, 0, 0.5f, true, RunParallelFor).ok) results[i].clear();
            }
        });
    }
    // The results may be compared only after the threads that fill them have ended.
    for (std::thread& reader : readers) reader.join();
    for (const std::vector<uint8_t>& result : results) EXPECT_EQ(result, expected);
}

TEST_F(PictureFiles, TiledAndDeepOpenExrRead) {
    testsupport::TempDir dir;
    // The size is no multiple of the tile size: the third tile column is 8 pixels wide and the
    // tenth tile row 6 high. The pixel checked below, at x = 33, lies in that narrow column.
    auto tiled = PatternPart(40, 150, kRgba, OIIO::TypeDesc::HALF);
    tiled.spec.tile_width = 16;
    tiled.spec.tile_height = 16;
    WritePicture(dir / "tiled.exr", tiled);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Decode(dir / "tiled.exr", pixels, 32, 0, 1.0f, true, RunParallelFor).ok);
    EXPECT_NEAR(FloatAt(pixels, 40, 33, 140, 2), PatternValue(33, 140, 2), 1e-3);

    OIIO::ImageSpec spec(3, 2, 5, OIIO::TypeDesc::FLOAT);
    spec.channelnames = {"R", "G", "B", "A", "Z"};
    // Assigning the names does not set the alpha and depth indexes, so they are given separately.
    spec.alpha_channel = 3;
    spec.z_channel = 4;
    spec.deep = true;
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create((dir / "deep.exr").string());
    ASSERT_TRUE(out->open((dir / "deep.exr").string(), spec));
    OIIO::DeepData deep;
    deep.init(spec);
    // The sample counts come first, since they decide where the values set below are stored.
    for (int p = 0; p < 6; ++p) deep.set_samples(p, 1);
    // With one opaque sample per pixel, flattening has nothing to blend, and the colours come out
    // as written: 0.25, 0.5 and 0.75.
    for (int p = 0; p < 6; ++p)
        for (int c = 0; c < 5; ++c) deep.set_deep_value(p, c, 0, c == 3 ? 1.0f : 0.25f * (c + 1));
    ASSERT_TRUE(out->write_deep_image(deep));
    ASSERT_TRUE(out->close());

    const DecodeResult result = Decode(dir / "deep.exr", pixels, 32);
    ASSERT_TRUE(result.ok) << ErrorOf(result);
    EXPECT_EQ(result.width, 3);
    EXPECT_EQ(FloatAt(pixels, 3, 2, 1, 0), 0.25f);
    EXPECT_EQ(FloatAt(pixels, 3, 2, 1, 2), 0.75f);
    EXPECT_EQ(FloatAt(pixels, 3, 2, 1, 3), 1.0f);
}

// A damaged file may end in one of two ways: a complete buffer of the reported size, or a failure
// with a text. A failure without text, or a success with a short buffer, breaks the test.
TEST_F(PictureFiles, DamagedFilesFailWithTheReadersText) {
    testsupport::TempDir dir;
    const std::vector<std::string> names = {"plate.png", "plate.jpg", "plate16.tif", "plate10.dpx", "tall.exr"};
    for (const std::string& name : names) {
        const std::string whole = picture_test::ReadBytes(Path(name));
        // The copies keep the extension of the picture they were cut from.
        const std::string extension = std::filesystem::path(name).extension().string();
        WriteBytes(dir / ("empty" + extension), "");
        WriteBytes(dir / ("garbage" + extension), std::string(3000, '\x5a'));
        WriteBytes(dir / ("truncated" + extension), whole.substr(0, whole.size() / 2));
        WriteBytes(dir / ("header" + extension), whole.substr(0, 40));
        for (const char* kind : {"empty", "garbage", "truncated", "header"}) {
            // Eight bits and 32 bits can lead to different decoders, so both meet the same damage.
            for (int32_t bits : {8, 32}) {
                std::vector<uint8_t> pixels;
                const std::filesystem::path path = dir / (std::string(kind) + extension);
                const DecodeResult result = Decode(path, pixels, bits, 0, 0.5f, true, RunParallelFor);
                if (result.ok) {
                    // Some readers fill a cut-off picture's missing rows; it must still be whole.
                    EXPECT_EQ(static_cast<int64_t>(pixels.size()), result.byte_size) << path;
                    continue;
                }
                EXPECT_FALSE(ErrorOf(result).empty()) << path << " at " << bits;
            }
        }
    }
}

// Where each tile's stored bytes begin in a tiled OpenEXR file, by part.
std::vector<std::vector<uint64_t>> ExrTileDataOffsets(const std::filesystem::path& path) {
    // The inner lists run row by row from the left, so the tile in column x and row y of a
    // three-column part has index y * 3 + x. An unreadable chunk is skipped, and a file that
    // cannot be opened gives an empty list, so callers check the counts before they rely on an
    // index.
    std::vector<std::vector<uint64_t>> offsets;
    exr_context_t context = nullptr;
    if (exr_start_read(&context, path.string().c_str(), nullptr) != EXR_ERR_SUCCESS) return offsets;
    int parts = 0;
    exr_get_count(context, &parts);
    for (int part = 0; part < parts; ++part) {
        offsets.emplace_back();
        int32_t width = 0, height = 0, tile_width = 0, tile_height = 0;
        exr_get_level_sizes(context, part, 0, 0, &width, &height);
        exr_get_tile_sizes(context, part, 0, 0, &tile_width, &tile_height);
        // Comparing the start of a tile with the height also counts a cut-off last row: a height
        // of 80 with tiles of 32 gives starts at 0, 32 and 64.
        for (int32_t y = 0; y * tile_height < height; ++y) {
            for (int32_t x = 0; x * tile_width < width; ++x) {
                exr_chunk_info_t chunk{};
                if (exr_read_tile_chunk_info(context, part, x, y, 0, 0, &chunk) == EXR_ERR_SUCCESS)
                    offsets.back().push_back(chunk.data_offset);
            }
        }
    }
    exr_finish(&context);
    return offsets;
}

// The stored size of a tile is the 4 bytes just before its data.
void SetStoredSize(std::string& bytes, uint64_t dataOffset, uint32_t size) {
    // The offset must be at least 4. The bytes are copied in the machine's order, which matches
    // the file's little-endian numbers on little-endian machines.
    std::memcpy(&bytes[dataOffset - 4], &size, 4);
}

TEST_F(PictureFiles, DamagedTilesOfATwoPartExrAreAnError) {
    testsupport::TempDir dir;
    std::vector<picture_test::PicturePart> parts;
    for (const char* name : {"left", "right"}) {
        auto part = PatternPart(96, 80, kRgba, OIIO::TypeDesc::HALF);
        part.spec.tile_width = 32;
        part.spec.tile_height = 32;
        part.spec.attribute("compression", "zip");
        part.spec.attribute("name", name);
        parts.push_back(part);
    }
    WritePicture(dir / "whole.exr", parts);
    const std::string whole = picture_test::ReadBytes(dir / "whole.exr");
    const auto offsets = ExrTileDataOffsets(dir / "whole.exr");
    ASSERT_EQ(offsets.size(), 2u);
    // 96 x 80 pixels in tiles of 32 make 3 x 3 tiles. The damages below index into these lists, so
    // a wrong count has to stop the test here.
    ASSERT_EQ(offsets[0].size(), 9u);

    struct Damage {
        const char* name;
        int32_t damaged_part;  // the other part still reads
        std::function<void(std::string&)> apply;
    };
    // Tile 4 is the middle one and tile 2 the top right one. The cut ends the file where the pixel
    // data of the second part's first tile begins.
    const std::vector<Damage> damages = {
        {"every tile stored empty", -1,
         [&](std::string& bytes) {
             for (const auto& part : offsets)
                 for (uint64_t offset : part) SetStoredSize(bytes, offset, 0);
         }},
        {"one tile of the second part stored empty", 1,
         [&](std::string& bytes) { SetStoredSize(bytes, offsets[1][4], 0); }},
        {"a tile's bytes garbled", 0,
         [&](std::string& bytes) { std::fill_n(bytes.begin() + offsets[0][2], 40, '\x5a'); }},
        {"cut after the first part", 1, [&](std::string& bytes) { bytes.resize(offsets[1][0]); }},
        {"a tile's place in the table lost", 0,
         [&](std::string& bytes) {
             // The chunk header names another tile than the table says.
             const int32_t elsewhere = 7;
             // In a file of several parts a chunk header holds the part number, tile column, tile
             // row, two level numbers and the stored size, 4 bytes each. The column thus starts 20
             // bytes before the data, and 7 is a column that a part with three columns does not
             // have.
             std::memcpy(&bytes[offsets[0][3] - 20], &elsewhere, 4);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each damage starts from the whole file, so they never add up.
        std::string bytes = whole;
        damage.apply(bytes);
        const std::filesystem::path path = dir / "damaged.exr";
        WriteBytes(path, bytes);
        // Layer numbers equal part numbers here, because each part holds a single RGBA layer.
        for (int32_t layer : {0, 1}) {
            for (int32_t bits : {8, 16}) {
                std::vector<uint8_t> pixels;
                const DecodeResult result = Decode(path, pixels, bits, layer, 1.0f, true, RunParallelFor);
                if (damage.damaged_part == -1 || damage.damaged_part == layer) {
                    EXPECT_FALSE(result.ok) << "layer " << layer << " at " << bits;
                    EXPECT_FALSE(ErrorOf(result).empty());
                } else {
                    // Damage in one part must not stop the other from being read.
                    ASSERT_TRUE(result.ok) << ErrorOf(result);
                    if (bits == 16) {
                        EXPECT_NEAR(HalfAt(pixels, 96, 70, 60, 1), PatternValue(70, 60, 1), 1e-3);
                    }
                }
            }
        }
    }
    // The undamaged file still reads, which ties the failures above to the damage.
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(Decode(dir / "whole.exr", pixels, 16, 1).ok);
}

TEST_F(PictureFiles, OnlyRegularFilesAreOpened) {
    testsupport::TempDir dir;
    const std::string fifo = (dir / "pipe.exr").string();
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a reader
    // that opened it before checking its type could hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The folder has a picture's extension, so its name alone does not give it away.
    std::filesystem::create_directory(dir / "folder.png");
    std::vector<uint8_t> pixels;
    for (const std::string& path : {fifo, (dir / "folder.png").string()}) {
        for (int32_t bits : {8, 16}) {
            const DecodeResult result = DecodeImage(path, pixels, 0, 1.0f, bits, true, false, nullptr);
            EXPECT_FALSE(result.ok);
            EXPECT_NE(ErrorOf(result).find("only regular files are read"), std::string::npos) << ErrorOf(result);
        }
    }
    const DecodeResult missing = Decode(dir / "missing.exr", pixels, 16);
    EXPECT_NE(ErrorOf(missing).find("does not exist"), std::string::npos);
    const DecodeResult address =
        DecodeImage("https://example.com/plate.exr", pixels, 0, 1.0f, 16, true, false, nullptr);
    EXPECT_FALSE(address.ok);
    EXPECT_FALSE(ErrorOf(address).empty());

    // The starting value of -1 shows that a failed query leaves the width alone.
    int32_t width = -1, height = -1;
    EXPECT_FALSE(PictureDimensions(fifo, width, height));
    EXPECT_FALSE(PictureDimensions((dir / "missing.exr").string(), width, height));
    EXPECT_EQ(width, -1);
}

TEST_F(PictureFiles, OwnFormatPicturesTakeTheirOwnRoad) {
    testsupport::TempDir dir;
    const std::string png = picture_test::ReadBytes(Path("plate.png"));
    // The extension is recognised in upper, mixed and lower case.
    for (const char* name : {"frame.KVBX", "frame.Kvbx", "frame.kvbx"}) {
        WriteBytes(dir / name, png);  // even a readable picture inside is not guessed at
        std::vector<uint8_t> pixels;
        const DecodeResult result = Decode(dir / name, pixels, 8);
        EXPECT_FALSE(result.ok) << name;
        // The text complains about the magic number at the start of the file: the PNG bytes were
        // checked by this format's reader and not passed on to another decoder.
        EXPECT_EQ(ErrorOf(result), "Nombre magique invalide (attendu 'KVBX')");
        int32_t width = -1, height = -1;
        EXPECT_FALSE(PictureDimensions((dir / name).string(), width, height));
    }
}

TEST_F(PictureFiles, PictureDimensionsReadOnlyTheHeader) {
    int32_t width = 0, height = 0;
    ASSERT_TRUE(PictureDimensions(Path("plate10.dpx").string(), width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    // The variables still hold the previous size, so each query has to overwrite them for its
    // checks to pass.
    ASSERT_TRUE(PictureDimensions(Path("plate.jpg").string(), width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    ASSERT_TRUE(PictureDimensions(Path("parts.exr").string(), width, height));
    EXPECT_EQ(width, 16);
}

TEST(ReduceDecodedPicture, ReducesPlainPicturesOnly) {
    DecodeResult result;
    result.ok = true;
    result.width = 4;
    result.height = 2;
    result.gl_type = kGlUnsignedByte;
    std::vector<uint8_t> pixels(4 * 2 * 4, 200);
    // Both sides are halved, 4 x 2 to 2 x 1, and the recorded byte size follows at 2 * 1 * 4 = 8.
    ReduceDecodedPicture(result, pixels, 0.5f);
    EXPECT_EQ(result.width, 2);
    EXPECT_EQ(result.height, 1);
    EXPECT_EQ(result.byte_size, 8);
    EXPECT_EQ(pixels, std::vector<uint8_t>(8, 200));

    ReduceDecodedPicture(result, pixels, 1.0f);
    EXPECT_EQ(result.width, 2);
    // As floats, 2 x 1 pixels need 32 bytes and the buffer holds 8, so the picture is left as it
    // is instead of being read past its end.
    result.gl_type = kGlFloat;  // the buffer is now too short for floats
    ReduceDecodedPicture(result, pixels, 0.5f);
    EXPECT_EQ(result.width, 2);
}

TEST(PictureReaderExtension, TakesTheTextAfterTheLastDot) {
    EXPECT_EQ(PictureReaderExtension("/a/b/frame.0001.EXR"), "exr");
    // The search looks at the text alone and does not stop at a slash, so a dot in a folder name
    // counts when the file name has none.
    EXPECT_EQ(PictureReaderExtension("/a/b.c/frame"), "c/frame");
    EXPECT_EQ(PictureReaderExtension("frame"), "");
}

}  // namespace
