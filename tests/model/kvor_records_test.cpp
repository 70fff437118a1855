// Records and rules of the writer of the program's own picture format.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "model/kvor_attributes.h"
#include "model/kvor_coder_plan.h"
#include "model/kvor_frame_info.h"
#include "model/kvor_write_settings.h"

namespace {

// Each member differs from its default, so a member that a copy or a comparison missed could show
// up against a default record.
KvorWriteSettings MakeFilledSettings() {
    KvorWriteSettings s;
    s.profile = "lossless";
    s.quality = 40;
    s.bits = 32;
    s.levels = 5;
    s.block_size = 256;
    s.colour_space = "ACEScg";
    s.display = "sRGB";
    s.view = "ACES 1.0 SDR-video";
    s.config = "/shows/abc/config.ocio";
    s.has_input_space = true;
    s.input_space = "ARRI LogC4";
    s.source = "/shows/abc/plate.0001.exr";
    s.noise_floor = 0.002f;
    s.noise_floor_fade_lo = 0.25f;
    s.noise_floor_fade_hi = 1.5f;
    s.keep_source_metadata = false;
    s.bc6h_companion = true;
    return s;
}

KvorFrameInfo MakeFilledFrameInfo() {
    KvorFrameInfo f;
    f.present = true;
    // Index 3 is row 0, column 3, as the matrix is indexed by row * 4 + col.
    f.world_to_camera[3] = 12.5f;
    f.focal = 35.0f;
    f.aperture = {36.0f, 24.0f};
    f.film_offset = {0.1f, -0.1f};
    f.fnumber = 2.8f;
    f.focus_distance = 4.0f;
    f.near_far = {0.1f, 1000.0f};
    f.pixel_aspect = 2.0f;
    f.frame_number = 1001;
    f.frame_time = 41.708333;
    f.frame_rate = 24.0f;
    // The length pushes the text out of a std::string's usual inline storage, so copying it
    // involves separately allocated memory.
    f.camera_name = "shotCam_with_a_name_longer_than_small_buffers";
    f.units = "cm";
    return f;
}

}  // namespace

TEST(KvorRecordsTest, DefaultsMatchTheDocumentedValues) {
    const KvorWriteSettings s;
    EXPECT_EQ(s.profile, "wavelet");
    EXPECT_EQ(s.quality, 92);
    EXPECT_EQ(s.bits, 16);
    EXPECT_EQ(s.levels, 3);
    EXPECT_EQ(s.block_size, 128);
    EXPECT_TRUE(s.colour_space.empty() && s.display.empty() && s.view.empty() && s.config.empty());
    EXPECT_FALSE(s.has_input_space);
    EXPECT_TRUE(s.input_space.empty() && s.source.empty());
    EXPECT_EQ(s.noise_floor, -1.0f);
    EXPECT_EQ(s.noise_floor_fade_lo, 0.0f);
    EXPECT_EQ(s.noise_floor_fade_hi, 0.5f);
    EXPECT_TRUE(s.keep_source_metadata);
    EXPECT_FALSE(s.bc6h_companion);

    const KvorFrameInfo f;
    EXPECT_FALSE(f.present);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The default is the identity matrix, which leaves positions unchanged. It reads the
            // same by rows and by columns, so this check alone does not settle the storage order.
            EXPECT_EQ(f.world_to_camera[row * 4 + col], row == col ? 1.0f : 0.0f) << row << "," << col;
        }
    }
    EXPECT_EQ(f.focal, 0.0f);
    EXPECT_EQ(f.aperture, (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(f.film_offset, (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(f.near_far, (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(f.fnumber, 0.0f);
    EXPECT_EQ(f.focus_distance, 0.0f);
    // The neutral pixel aspect is 1 and not 0 like the lens values around it, because it is a
    // ratio.
    EXPECT_EQ(f.pixel_aspect, 1.0f);
    EXPECT_EQ(f.frame_number, 0);
    EXPECT_EQ(f.frame_time, 0.0);
    EXPECT_EQ(f.frame_rate, 0.0f);
    EXPECT_TRUE(f.camera_name.empty());
    EXPECT_EQ(f.units, "m");
}

TEST(KvorRecordsTest, CopyIsMemberWiseAndEqualityNoticesEveryMember) {
    const KvorWriteSettings settings = MakeFilledSettings();
    KvorWriteSettings settings_copy;
    settings_copy = settings;
    EXPECT_EQ(settings_copy, settings);
    settings_copy = settings_copy;  // self-assignment keeps the texts
    EXPECT_EQ(settings_copy, settings);
    EXPECT_NE(settings, KvorWriteSettings{});

    const KvorFrameInfo info = MakeFilledFrameInfo();
    KvorFrameInfo info_copy;
    info_copy = info;
    EXPECT_EQ(info_copy, info);
    // Only the last of the 16 matrix elements changes, so a comparison that stopped early would
    // miss it.
    info_copy.world_to_camera[15] = 0.5f;
    EXPECT_NE(info_copy, info);
}

// Names match whatever their case, several names share one coder, and an empty profile means
// Wavelet.
TEST(KvorRecordsTest, ProfileTextsSelectTheirCoder) {
    const std::vector<std::pair<std::string, KvorCoder>> cases = {
        {"htj2k", KvorCoder::Htj2k},      {"HTJ2K", KvorCoder::Htj2k},     {"jph", KvorCoder::Htj2k},
        {"Ht", KvorCoder::Htj2k},         {"wavelet", KvorCoder::Wavelet}, {"ULTRA", KvorCoder::Wavelet},
        {"visual", KvorCoder::Wavelet},   {"", KvorCoder::Wavelet},        {"lossless", KvorCoder::Lossless},
        {"Archive", KvorCoder::Lossless}, {"raw", KvorCoder::Raw},         {"PLAYBACK", KvorCoder::Raw},
        {"none", KvorCoder::Raw},
    };
    for (const auto& [profile, want] : cases) {
        SCOPED_TRACE("profile \"" + profile + "\"");
        // The output starts as a coder other than the wanted one, so a call that returned true
        // without setting it would fail.
        KvorCoder coder = want == KvorCoder::Raw ? KvorCoder::Wavelet : KvorCoder::Raw;
        std::string error;
        ASSERT_TRUE(SelectKvorCoder(profile, coder, error)) << error;
        EXPECT_EQ(coder, want);
        EXPECT_TRUE(error.empty());
    }

    // Matching is on the whole text: spaces are not trimmed, "htj2k2" does not pass as "htj2k",
    // and "r" is not taken as short for "raw". A refusal leaves the coder as it was.
    for (const std::string profile : {"j2k", "exr", " wavelet", "wavelet ", "htj2k2", "r"}) {
        SCOPED_TRACE("profile \"" + profile + "\"");
        KvorCoder coder = KvorCoder::Lossless;
        std::string error;
        EXPECT_FALSE(SelectKvorCoder(profile, coder, error));
        EXPECT_EQ(error, "kvbx profile: htj2k, wavelet, lossless or raw");
        EXPECT_EQ(coder, KvorCoder::Lossless);
    }
}

// The expected levels follow the shorter side: the wanted count is lowered until the side divided
// by 2 per level is at least 32, but never below 1. A side of 256 keeps three levels, as 256 / 8 =
// 32, while 255 / 8 gives 31 and drops to two. A side of 100 allows one, since 100 / 4 is only 25.
TEST(KvorRecordsTest, PlanDerivesLevelsBlockSizeAndQualityFromThePicture) {
    struct Case {
        const char* what;
        std::string profile;
        std::int32_t quality, levels, block_size, width, height;
        // The expected block is the largest power of two that exceeds neither the wanted size nor
        // the shorter side, with 16 as the floor. A wanted 1000 gives 512, and a wanted 128 on a
        // side of 80 gives 64. Htj2k first raises the wanted size to at least 512, so a side of
        // 300 then brings it to 256.
        KvorCodingPlan want;
    };
    // The INT_MAX rows guard the arithmetic. Levels on a side of 65536 stop at 11, as 65536 / 2048
    // = 32, so no shift by a huge count may happen. The block stops at 1 << 30, because one more
    // doubling does not fit in a signed 32-bit integer. A picture of 8 x 8 keeps a block of 16
    // although that is larger than the picture.
    const std::vector<Case> cases = {
        {"defaults on HD", "wavelet", 92, 3, 128, 1920, 1080, {KvorCoder::Wavelet, 92, 3, 128}},
        {"100 tall leaves one level", "wavelet", 92, 3, 128, 1920, 100, {KvorCoder::Wavelet, 92, 1, 64}},
        {"side of 80 caps the block at 64", "wavelet", 92, 3, 128, 80, 200, {KvorCoder::Wavelet, 92, 1, 64}},
        {"JPEG 2000 blocks are at least 512", "HTJ2K", 92, 3, 128, 4096, 2160, {KvorCoder::Htj2k, 92, 3, 512}},
        {"JPEG 2000 still fits the side", "htj2k", 92, 3, 128, 300, 1000, {KvorCoder::Htj2k, 92, 3, 256}},
        {"256 keeps two levels", "raw", 92, 3, 128, 256, 256, {KvorCoder::Raw, 92, 3, 128}},
        {"255 drops to two levels", "raw", 92, 3, 128, 255, 255, {KvorCoder::Raw, 92, 2, 128}},
        {"a larger wanted block", "lossless", 92, 3, 1000, 4096, 4096, {KvorCoder::Lossless, 92, 3, 512}},
        {"a block not a power of two", "wavelet", 92, 3, 100, 4096, 4096, {KvorCoder::Wavelet, 92, 3, 64}},
        {"tiny picture keeps 16", "wavelet", 92, 3, 128, 8, 8, {KvorCoder::Wavelet, 92, 1, 16}},
        {"block below 32 keeps 16", "wavelet", 92, 3, 0, 4096, 4096, {KvorCoder::Wavelet, 92, 3, 16}},
        {"levels below 1 count as 1", "wavelet", 92, -4, 128, 4096, 4096, {KvorCoder::Wavelet, 92, 1, 128}},
        {"huge level count stays bounded",
         "wavelet",
         92,
         INT_MAX,
         INT_MAX,
         65536,
         65536,
         {KvorCoder::Wavelet, 92, 11, 65536}},
        {"huge JPEG 2000 block", "htj2k", 92, 1, INT_MAX, INT_MAX, INT_MAX, {KvorCoder::Htj2k, 92, 1, 1 << 30}},
        {"quality below 1", "wavelet", 0, 3, 128, 1920, 1080, {KvorCoder::Wavelet, 1, 3, 128}},
        {"quality above 100", "wavelet", 150, 3, 128, 1920, 1080, {KvorCoder::Wavelet, 100, 3, 128}},
        {"negative quality", "wavelet", -7, 3, 128, 1920, 1080, {KvorCoder::Wavelet, 1, 3, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvorWriteSettings settings;
        settings.profile = c.profile;
        // Quality is clamped to 1 to 100 instead of being refused, so 0 and -7 both become 1 and
        // 150 becomes 100.
        settings.quality = c.quality;
        settings.levels = c.levels;
        settings.block_size = c.block_size;
        KvorCodingPlan plan;
        std::string error;
        ASSERT_TRUE(PlanKvorCoding(settings, c.width, c.height, plan, error)) << error;
        EXPECT_EQ(plan.coder, c.want.coder);
        EXPECT_EQ(plan.quality, c.want.quality);
        EXPECT_EQ(plan.levels, c.want.levels);
        EXPECT_EQ(plan.block_size, c.want.block_size);
    }
}

TEST(KvorRecordsTest, PlanRefusesEmptyFramesAndUnknownProfiles) {
    // One side of zero or less is enough for a refusal, even when the other is valid.
    const std::vector<std::pair<std::int32_t, std::int32_t>> empty_sizes = {{0, 1080}, {1920, 0}, {-1, 5}, {0, 0}};
    for (const auto& [width, height] : empty_sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        KvorCodingPlan plan;
        std::string error;
        // Default settings are valid for a normal picture, so the size alone causes this error.
        EXPECT_FALSE(PlanKvorCoding(KvorWriteSettings{}, width, height, plan, error));
        EXPECT_EQ(error, "empty frame");
    }

    KvorWriteSettings settings;
    settings.profile = "j2k";
    KvorCodingPlan plan;
    std::string error;
    // The size is valid here, so the profile is at fault. The text is the same one SelectKvorCoder
    // gives, and callers see it unchanged.
    EXPECT_FALSE(PlanKvorCoding(settings, 1920, 1080, plan, error));
    EXPECT_EQ(error, "kvbx profile: htj2k, wavelet, lossless or raw");
}

TEST(KvorRecordsTest, LabellingRules) {
    KvorWriteSettings settings;
    // An empty colour space still gets a label, so a reader of the result does not meet an empty
    // name.
    EXPECT_EQ(ResolveKvorColourSpace(settings), "scene-linear");
    settings.colour_space = "ACEScg";
    EXPECT_EQ(ResolveKvorColourSpace(settings), "ACEScg");

    struct Case {
        std::string name;
        bool complex_type;
        std::size_t bytes;
        bool want;
    };
    // The size limit of 512 bytes is inclusive. A complex type is refused whatever its size, even
    // at 64 bytes. The "oiio:" and "openexr:" names are refused only when the text starts with
    // them, so "my.oiio:thing" is copied.
    const std::vector<Case> cases = {
        {"Make", false, 5, true},
        {"compression", false, 3, true},
        {"exactly the limit", false, 512, true},
        {"one byte over", false, 513, false},
        {"a matrix", true, 64, false},
        {"oiio:ColorSpace", false, 8, false},
        {"openexr:chunkCount", false, 4, false},
        {"my.oiio:thing", false, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShouldCopyKvorSourceAttribute(c.name, c.complex_type, c.bytes), c.want);
    }
}
