// Predicted pictures decoded through their chain of references, and layers
// that store another layer's chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_reconstruction.h"
#include "codec/kvor_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using kvor::KvorWriter;

std::vector<uint8_t> Frame(uint32_t side, int number) {
    std::vector<uint8_t> out(size_t{side} * side * 3 * 2);
    for (uint32_t i = 0; i < side * side; ++i)
        for (uint32_t c = 0; c < 3; ++c) {
            // Most of each frame repeats the last; one corner changes.
            const float value = (i < 8 && c == 0) ? 0.1f * (number % 9) : 0.3f + 0.002f * i + 0.1f * c;
            kvor::StoreLe(&out[(i * 3 + c) * 2], kvor::kvorFloatToHalf(value));
        }
    return out;
}

// Writes frames 0..count-1 of a group: frame 0 on its own, each later one
// predicted from the one before it. Returns the last frame's reconstruction.
std::vector<uint8_t> WriteGroup(const testsupport::TempDir& dir, int count) {
    std::vector<uint8_t> previous;
    for (int n = 0; n < count; ++n) {
        KvorWriter writer(16, 16, 16);
        writer.profile = static_cast<uint8_t>(kvor::KvorProfile::Htj2k);
        writer.addLayer("beauty", 3, 1, 0);
        EXPECT_EQ(writer.setLayerPixels(0, Frame(16, n)), KvorResult::Ok);
        if (n > 0) {
            const kvor::KvorTemporalRef ref{16, 16, 3, 1, previous.data()};
            EXPECT_EQ(writer.setTemporalReference(0, ref, nullptr), KvorResult::Ok);
            writer.attributes.setString("temporal.reference", "f" + std::to_string(n - 1) + ".kvbx");
        }
        EXPECT_EQ(writer.writeToFile((dir / ("f" + std::to_string(n) + ".kvbx")).string()), KvorResult::Ok);
        previous = writer.reconstructedPixels(0);
    }
    return previous;
}

TEST(KvbxReconstruction, ChainsDecodeForwardUpToSixtyFourPicturesBack) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> last = WriteGroup(dir, 66);
    std::string error;
    // f65 stands 65 predicted pictures after f0: one more than a chain may hold.
    EXPECT_FALSE(kvor::KvbxReconstruction((dir / "f65.kvbx").string(), "beauty", error));
    EXPECT_EQ(error, "temporal reference chain too long");
    const auto recon = kvor::KvbxReconstruction((dir / "f64.kvbx").string(), "beauty", error);
    ASSERT_TRUE(recon) << error;
    EXPECT_EQ(recon->width, 16u);
    // Played forward, the next picture finds its reference decoded already.
    const auto next = kvor::KvbxReconstruction((dir / "f65.kvbx").string(), "beauty", error);
    ASSERT_TRUE(next) << error;
    EXPECT_EQ(next->samples, last);
}

TEST(KvbxReconstruction, BrokenChainsNameThePictureThatFailed) {
    testsupport::TempDir dir;
    WriteGroup(dir, 6);
    std::filesystem::remove(dir / "f3.kvbx");
    std::string error;
    EXPECT_FALSE(kvor::KvbxReconstruction((dir / "f5.kvbx").string(), "beauty", error));
    EXPECT_EQ(error, (dir / "f3.kvbx").string() + ": Erreur d'entrée/sortie sur le fichier");
    EXPECT_FALSE(kvor::KvbxReconstruction((dir / "f1.kvbx").string(), "spec", error));
    EXPECT_EQ(error, (dir / "f1.kvbx").string() + ": no pass 'spec'");
}

TEST(KvbxLayerEquivalence, LayersSharingTheirChunksMapToTheFirst) {
    testsupport::TempDir dir;
    KvorWriter writer(32, 32, 16);
    writer.mip_count = 2;
    const std::vector<uint8_t> pixels = Frame(32, 1);
    for (const char* name : {"a", "b", "c.bc6h", "d"}) writer.addLayer(name, 3, 1, 0, 1);
    writer.addLayer("e", 3, 2, 0, 1);
    for (uint32_t i = 0; i < 4; ++i) ASSERT_EQ(writer.setLayerPixels(i, pixels), KvorResult::Ok);
    std::vector<uint8_t> floats(32 * 32 * 3 * 4, 0);
    ASSERT_EQ(writer.setLayerPixels(4, floats), KvorResult::Ok);
    const auto path = (dir / "layers.kvbx").string();
    ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);
    const kvor::KvbxLayerEquivalence table = kvor::KvbxLayerEquivalents(path);
    ASSERT_EQ(table.levels, 2);
    // Visible layers a, b, d, e: b and d share a's chunks; e is float.
    for (const auto& level : table.same_as) EXPECT_EQ(level, (std::vector<int32_t>{0, 0, 0, 3}));
    EXPECT_EQ(kvor::KvbxLayerEquivalents((dir / "missing.kvbx").string()).levels, 0);
}

}  // namespace
