// A ".kvbx" layer whose chunks are another layer's is served from that
// layer's cached frame, sharing its pixels.
#include "playback/track_frames/equivalent_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/kvor_writer.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_scratch_depth.h"
#include "model/frame_data.h"
#include "settings/preference_store.h"
#include "tests/media/cache/ram_cache_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Layers a, b (a copy of a) and c (other pixels), one mip level.
std::string WriteLayers(const testsupport::TempDir& dir) {
    kvor::KvorWriter writer(16, 16, 16);
    // 16 * 16 pixels with 3 values of 2 bytes each make 1536 bytes. Equal fill bytes are what make
    // layers 0 and 1 equivalent.
    std::vector<uint8_t> same(16 * 16 * 3 * 2, 7);
    std::vector<uint8_t> other(16 * 16 * 3 * 2, 9);
    // All layers are added before any pixels are set, because setLayerPixels addresses them by
    // their position in this order.
    for (const char* name : {"a", "b", "c"}) writer.addLayer(name, 3, 1, 0, 1);
    EXPECT_EQ(writer.setLayerPixels(0, same), KvorResult::Ok);
    EXPECT_EQ(writer.setLayerPixels(1, same), KvorResult::Ok);
    EXPECT_EQ(writer.setLayerPixels(2, other), KvorResult::Ok);
    const std::string path = (dir / "passes.kvbx").string();
    EXPECT_EQ(writer.writeToFile(path), KvorResult::Ok);
    return path;
}

// Caches a made-up frame under path, number and layer. Its pixels do not come from the file, so a
// test can choose scale and type freely while the file alone decides which layers are equivalent.
void PutLayer(RAMCache& cache, const std::string& path, int32_t layer, float scale, int32_t gl_type,
              int32_t number = 4) {
    const FrameID key(path, number, layer);
    FrameDataPtr frame = ramcachetest::MakeFrame(key, scale, 16 * 16 * 4);
    frame->width = 16;
    frame->height = 16;
    frame->gl_type = gl_type;
    cache.Put(key, frame);
}

TEST(EquivalentLayer, TheMipLevelFollowsTheScale) {
    EXPECT_EQ(EquivalentLayerMipLevel(0.5f, 3), 1);
    // Each level halves the size. Level 2 is 0.25, too small for 0.3, so the larger level 1 is
    // taken; 0.2 can use level 2.
    EXPECT_EQ(EquivalentLayerMipLevel(0.3f, 3), 1);
    EXPECT_EQ(EquivalentLayerMipLevel(0.2f, 3), 2);
    // 0.01 would call for a much deeper level, but with three levels the last index is 2.
    EXPECT_EQ(EquivalentLayerMipLevel(0.01f, 3), 2);
    EXPECT_EQ(EquivalentLayerMipLevel(1.0f, 3), 0);
    // A scale of zero has no matching level and falls back to full size.
    EXPECT_EQ(EquivalentLayerMipLevel(0.0f, 3), 0);
    EXPECT_EQ(EquivalentLayerMipLevel(0.2f, 1), 0);
}

TEST(EquivalentLayer, ASharingLayerTakesTheCachedPixelsOnlyAtTheSameScaleAndDepth) {
    testsupport::TempDir dir;
    const std::string path = WriteLayers(dir);
    RAMCache cache(uint64_t{1} << 28, nullptr);
    // The type the path would decode to now; a cached frame of another type is not shared.
    const int32_t depth = GlTypeOfBitDepth(DecodeBitDepth(path));
    FrameData frame;
    EXPECT_FALSE(ServeFromEquivalentLayer(&cache, path, FrameID(path, 4, 1), 1.0f, frame)) << "nothing cached";

    PutLayer(cache, path, 0, 1.0f, depth);
    ASSERT_TRUE(ServeFromEquivalentLayer(&cache, path, FrameID(path, 4, 1), 1.0f, frame));
    EXPECT_EQ(frame.pixels, cache.Get(FrameID(path, 4, 0))->pixels) << "shared, not copied";
    EXPECT_EQ(frame.width, 16);
    EXPECT_EQ(frame.byte_size, 16 * 16 * 4);

    FrameData other;
    // Layer 0 stands for the pair a and b, so there is no other layer to take its frame from, even
    // though its own frame is cached.
    EXPECT_FALSE(ServeFromEquivalentLayer(&cache, path, FrameID(path, 4, 0), 1.0f, other)) << "its own representative";
    EXPECT_FALSE(ServeFromEquivalentLayer(&cache, path, FrameID(path, 4, 2), 1.0f, other)) << "other pixels";
    EXPECT_FALSE(ServeFromEquivalentLayer(&cache, path, FrameID(path, 4, 1), 0.5f, other)) << "another scale";
    EXPECT_FALSE(ServeFromEquivalentLayer(nullptr, path, FrameID(path, 4, 1), 1.0f, other));

    // Frame number 5 keeps this entry apart from the matching one at number 4, and the type is
    // picked to differ from depth, leaving depth as the only obstacle.
    PutLayer(cache, path, 0, 1.0f, depth == kGlUnsignedByte ? kGlFloat : kGlUnsignedByte, 5);
    EXPECT_FALSE(ServeFromEquivalentLayer(&cache, path, FrameID(path, 5, 1), 1.0f, other)) << "another depth";
}

// Only the BC6H mode in force closes the road: the preference on a card that
// takes no BC6H textures leaves the frames as pixels, which layers still share.
TEST(EquivalentLayer, OnlyTheBc6hModeInForceKeepsALayerFromSharing) {
    testsupport::TempDir dir;
    const std::string path = WriteLayers(dir);
    RAMCache cache(uint64_t{1} << 28, nullptr);
    PutLayer(cache, path, 0, 1.0f, GlTypeOfBitDepth(DecodeBitDepth(path)));
    // Both settings are process-wide, so they are saved here and put back at the end. The loop
    // uses EXPECT, not ASSERT, so a failed row still reaches the restoring lines.
    const bool preference_before = Preferences().kvbx_bc6h_vram.Load();
    const bool card_before = DecodeSettings().card_takes_bc6h.load();
    const struct {
        bool preference, card, shares;
    } cases[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const auto& c : cases) {
        Preferences().kvbx_bc6h_vram = c.preference;
        DecodeSettings().card_takes_bc6h.store(c.card);
        FrameData frame;
        EXPECT_EQ(ServeFromEquivalentLayer(&cache, path, FrameID(path, 4, 1), 1.0f, frame), c.shares)
            << "preference " << c.preference << ", card " << c.card;
    }
    Preferences().kvbx_bc6h_vram = preference_before;
    DecodeSettings().card_takes_bc6h.store(card_before);
}

}  // namespace
