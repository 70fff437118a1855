// Export frames of our own format: the writer's layout from the export's
// settings, each layer's channels and sample type from its pixels, the grain
// knee, the companion, and a frame that reads back as it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "codec/kvor_frame_writer.h"
#include "codec/kvor_half.h"
#include "codec/kvor_reader.h"
#include "tests/support/temp_dir.h"

namespace {

using kvor::KvorFrameWriter;

std::vector<float> Flat(int32_t width, int32_t height, float r, float g, float b, float a) {
    std::vector<float> rgba;
    // Interleaved RGBA, the layout that AddLayer is given in these tests.
    for (int32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    return rgba;
}

TEST(KvorFrameWriter, BeginLaysTheFrameOutFromTheSettings) {
    struct Case {
        const char* profile;
        int32_t width, height, tile, mips;
        uint16_t expectedTile, expectedMips;
        kvor::KvorProfile expectedProfile;
        uint64_t alignment;
    };
    // Each row asks for tiles of 128 and 3 levels, and the frame adapts them: 100 x 50 gets tiles
    // of 32 and 1 level, 4096 x 2160 in HTJ2K gets 512 and 3. The profile name may be in capitals,
    // archive and playback select the per-layer and raw profiles, and only the raw row is aligned
    // to 4096 bytes.
    const std::vector<Case> cases = {
        {"wavelet", 100, 50, 128, 3, 32, 1, kvor::KvorProfile::Wavelet, 64},
        {"HTJ2K", 4096, 2160, 128, 3, 512, 3, kvor::KvorProfile::Htj2k, 64},
        {"wavelet", 200, 100, 128, 3, 64, 1, kvor::KvorProfile::Wavelet, 64},
        {"archive", 1920, 1080, 128, 3, 128, 3, kvor::KvorProfile::PerLayer, 64},
        {"playback", 1920, 1080, 128, 3, 128, 3, kvor::KvorProfile::Raw, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        KvorWriteSettings settings;
        settings.profile = c.profile;
        settings.block_size = c.tile;
        settings.levels = c.mips;
        KvorFrameWriter frame;
        std::string error;
        ASSERT_TRUE(frame.Begin(c.width, c.height, settings, error)) << error;
        EXPECT_EQ(frame.writer->tile_size, c.expectedTile);
        EXPECT_EQ(frame.writer->mip_count, c.expectedMips);
        EXPECT_EQ(frame.profile, c.expectedProfile);
        EXPECT_EQ(frame.writer->alignment, c.alignment);
        EXPECT_EQ(frame.writer->attributes.getString("ocio.colorspace"), "scene-linear");
        EXPECT_EQ(frame.writer->attributes.getString("kvor.writer"), "Dovrane Review");
    }
    KvorWriteSettings settings;
    settings.profile = "jpeg";
    KvorFrameWriter frame;
    std::string error;
    EXPECT_FALSE(frame.Begin(10, 10, settings, error));
    EXPECT_EQ(error, "kvbx profile: htj2k, wavelet, lossless or raw");
    // Default settings here, so the zero width is what gets refused.
    EXPECT_FALSE(frame.Begin(0, 10, KvorWriteSettings{}, error));
    EXPECT_EQ(error, "empty frame");
    // Neither Begin succeeded, so the layer is refused for that reason before its null pixels
    // matter.
    EXPECT_FALSE(frame.AddLayer({"", nullptr, 0, 0}, error));
    EXPECT_EQ(error, "Begin() first");
}

TEST(KvorFrameWriter, LayersTakeTheChannelsAndSamplesTheirPixelsNeed) {
    KvorWriteSettings settings;
    settings.profile = "lossless";
    settings.noise_floor = 0.0f;
    settings.bc6h_companion = true;
    KvorFrameWriter frame;
    std::string error;
    ASSERT_TRUE(frame.Begin(16, 16, settings, error));
    const std::vector<float> grey = Flat(16, 16, 0.5f, 0.5f, 0.5f, 1.0f);
    std::vector<float> withAlpha = grey;
    // One pixel whose alpha is not 1 is enough to give the layer all four channels, although its
    // colour is grey.
    withAlpha[3] = 0.5f;
    // Between 512 and 1024 halves are 0.5 apart, so 1000.3 needs float samples. The 1024.0 below
    // is exact as a half, and that layer stays half.
    const std::vector<float> depth = Flat(16, 16, 1000.3f, 1000.3f, 1000.3f, 1);
    const std::vector<float> wholeDepth = Flat(16, 16, 1024.0f, 1024.0f, 1024.0f, 1);
    std::vector<float> colour = Flat(16, 16, 0.2f, 0.4f, 0.6f, 1.0f);
    // The NaN is the first pixel's red, the first sample of the stored layer.
    colour[0] = NAN;
    ASSERT_TRUE(frame.AddLayer({"", grey.data(), 16, 16}, error)) << error;
    ASSERT_TRUE(frame.AddLayer({"spec", withAlpha.data(), 16, 16}, error));
    ASSERT_TRUE(frame.AddLayer({"Z", depth.data(), 16, 16}, error));
    ASSERT_TRUE(frame.AddLayer({"object_id", wholeDepth.data(), 16, 16}, error));
    ASSERT_TRUE(frame.AddLayer({"diffuse", colour.data(), 16, 16}, error));
    // A refused layer must add nothing: the count below still has six entries.
    EXPECT_FALSE(frame.AddLayer({"small", grey.data(), 8, 16}, error));
    EXPECT_EQ(error, "layer 'small' does not match the frame size");

    struct Expected {
        const char* name;
        uint16_t channels, dataType;
        int16_t kind;
    };
    // The unnamed layer becomes beauty, with one channel because it is grey. Its companion follows
    // directly with three, which moves the later layers up by one.
    const std::vector<Expected> expected = {
        {"beauty", 1, 1, 0}, {"beauty.bc6h", 3, 1, 0}, {"spec", 4, 1, 0},
        {"Z", 1, 2, 2},      {"object_id", 1, 1, 3},   {"diffuse", 3, 1, 0},
    };
    ASSERT_EQ(frame.writer->layers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const kvor::KvbxLayerRecord& record = frame.writer->layers[i].record;
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(record.NameView(), expected[i].name);
        EXPECT_EQ(record.channels, expected[i].channels);
        EXPECT_EQ(record.data_type, expected[i].dataType);
        EXPECT_EQ(record.kind, expected[i].kind);
    }
    // Lossless pictures have no knee to set.
    EXPECT_FALSE(frame.writer->attributes.getFloat("kvor.noise_floor"));
    // The NaN sample was written as 0.
    EXPECT_EQ(kvor::LoadLe<uint16_t>(frame.writer->layers[5].pixels.data()), 0);

    testsupport::TempDir dir;
    const std::string path = (dir / "frame.kvbx").string();
    // Lossless coders only: the companion's coder is not part of this build.
    frame.writer->layers.erase(frame.writer->layers.begin() + 1);
    // Closes the gap that the removed companion left in the ids. Z moves from index 3 to 2, the
    // index read back below.
    for (uint32_t i = 0; i < frame.writer->layers.size(); ++i) frame.writer->layers[i].record.id = i;
    ASSERT_EQ(frame.writer->writeToFile(path), KvorResult::Ok);
    kvor::KvorReader reader;
    ASSERT_EQ(reader.openFile(path), KvorResult::Ok);
    std::vector<uint8_t> zDepth(16 * 16 * 4);
    ASSERT_EQ(reader.readAov(2, 0, zDepth), KvorResult::Ok);
    // Exact equality is right here, as the depth was stored as float and coded without loss.
    EXPECT_EQ(kvor::LoadFloatLe(zDepth.data()), 1000.3f);
}

TEST(KvorFrameWriter, GrainSetsTheKneeOncePerFrame) {
    KvorWriteSettings settings;
    settings.profile = "htj2k";
    settings.noise_floor = 0.02f;
    KvorFrameWriter frame;
    std::string error;
    ASSERT_TRUE(frame.Begin(16, 16, settings, error));
    const std::vector<float> grey = Flat(16, 16, 0.5f, 0.5f, 0.5f, 1.0f);
    ASSERT_TRUE(frame.AddLayer({"", grey.data(), 16, 16}, error));
    // A noise floor of 0.02 puts the knee at 0.5; the floor of 0 further down gives 0.002.
    EXPECT_EQ(frame.writer->knee, 0.5f);
    EXPECT_EQ(frame.writer->attributes.getFloat("kvor.noise_floor_fade_hi"), 0.5f);
    EXPECT_EQ(frame.written_layers.size(), 1u);

    // The next frame of a group is predicted from this one's layer of the same name.
    kvor::KvorExportReference previous;
    previous.name = "shot.0001.kvbx";
    previous.width = previous.height = 16;
    previous.group_position = 2;
    // The reference has the same name, size, single channel and half samples as the layer to come.
    previous.layers["beauty"] = {frame.writer->layers[0].pixels, 1, 1};
    KvorFrameWriter next;
    ASSERT_TRUE(next.Begin(16, 16, settings, error));
    // Set after Begin and before AddLayer, which does the predicting. It is a plain pointer, so
    // previous must outlive its use by next.
    next.reference = &previous;
    ASSERT_TRUE(next.AddLayer({"", grey.data(), 16, 16}, error));
    EXPECT_EQ(next.predicted_layers, 1u);
    EXPECT_EQ(next.writer->attributes.getString("temporal.reference"), "shot.0001.kvbx");
    // One more than the reference's group position of 2.
    EXPECT_EQ(next.writer->attributes.getInt("temporal.gop_index"), 3);
    EXPECT_EQ(next.writer->attributes.getInt("temporal.mode"), 0);
    EXPECT_EQ(next.writer->attributes.getFloat("temporal.predicted"), 1.0f);
    EXPECT_EQ(next.writer->layers[0].prediction, previous.layers["beauty"].samples);

    settings.profile = "wavelet";
    settings.noise_floor = 0.0f;
    // The same frame object is begun again, and its knee follows the new settings instead of
    // keeping 0.5.
    ASSERT_TRUE(frame.Begin(16, 16, settings, error));
    ASSERT_TRUE(frame.AddLayer({"", grey.data(), 16, 16}, error));
    EXPECT_EQ(frame.writer->knee, 0.002f);
    // A floor of 0 is still recorded for this lossy profile, whereas the lossless frame in the
    // earlier test has no such attribute.
    EXPECT_EQ(frame.writer->attributes.getFloat("kvor.noise_floor"), 0.0f);

    // A measured grain: the median of |centre - neighbour mean| of a checker.
    std::vector<float> checker(32 * 32 * 4, 1.0f);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c) checker[(y * 32 + x) * 4 + c] = (x + y) % 2 ? 0.5f : 0.52f;
    // In the checker a pixel differs from its four direct neighbours by 0.02. The factor 1.4826
    // turns a median deviation into a Gaussian sigma, and 1.118, the root of 1 + 1/4, takes out
    // the noise of the four-neighbour mean. The result is about 0.0265.
    EXPECT_NEAR(kvor::EstimateNoiseSigma(checker.data(), 32, 32), 0.02f * 1.4826f / 1.118f, 1e-5);
    // A 9 x 9 picture is too small to measure and gives 0, although the same checker data lies
    // behind it.
    EXPECT_EQ(kvor::EstimateNoiseSigma(checker.data(), 9, 9), 0.0f);
}

TEST(KvorFrameWriter, DataPassesAreToldByTheirNames) {
    for (const char* name : {"Z", "object_id", "uv", "P.position", "crypto_material", "coverage", "motion_vector"})
        EXPECT_TRUE(kvor::IsDataPass(name)) << name;
    // A name that merely begins like a data pass does not count: zebra is no Z and ident is no id.
    for (const char* name : {"zebra", "ident", "albedo", "beauty", "specular"})
        EXPECT_FALSE(kvor::IsDataPass(name)) << name;
}

// The depth guide is the red channel with non-finite values as 0, and the
// writer takes the plane over rather than copying it.
TEST(KvorFrameWriter, TheDepthPlaneIsMadeFiniteAndTakenOver) {
    std::vector<float> rgba = Flat(2, 1, 3.0f, 0.0f, 0.0f, 1.0f);
    // Index 4 is the second pixel's red, the channel that the plane is made from.
    rgba[4] = std::nanf("");
    std::vector<float> plane = kvor::DepthPlaneFromRgba(rgba.data(), 2, 1);
    ASSERT_EQ(plane, (std::vector<float>{3.0f, 0.0f}));
    // The address is noted before the hand-over, since plane is empty afterwards; the same address
    // inside the writer proves that the buffer itself moved.
    const float* bytes = plane.data();
    KvorFrameWriter writer;
    writer.TakePlane(plane);
    EXPECT_TRUE(plane.empty());
    ASSERT_EQ(writer.depth.size(), 2u);
    EXPECT_EQ(writer.depth.data(), bytes) << "the plane changed hands without a copy";
}

}  // namespace
