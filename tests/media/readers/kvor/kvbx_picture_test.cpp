// The player's reading of its own pictures: which stored level a proxy scale
// takes, how layer samples become RGBA, and what a decode reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <atomic>
#include <algorithm>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_writer.h"
#include "media/readers/kvor/kvbx_probe.h"
#include "media/readers/kvor/kvbx_samples.h"
#include "media/readers/picture_reader.h"
#include "media/readers/picture_reader_dimensions.h"
#include "media/readers/kvor/picture_reader_kvbx.h"
#include "settings/preference_store.h"
#include "tests/support/temp_dir.h"

namespace {

// Each case pairs a scale with the facts of a pass and checks which stored level is read, how
// often it is halved on the way, and what scale is left for resampling. Level n holds the picture
// halved n times, so the scale left is the one asked for, doubled once per level and once per
// halving: 0.3 at level 1 leaves 0.6, and 0.125 at level 2 leaves 0.5.
TEST(KvbxLevelChoice, ProxyScalesTakeTheCheapestLevel) {
    struct Case {
        float scale;
        KvbxPassFacts pass;
        KvbxLevelChoice expected;
    };
    const KvbxPassFacts colourThreeLevels{3, false, false, true, 0};
    const KvbxPassFacts colourOneLevel{1, false, false, true, 0};
    // Has as many levels as colourThreeLevels, yet 0.5 must be served from level 0 with the whole
    // 0.5 still to apply, so a stored half-size level is not taken for granted.
    const KvbxPassFacts reducible{3, false, true, true, 5};
    const KvbxPassFacts identifierOneLevel{1, false, false, false, 16};
    // The last fact caps the halvings. For a scale of 0.25, a cap of 16 lets both halvings happen
    // and leaves 1.0, while a cap of 1 stops after the first and leaves 0.5.
    const KvbxPassFacts identifierTwoPixelsHigh{1, false, false, false, 1};
    // Scales of zero and below count as full size: 0.0 and -2.0 both give level 0 with 1.0 left,
    // the same as asking for 1.0.
    const std::vector<Case> cases = {
        {0.5f, colourThreeLevels, {1, 0, 1.0f, false}},   {0.3f, colourThreeLevels, {1, 0, 0.6f, false}},
        {0.25f, colourOneLevel, {0, 0, 0.25f, true}},     {0.5f, reducible, {0, 0, 0.5f, true}},
        {0.25f, identifierOneLevel, {0, 2, 1.0f, false}}, {0.25f, identifierTwoPixelsHigh, {0, 1, 0.5f, false}},
        {1.0f, colourThreeLevels, {0, 0, 1.0f, false}},   {0.0f, colourThreeLevels, {0, 0, 1.0f, false}},
        {-2.0f, colourThreeLevels, {0, 0, 1.0f, false}},  {0.125f, colourThreeLevels, {2, 0, 0.5f, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " mips " << c.pass.mipCount);
        const KvbxLevelChoice got = ChooseKvbxLevel(c.scale, c.pass);
        EXPECT_EQ(got.level, c.expected.level);
        EXPECT_EQ(got.reducedBy, c.expected.reducedBy);
        EXPECT_NEAR(got.remainingScale, c.expected.remainingScale, 1e-5);
        EXPECT_EQ(got.fromFullResolution, c.expected.fromFullResolution);
    }
}

// Packs each float as a 16-bit half in two consecutive bytes, the layout the writer and the sample
// conversion take for type 1. The result is twice as many bytes as there are values, and memcpy
// avoids writing a uint16_t through an unaligned byte pointer.
std::vector<uint8_t> HalfSamples(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint16_t h = kvor::kvorFloatToHalf(values[i]);
        std::memcpy(&bytes[i * 2], &h, 2);
    }
    return bytes;
}

// Copies the values' own memory, so T has to be a plain number type, and its width must match the
// data type passed along with the bytes: uint32_t for identifiers, uint16_t for type 4, float for
// type 2.
template <typename T>
std::vector<uint8_t> Samples(const std::vector<T>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Converts one pixel per case three times, to 8-bit, 32-bit float and half output, from the same
// source bytes. The two expected arrays differ where bytes cannot hold the value: 2.0 becomes 255
// and -1.0 becomes 0 as bytes, while both survive as floats.
TEST(KvbxSamples, ChannelsMapToRgbaAtEveryDepth) {
    struct Case {
        const char* what;
        std::vector<uint8_t> source;
        uint32_t channels;
        uint16_t type;
        bool withAlpha;
        std::array<uint8_t, 4> bytes;
        std::array<float, 4> floats;
    };
    const float inf = INFINITY;
    // Bytes are rounded to nearest, not cut off: 0.5 x 255 = 127.5 gives 128 and 0.1 x 255 = 25.5
    // gives 26. One channel is spread over red, green and blue, two leave blue at 0, and a missing
    // or dropped alpha is filled with 1. Infinity becomes 0 at every depth instead of clamping to
    // 255. For identifiers the first channel alone decides, so {0, 7, 7, 7} is opaque black.
    const std::vector<Case> cases = {
        {"grey half", HalfSamples({0.5f}), 1, 1, true, {128, 128, 128, 255}, {0.5f, 0.5f, 0.5f, 1.0f}},
        {"two channels", HalfSamples({0.25f, 1.0f}), 2, 1, true, {64, 255, 0, 255}, {0.25f, 1.0f, 0.0f, 1.0f}},
        {"float beyond one and infinity",
         Samples<float>({2.0f, inf, -1.0f}),
         3,
         2,
         true,
         {255, 0, 0, 255},
         {2.0f, 0.0f, -1.0f, 1.0f}},
        {"alpha kept",
         Samples<float>({0.1f, 0.2f, 0.3f, 0.4f}),
         4,
         2,
         true,
         {26, 51, 77, 102},
         {0.1f, 0.2f, 0.3f, 0.4f}},
        {"alpha dropped",
         Samples<float>({0.1f, 0.2f, 0.3f, 0.4f}),
         4,
         2,
         false,
         {26, 51, 77, 255},
         {0.1f, 0.2f, 0.3f, 1.0f}},
        {"16-bit",
         Samples<uint16_t>({65535, 32768, 0}),
         3,
         4,
         true,
         {255, 128, 0, 255},
         {1.0f, 32768 / 65535.0f, 0.0f, 1.0f}},
        {"identifier 0", Samples<uint32_t>({0, 7, 7, 7}), 4, 3, true, {0, 0, 0, 255}, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<uint8_t, 4> bytes{};
        AovRangeToRgba(c.source.data(), 0, 1, c.channels, c.type, c.withAlpha, bytes.data(), 8);
        EXPECT_EQ(bytes, c.bytes);
        std::array<float, 4> floats{};
        AovRangeToRgba(c.source.data(), 0, 1, c.channels, c.type, c.withAlpha, floats.data(), 32);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(floats[i], c.floats[i]) << i;
        std::array<uint16_t, 4> halves{};
        AovRangeToRgba(c.source.data(), 0, 1, c.channels, c.type, c.withAlpha, halves.data(), 16);
        // Halves are compared as bit patterns, made from the expected floats with the codec's own
        // conversion, so 2.0 and -1.0 must stay outside the 0 to 1 range here too.
        for (int i = 0; i < 4; ++i) {
            const float expected = std::isfinite(c.floats[i]) ? c.floats[i] : 0.0f;
            EXPECT_EQ(halves[i], kvor::kvorFloatToHalf(expected)) << i;
        }
    }
}

// The same identifier must give the same colour wherever it occurs, or one object would change
// colour across a picture. The floor of 0.25 on each colour channel sets nonzero identifiers apart
// from identifier 0, which is black.
TEST(KvbxSamples, IdentifiersGetOneStableColourNeverDark) {
    const std::vector<uint8_t> ids = Samples<uint32_t>({1, 1, 0xDEADBEEF});
    std::array<float, 12> rgba{};
    AovRangeToRgba(ids.data(), 0, 3, 1, 5, true, rgba.data(), 32);
    // Compares pixel 0 with pixel 1, alpha included, since both hold identifier 1. Exact equality
    // is right because both colours come from the same input.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rgba[c], rgba[4 + c]);
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c) EXPECT_GE(rgba[p * 4 + c], 0.25f);
    int32_t glType = 0;
    // Starts as true so that the false expected below must have been written by the call. Four
    // channels of identifiers carry no alpha, even when alpha is asked for.
    bool hasAlpha = true;
    std::string error;
    std::vector<uint8_t> out(3 * 4);
    // Twelve identifiers make three pixels of four channels, which matches the twelve output bytes
    // at 8 bits.
    const std::vector<uint8_t> fourChannelIds = Samples<uint32_t>(std::vector<uint32_t>(12, 9));
    ASSERT_TRUE(KvbxAovToRgbaInto(fourChannelIds.data(), 3, 4, 3, 8, true, out.data(), glType, hasAlpha, error, 0));
    EXPECT_FALSE(hasAlpha);
    // Data type 6 is refused by return value and message. The other arguments are those of the
    // call that succeeded, so the type alone causes the failure.
    EXPECT_FALSE(KvbxAovToRgbaInto(fourChannelIds.data(), 3, 4, 6, 8, true, out.data(), glType, hasAlpha, error, 0));
    EXPECT_EQ(error, "unsupported AOV data type");
}

// The counts sit on the edges of the 16384-pixel piece: nothing, one pixel, exactly one piece, one
// pixel more, and several pieces with a short last one. The piece count is the rounded-up
// division, so 16385 gives 2 and 100000 gives 7, and a count of zero must not call the function at
// all.
TEST(KvbxSamples, PixelRangesCoverEveryPixelOnce) {
    for (const uint64_t count : {uint64_t{0}, uint64_t{1}, uint64_t{16384}, uint64_t{16385}, uint64_t{100000}}) {
        std::vector<int> seen(count, 0);
        // Atomic because the pieces may run at the same time. The counters in seen can be plain
        // ints as long as no pixel belongs to two pieces, which is the very thing checked.
        std::atomic<int> pieces{0};
        KvbxForPixelRanges(count, 0, [&](uint64_t begin, uint64_t end) {
            ++pieces;
            for (uint64_t i = begin; i < end; ++i) ++seen[i];
        });
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << count;
        EXPECT_EQ(pieces.load(), count == 0 ? 0 : static_cast<int>((count + 16383) / 16384)) << count;
    }
}

// Writes a fresh picture into its own temporary folder before each test, so a test may overwrite
// the file at path_ without touching the others. A failed assertion in SetUp keeps the test body
// from running on a half-made file.
class KvbxDecode : public ::testing::Test {
protected:
    // A 40x20 picture: a half RGBA "beauty" at three levels, a float "depth",
    // a companion and the colour tags.
    void SetUp() override {
        kvor::KvorWriter writer(40, 20, 8);
        writer.mip_count = 3;
        writer.alignment = 64;
        const uint32_t beauty = writer.addLayer("beauty", 4, 1, 0, 1);
        std::vector<float> values(40 * 20 * 4);
        // Every fourth value is the alpha, 1.0, and the rest are 0.5. A flat picture averages to
        // itself, so the smaller levels still show 128 and 255 as bytes.
        for (size_t i = 0; i < values.size(); ++i) values[i] = (i % 4 == 3) ? 1.0f : 0.5f;
        ASSERT_EQ(writer.setLayerPixels(beauty, HalfSamples(values)), KvorResult::Ok);
        const uint32_t depth = writer.addLayer("depth", 1, 2, 2, 0);
        ASSERT_EQ(writer.setLayerPixels(depth, Samples<float>(std::vector<float>(40 * 20, 0.25f))), KvorResult::Ok);
        // The ".bc6h" suffix ties this layer to "beauty". It counts among the file's layers but
        // must not be offered as a pass of its own.
        const uint32_t companion = writer.addLayer("beauty.bc6h", 1, 4, 0, 0);
        ASSERT_EQ(writer.setLayerPixels(companion, std::vector<uint8_t>(40 * 20 * 2)), KvorResult::Ok);
        // Each attribute exercises one renaming rule checked by the decode test: "ocio.colorspace"
        // becomes "kvor:colorspace", "src.shot" loses its prefix, and "comment" gains "kvor:".
        writer.attributes.setString("ocio.colorspace", "ACEScg");
        writer.attributes.setString("ocio.display", "sRGB");
        writer.attributes.setString("src.shot", "sh010");
        writer.attributes.setString("comment", "approved");
        // Without its "src." this name would begin with "kvor:" and pass for one of the reader's
        // own keys, so the full name has to survive.
        writer.attributes.setString("src.kvor:odd", "kept whole");
        writer.attributes.setInt("frame.number", 1001);
        // The last row moves the world by +2 in x. The camera's position is the inverse of that,
        // which is why the decode reports "-2, -0, -0", signed zeros included.
        writer.attributes.setMatrix("cam.world_to_camera", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1});
        writer.attributes.setFloat("cam.focal", 35.0f);
        writer.attributes.setVec2("cam.aperture", 36.0f, 24.0f);
        writer.camera_block_present = true;
        kvor::StoreFloatLe(&writer.camera_block[204], 50.0f);
        ASSERT_EQ(writer.writeToFile(path_), KvorResult::Ok);
    }

    // Must be declared before path_, whose initialiser uses it. It also has to live as long as the
    // test, since it holds the picture.
    testsupport::TempDir dir_;
    std::string path_ = (dir_ / "picture.kvbx").string();
};

TEST_F(KvbxDecode, DecodesThePassAtTheProxyLevelWithItsMetadata) {
    std::vector<uint8_t> pixels;
    // Half of 40x20 is 20x10, which is exactly level 1, so no resampling is needed and the byte
    // values can be compared exactly.
    DecodeResult result = DecodeImage(path_, pixels, 0, 0.5f, 8, true, false, nullptr);
    ASSERT_TRUE(result.ok) << result.attributes["Error"];
    EXPECT_EQ(result.width, 20);
    EXPECT_EQ(result.height, 10);
    EXPECT_EQ(result.gl_type, 5121);
    EXPECT_TRUE(result.has_alpha);
    ASSERT_EQ(pixels.size(), 20u * 10 * 4);
    EXPECT_EQ(pixels[0], 128);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_EQ(result.layers, (std::vector<std::string>{"beauty", "depth"}));
    auto& meta = result.attributes;
    EXPECT_EQ(meta["kvor:aov"], "beauty");
    EXPECT_EQ(meta["kvor:mip_levels"], "3");
    // All three layers are counted, although the pass list above leaves out the companion.
    EXPECT_EQ(meta["kvor:aovs"], "3");
    EXPECT_EQ(meta["kvor:colorspace"], "ACEScg");
    EXPECT_EQ(meta["kvor:display"], "sRGB");
    // No view was written, so the key must be absent. It is tested with count because looking it
    // up with brackets would insert an empty entry.
    EXPECT_EQ(meta.count("kvor:view"), 0u);
    EXPECT_EQ(meta["shot"], "sh010");
    EXPECT_EQ(meta["kvor:comment"], "approved");
    EXPECT_EQ(meta["src.kvor:odd"], "kept whole");
    EXPECT_EQ(meta["kvor:frame.number"], "1001");
    EXPECT_EQ(meta["kvor:cam.position"], "-2, -0, -0");
    EXPECT_EQ(meta["kvor:cam.focal"], "35.000000");
    // The attribute of the same name is passed through after the camera keys and wins.
    EXPECT_EQ(meta["kvor:cam.aperture"], "36.000000, 24.000000");
    EXPECT_EQ(meta["kvor:camera.focal_length"], "50.000000");

    // Layer 1 is the depth pass, grey; an index past the end is layer 0.
    result = DecodeImage(path_, pixels, 1, 1.0f, 32, true, false, nullptr);
    ASSERT_TRUE(result.ok);
    float first[4];
    std::memcpy(first, pixels.data(), sizeof(first));
    EXPECT_EQ(first[0], 0.25f);
    EXPECT_EQ(first[2], 0.25f);
    EXPECT_EQ(first[3], 1.0f);
    result = DecodeImage(path_, pixels, 7, 1.0f, 16, true, false, nullptr);
    EXPECT_EQ(result.attributes["kvor:aov"], "beauty");

    // The probe and the dimension query report the full stored size, 40x20, whatever scale an
    // earlier decode used.
    KvbxProbeInfo info;
    ASSERT_TRUE(ProbeKvbxFile(path_, info));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.mip_levels, 3);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(PictureDimensions(path_, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
}

TEST_F(KvbxDecode, FailuresCarryTheCodecsMessage) {
    // The stream is a temporary that lives until the vector is built, then closes, so the file is
    // no longer open when it is overwritten below.
    std::vector<uint8_t> bytes(
        std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(path_, std::ios::binary)), {});
    std::vector<uint8_t> pixels;
    bytes[0] = 'Q';
    testsupport::WriteWholeFile(path_, std::string(bytes.begin(), bytes.end()));
    DecodeResult result = DecodeImage(path_, pixels, 0, 1.0f, 8, true, false, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.attributes["Error"], "Nombre magique invalide (attendu 'KVBX')");
    // The -1 shows that a failed query leaves the caller's values alone.
    int32_t width = -1, height = -1;
    EXPECT_FALSE(PictureDimensions(path_, width, height));
    EXPECT_EQ(width, -1);

    // 65536 x 65536 sides pass the format but not the picture budget.
    bytes[0] = 'K';
    kvor::StoreLe<uint32_t>(&bytes[16], 65536);
    kvor::StoreLe<uint32_t>(&bytes[20], 65536);
    testsupport::WriteWholeFile(path_, std::string(bytes.begin(), bytes.end()));
    result = DecodeImage(path_, pixels, 0, 1.0f, 8, true, false, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.attributes["Error"], "implausible size");
    EXPECT_EQ(DecodeFailureReason(path_, result), "implausible size");
}

}  // namespace

namespace {

// Writes f0 as a standalone picture and f1 as one predicted from it, then decodes f1 by path
// alone. The reader has to find f0 through the name stored in f1.
TEST(KvbxDecodePredicted, PredictedPicturesShowThroughTheirReference) {
    testsupport::TempDir dir;
    std::vector<float> values(24 * 16 * 3);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 0.25f + 0.001f * static_cast<float>(i % 97);
    std::vector<uint8_t> previous;
    for (int n = 0; n < 2; ++n) {
        kvor::KvorWriter writer(24, 16, 16);
        writer.profile = static_cast<uint8_t>(kvor::KvorProfile::Htj2k);
        writer.addLayer("beauty", 3, 1, 0);
        // The frames differ in their first sample only, 0.5 against 1.5, so a decode that showed
        // the reference unchanged would fail at pixel 0.
        values[0] = 0.5f + n;
        ASSERT_EQ(writer.setLayerPixels(0, HalfSamples(values)), KvorResult::Ok);
        if (n == 1) {
            // The reference points into previous, which is replaced only after this frame has been
            // written, so the pointer stays valid while the writer may need it.
            const kvor::KvorTemporalRef ref{24, 16, 3, 1, previous.data()};
            ASSERT_EQ(writer.setTemporalReference(0, ref, nullptr), KvorResult::Ok);
            // A bare file name, looked up in the folder of the picture that names it, as the path
            // in the last error shows.
            writer.attributes.setString("temporal.reference", "f0.kvbx");
        }
        ASSERT_EQ(writer.writeToFile((dir / ("f" + std::to_string(n) + ".kvbx")).string()), KvorResult::Ok);
        // Keeps what a decoder will rebuild, not the values put in. It serves as the reference for
        // f1 and, after the loop, as the exact expectation for the decoded f1.
        previous = writer.reconstructedPixels(0);
    }
    std::vector<uint8_t> pixels;
    const DecodeResult result = DecodeImage((dir / "f1.kvbx").string(), pixels, 0, 1.0f, 32, true, false, nullptr);
    ASSERT_TRUE(result.ok) << result.attributes.at("Error");
    EXPECT_EQ(result.attributes.at("kvor:temporal"), "P-frame (copy)");
    ASSERT_EQ(pixels.size(), 24u * 16 * 16);
    for (size_t p = 0; p < 24 * 16; ++p)
        for (size_t c = 0; c < 3; ++c) {
            float shown;
            // The output has four floats per pixel and the reconstruction three halves, hence the
            // strides of 4 x 4 and 3 x 2 bytes.
            std::memcpy(&shown, &pixels[(p * 4 + c) * 4], 4);
            ASSERT_EQ(shown, kvor::kvorHalfToFloat(kvor::LoadLe<uint16_t>(&previous[(p * 3 + c) * 2]))) << p;
        }
    // Moved away from its reference, the picture says which file is missing.
    std::filesystem::create_directory(dir / "moved");
    std::filesystem::copy_file(dir / "f1.kvbx", dir / "moved" / "f1.kvbx");
    const DecodeResult orphan =
        DecodeImage((dir / "moved" / "f1.kvbx").string(), pixels, 0, 1.0f, 32, true, false, nullptr);
    EXPECT_FALSE(orphan.ok);
    EXPECT_EQ(orphan.attributes.at("Error"),
              (dir / "moved" / "f0.kvbx").string() + ": Erreur d'entrée/sortie sur le fichier");
}

}  // namespace

namespace {

// Compressed blocks are returned when three things hold: the preference is on, the caller allows
// them, and a stored level matches the scale exactly. The test breaks each condition in turn and
// expects plain pixels.
TEST(KvbxDecodeCompanion, BlocksComeBackWhenAllowedAndAStoredLevelServesTheScale) {
    testsupport::TempDir dir;
    kvor::KvorWriter writer(40, 24, 8);
    writer.mip_count = 2;
    writer.addLayer("beauty", 3, 1, 0, 2);
    writer.addLayer("beauty.bc6h", 3, 1, 0, 5);
    const std::vector<uint8_t> samples = HalfSamples(std::vector<float>(40 * 24 * 3, 0.5f));
    ASSERT_EQ(writer.setLayerPixels(0, samples), KvorResult::Ok);
    ASSERT_EQ(writer.setLayerPixels(1, samples), KvorResult::Ok);
    const std::string path = (dir / "companion.kvbx").string();
    ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);

    // The preference is shared by the whole program, so its value is kept here and put back at the
    // end.
    const bool before = Preferences().kvbx_bc6h_vram;
    Preferences().kvbx_bc6h_vram = true;
    std::vector<uint8_t> pixels;
    DecodeResult result = DecodeImage(path, pixels, 0, 0.5f, 16, true, true, nullptr);
    ASSERT_TRUE(result.ok) << result.attributes["Error"];
    EXPECT_EQ(result.compressed_format, 0x8E8F);
    EXPECT_EQ(result.width, 20);
    // Level 1 is 20x12 pixels, or 5x3 blocks of 4x4 pixels at 16 bytes each: 240 bytes for 240
    // pixels.
    EXPECT_EQ(pixels.size(), 5u * 3 * 16);
    EXPECT_EQ(result.attributes["kvor:vram"], "BC6H companion (1 byte/px)");
    // The blocks come from the companion, but the pass is still reported under the name the caller
    // chose.
    EXPECT_EQ(result.attributes["kvor:aov"], "beauty");
    // A scale no stored level serves, or blocks not allowed: pixels.
    for (const auto& [scale, allowed] : {std::pair{0.3f, true}, std::pair{1.0f, false}}) {
        result = DecodeImage(path, pixels, 0, scale, 16, true, allowed, nullptr);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.compressed_format, 0) << scale;
        EXPECT_EQ(result.attributes.count("kvor:vram"), 0u) << scale;
    }
    Preferences().kvbx_bc6h_vram = false;
    result = DecodeImage(path, pixels, 0, 1.0f, 16, true, true, nullptr);
    EXPECT_EQ(result.compressed_format, 0);
    Preferences().kvbx_bc6h_vram = before;
}

}  // namespace
