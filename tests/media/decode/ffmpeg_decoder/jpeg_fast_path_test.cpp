/*
 * Tests JPEG header reading and row decoding on two kinds of input: pictures compressed on the
 * spot with libjpeg, and headers written byte by byte where a segment must be odd or broken. The
 * header tests pass bytes through ReadJpegHeader and most hand the result to
 * JpegHeaderSuitsFastPath, which also takes the expected size. The decoder tests give whole
 * pictures to DecodeInto and compare the rows with the picture's one colour, or check that a
 * refusal left them alone. The decoded and refused counts run on from test to test, so only
 * differences between two readings are compared.
 */
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "media/decode/ffmpeg_decoder/jpeg_header.h"
#include "media/decode/ffmpeg_decoder/jpeg_row_decoder.h"

namespace {

// The tests fill this by position, as in {64, 48, 3, true, true}, so a moved or inserted field
// would silently change what those recipes ask for.
struct JpegRecipe {
    int width = 64;
    int height = 48;
    int components = 3;  // 1 = grey
    bool progressive = false;
    bool fullChroma = true;  // 4:4:4; otherwise libjpeg's default 4:2:0
};

// A picture of one colour (0x3366CC, or grey 0x66) compressed with libjpeg.
std::vector<uint8_t> MakeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and replaces it with a larger block
    // when it fills, so buffer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = recipe.width;
    info.image_height = recipe.height;
    info.input_components = recipe.components;
    // Set before jpeg_set_defaults, which picks the stored colour space from it: YCbCr for RGB
    // input, one grey component for grey.
    info.in_color_space = recipe.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (recipe.progressive) jpeg_simple_progression(&info);
    // The defaults give luma 2x2 sampling against 1x1 for chroma; setting all three to 1x1 makes
    // 4:4:4. This has to come after jpeg_set_defaults, which fills comp_info, and before
    // jpeg_start_compress, which uses it. Grey has a single component, so the flag changes nothing
    // there.
    if (recipe.components == 3 && recipe.fullChroma) {
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<std::size_t>(recipe.width) * recipe.components);
    for (int x = 0; x < recipe.width; ++x) {
        if (recipe.components == 3) {
            row[x * 3] = 0x33;
            row[x * 3 + 1] = 0x66;
            row[x * 3 + 2] = 0xCC;
        } else {
            row[x] = 0x66;
        }
    }
    // libjpeg advances next_scanline with each line written. One row serves the whole picture
    // because every line is the same.
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress leaves the memory destination's block to the caller, so the bytes are
    // copied out and the block is released with free, to match libjpeg's malloc.
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

TEST(JpegHeader, ReadsAPlainBaselinePicture) {
    const std::vector<uint8_t> data = MakeJpeg({});
    const JpegHeaderInfo header = ReadJpegHeader(data.data(), data.size());
    EXPECT_TRUE(header.valid);
    EXPECT_EQ(header.frameMarker, 0xC0);
    EXPECT_EQ(header.width, 64);
    EXPECT_EQ(header.height, 48);
    EXPECT_EQ(header.components, 3);
    EXPECT_EQ(header.scanComponents, 3);
    EXPECT_TRUE(header.hasJfif);
    EXPECT_TRUE(JpegHeaderSuitsFastPath(header, 64, 48));
    // A picture that is fine in itself is still refused when its height, 48, is not the one asked
    // for, 50.
    EXPECT_FALSE(JpegHeaderSuitsFastPath(header, 64, 50));
}

// Each recipe departs from the accepted 64x48 baseline 4:4:4 picture in one respect only, so each
// refusal has a single cause.
TEST(JpegHeader, SubsampledProgressiveAndGreyPicturesDoNotSuit) {
    for (const JpegRecipe& recipe :
         {JpegRecipe{64, 48, 3, false, false}, JpegRecipe{64, 48, 3, true, true}, JpegRecipe{64, 48, 1, false, true}}) {
        const std::vector<uint8_t> data = MakeJpeg(recipe);
        EXPECT_FALSE(JpegHeaderSuitsFastPath(ReadJpegHeader(data.data(), data.size()), 64, 48))
            << "components " << recipe.components << " progressive " << recipe.progressive;
    }
}

TEST(JpegHeader, AnAdobeSegmentNeedsItsWholeLength) {
    // SOI, APP14 of the given length, SOF0 for 8x8 with three components, SOS.
    auto picture = [](uint8_t length) {
        std::vector<uint8_t> data = {0xFF, 0xD8, 0xFF, 0xEE, 0x00, length, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0};
        data.push_back(1);  // transform: YCbCr
        // A segment's length counts its own two bytes but not the marker, so this one ends at byte
        // 4 + length. Length 14 gives 18 bytes and keeps everything; 13 gives 17 and cuts off the
        // transform byte just added.
        data.resize(4 + length, 0);
        const std::vector<uint8_t> rest = {0xFF, 0xC0, 0x00, 0x11, 8, 0,    8,    0,    8,    3,    1,
                                           0x11, 0,    2,    0x11, 1, 3,    0x11, 1,    0xFF, 0xDA, 0x00,
                                           0x0C, 3,    1,    0,    2, 0x11, 3,    0x11, 0,    63,   0};
        data.insert(data.end(), rest.begin(), rest.end());
        return data;
    };
    const std::vector<uint8_t> full = picture(14);
    const JpegHeaderInfo adobe = ReadJpegHeader(full.data(), full.size());
    EXPECT_TRUE(adobe.hasAdobe);
    EXPECT_EQ(adobe.adobeTransform, 1);
    EXPECT_TRUE(adobe.valid);
    const std::vector<uint8_t> shortSegment = picture(13);
    const JpegHeaderInfo none = ReadJpegHeader(shortSegment.data(), shortSegment.size());
    // The short segment does not count as Adobe, yet the walk steps over it and still finds the
    // frame and scan headers.
    EXPECT_FALSE(none.hasAdobe);
    EXPECT_TRUE(none.valid);
    // Three bytes hold the start marker and half of the next one.
    EXPECT_FALSE(ReadJpegHeader(full.data(), 3).valid);
}

// SOI, the given segments, SOF0 for 8x8 with three components of the given
// ids and sampling, SOS.
std::vector<uint8_t> HeaderWith(const std::vector<uint8_t>& segments, const uint8_t ids[3] = nullptr,
                                uint8_t lumaSampling = 0x11) {
    const uint8_t plain[3] = {1, 2, 3};
    const uint8_t* id = ids ? ids : plain;
    std::vector<uint8_t> data = {0xFF, 0xD8};
    data.insert(data.end(), segments.begin(), segments.end());
    // Both lengths are worked out for three components: 8 + 3 * 3 = 17 (0x11) for the frame header
    // and 6 + 3 * 2 = 12 (0x0C) for the scan header. Another component count needs new lengths. No
    // picture data follows, so the result serves header reading, not decoding.
    const std::vector<uint8_t> rest = {0xFF,         0xC0, 0x00,  0x11, 8, 0,     8,    0,    8,    3,    id[0],
                                       lumaSampling, 0,    id[1], 0x11, 1, id[2], 0x11, 1,    0xFF, 0xDA, 0x00,
                                       0x0C,         3,    1,     0,    2, 0x11,  3,    0x11, 0,    63,   0};
    data.insert(data.end(), rest.begin(), rest.end());
    return data;
}

TEST(JpegHeader, ColourSegmentsAndSubsamplingDecideTheFastPath) {
    // The length of 7 covers itself and the five identifier bytes only. The case that pairs this
    // segment with R, G, B ids depends on such a bare segment being recognised.
    const std::vector<uint8_t> jfif = {0xFF, 0xE0, 0x00, 0x07, 'J', 'F', 'I', 'F', 0};
    const std::vector<uint8_t> adobeRgb = {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> bt601 = {0xFF, 0xFE, 0x00, 0x0B, 'C', 'S', '=', 'I', 'T', 'U', '6', '0', '1'};
    const uint8_t rgbIds[3] = {'R', 'G', 'B'};
    struct Case {
        std::vector<uint8_t> data;
        bool suits;
        const char* why;
    };
    const Case cases[] = {
        {HeaderWith({}), true, "no colour segment, numbered components: YCbCr"},
        {HeaderWith(jfif), true, "JFIF"},
        {HeaderWith({}, rgbIds), false, "components named R, G, B without JFIF"},
        {HeaderWith(jfif, rgbIds), true, "JFIF settles it"},
        {HeaderWith(adobeRgb), false, "Adobe transform 0: RGB"},
        {HeaderWith(bt601), false, "a BT.601 comment"},
        {HeaderWith({}, nullptr, 0x21), false, "chroma subsampled"},
        {HeaderWith({}, nullptr, 0x51), false, "a sampling factor above 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const JpegHeaderInfo header = ReadJpegHeader(c.data.data(), c.data.size());
        // Each header must read as valid, even with luma sampling 5x1 (0x51), so that a false
        // below comes from the suitability rule and not from a failed read.
        EXPECT_TRUE(header.valid);
        EXPECT_EQ(JpegHeaderSuitsFastPath(header, 8, 8), c.suits);
    }
}

TEST(JpegHeader, ASegmentLongerThanThePacketEndsTheWalk) {
    // The comment claims 0x4000 bytes; the frame header after it is never read.
    const std::vector<uint8_t> data = HeaderWith({0xFF, 0xFE, 0x40, 0x00, 'x'});
    EXPECT_FALSE(ReadJpegHeader(data.data(), data.size()).valid);
    // A frame header cut inside its component list, and a length below 2.
    std::vector<uint8_t> cut = HeaderWith({});
    // Two bytes of start marker and twelve of the frame header: the cut falls after the first
    // component's id and sampling byte.
    cut.resize(2 + 12);
    EXPECT_FALSE(ReadJpegHeader(cut.data(), cut.size()).valid);
    const std::vector<uint8_t> tiny = HeaderWith({0xFF, 0xFE, 0x00, 0x01});
    EXPECT_FALSE(ReadJpegHeader(tiny.data(), tiny.size()).valid);
    // Every prefix of a good header stays inside its bytes and is refused.
    const std::vector<uint8_t> good = HeaderWith({});
    // Lengths run from 0, where data() may be null, up to two bytes short of the whole header.
    for (std::size_t length = 0; length + 1 < good.size(); ++length) {
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(ReadJpegHeader(prefix.data(), prefix.size()).valid) << length;
    }
}

// The result is the N of libjpeg's N/8 scaling that gives both sides exactly, or 0 if there is no
// match. 4000 * 2 / 8 = 1000 and 3000 * 2 / 8 = 750 give 2, while a width of 1001 is one pixel off
// and gives 0.
TEST(JpegHeader, ScaleNumerators) {
    EXPECT_EQ(JpegScaleNumerator(4000, 3000, 1000, 750), 2);
    EXPECT_EQ(JpegScaleNumerator(4000, 3000, 2000, 1500), 4);
    EXPECT_EQ(JpegScaleNumerator(4000, 3000, 1001, 750), 0);
    EXPECT_EQ(JpegScaleNumerator(1920, 1080, 1920, 1080), 8);
    EXPECT_EQ(JpegScaleNumerator(1920, 1080, 960, 540), 4);
    EXPECT_EQ(JpegScaleNumerator(1920, 1080, 480, 270), 2);
    // 1919 * 4 / 8 = 959.5 and 1079 * 4 / 8 = 539.5, which become 960 and 540.
    EXPECT_EQ(JpegScaleNumerator(1919, 1079, 960, 540), 4);  // libjpeg rounds up
    EXPECT_EQ(JpegScaleNumerator(1920, 1080, 958, 540), 0);
    EXPECT_EQ(JpegScaleNumerator(0, 1080, 960, 540), 0);
}

TEST(JpegRowDecoder, DecodesToRgbRowsAtFullAndReducedSize) {
    const std::vector<uint8_t> data = MakeJpeg({});
    JpegRowDecoder decoder;
    const uint64_t decoded_before = JpegFastPathPicturesDecoded();
    // Sizes follow scale / 8 of 64x48, so scale 2 gives 16x12. The first entry names std::tuple
    // because the braced ones after it take their type from it. One decoder does all three in
    // turn.
    for (const auto& [scale, width, height] : {std::tuple{8, 64, 48}, {4, 32, 24}, {2, 16, 12}}) {
        std::vector<uint8_t> rows(static_cast<std::size_t>(width) * height * 3, 0);
        ASSERT_TRUE(
            decoder.DecodeInto(data.data(), data.size(), 64, 48, scale, width, height, rows.data(), rows.size()))
            << scale;
        // With a single colour, every pixel has the same expected value at any scale. The margin
        // of 4 allows for lossy compression and the rounding between RGB and YCbCr.
        for (std::size_t p = 0; p < rows.size(); p += 3) {
            EXPECT_NEAR(rows[p], 0x33, 4);
            EXPECT_NEAR(rows[p + 1], 0x66, 4);
            EXPECT_NEAR(rows[p + 2], 0xCC, 4);
        }
    }
    EXPECT_EQ(JpegFastPathPicturesDecoded() - decoded_before, 3u) << "each picture counts once in \"status\"";
}

TEST(JpegRowDecoder, RefusesWithoutTouchingTheRows) {
    const std::vector<uint8_t> plain = MakeJpeg({});
    JpegRowDecoder decoder;
    struct Case {
        std::vector<uint8_t> data;
        int32_t scale, outWidth, outHeight;
        std::size_t length;
        const char* why;
    };
    const std::size_t full = 64 * 48 * 3;
    // 24x18 is exactly 3/8 of 64x48, so that case is refused for its scale and not for a size that
    // does not fit it.
    const Case cases[] = {
        {MakeJpeg({64, 48, 3, true, true}), 8, 64, 48, full, "progressive"},
        {MakeJpeg({64, 48, 1, false, true}), 8, 64, 48, full, "grey"},
        {plain, 8, 32, 24, full, "a reduced size asked at full scale"},
        {plain, 3, 24, 18, full, "scale 3/8"},
        {plain, 8, 64, 48, full - 1, "rows too short"},
    };
    for (const Case& c : cases) {
        // 0xAB occurs in neither test colour, so a written sample shows. The vector has its full
        // size even where one byte less is declared, so a write to that last byte is caught by the
        // comparison.
        std::vector<uint8_t> rows(full, 0xAB);
        EXPECT_FALSE(decoder.DecodeInto(c.data.data(), c.data.size(), 64, 48, c.scale, c.outWidth, c.outHeight,
                                        rows.data(), c.length))
            << c.why;
        EXPECT_EQ(rows, std::vector<uint8_t>(full, 0xAB)) << c.why;
    }
}

// The same decoder object takes the cut picture and then the whole one, so a refusal must leave
// nothing behind that spoils the next decode. What the refused call leaves in the rows is not
// checked here.
TEST(JpegRowDecoder, ACutPictureIsRefusedAndTheNextOneDecodes) {
    const std::vector<uint8_t> plain = MakeJpeg({});
    const std::vector<uint8_t> cut(plain.begin(), plain.begin() + plain.size() / 2);
    JpegRowDecoder decoder;
    std::vector<uint8_t> rows(64 * 48 * 3);
    const uint64_t decoded_before = JpegFastPathPicturesDecoded();
    const uint64_t refused_before = JpegFastPathPicturesRefused();
    EXPECT_FALSE(decoder.DecodeInto(cut.data(), cut.size(), 64, 48, 8, 64, 48, rows.data(), rows.size()));
    EXPECT_EQ(JpegFastPathPicturesRefused() - refused_before, 1u);
    EXPECT_TRUE(decoder.DecodeInto(plain.data(), plain.size(), 64, 48, 8, 64, 48, rows.data(), rows.size()));
    // The counts are exclusive: after one refusal and one success each has grown by exactly one.
    EXPECT_EQ(JpegFastPathPicturesDecoded() - decoded_before, 1u);
    EXPECT_EQ(JpegFastPathPicturesRefused() - refused_before, 1u);
}

}  // namespace
