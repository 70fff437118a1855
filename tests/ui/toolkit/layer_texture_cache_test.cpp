/*
 * Runs the layer texture cache with a fake uploader and a frame counter set by hand, so hits,
 * builds, ageing and eviction can be checked exactly. A lookup passes a key and a rasterise
 * function; on a miss the cache calls the function and uploads the result, and on a hit it returns
 * what it stored. Tests move time by changing `frame` before the next Lookup or Sweep.
 */
#include "ui/toolkit/layer_texture_cache.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Hands out the names 1, 2, 3 and so on, and keeps those not yet deleted in `live`, so a second
// delete of a name shows up as an erase that removes nothing.
class FakeUploader final : public LayerTextureUploader {
public:
    uint32_t Create(const std::vector<uint8_t>& rgba, int32_t width, int32_t height) override {
        last_rgba = rgba;
        EXPECT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        live.insert(next);
        return next++;
    }
    void Delete(uint32_t texture) override {
        EXPECT_EQ(live.erase(texture), 1u) << "deleted twice or never made";
        ++deleted;
    }
    std::set<uint32_t> live;
    std::vector<uint8_t> last_rgba;
    uint32_t next = 1;
    int deleted = 0;
};

struct CacheFixture : ::testing::Test {
    CacheFixture() {
        LayerCacheHooks hooks;
        hooks.frame = [this] { return frame; };
        cache = std::make_unique<LayerTextureCache>(hooks, uploader, budget);
    }

    LayerTextureRequest Layer(uint64_t key, int32_t width, int32_t height) {
        LayerTextureRequest request;
        request.key = key;
        // Runs when the cache asks for pixels, not when the request is made, so `rasterised`
        // counts misses.
        request.rasterise = [this, width, height] {
            ++rasterised;
            LayerCoverage coverage;
            coverage.x = 3;
            coverage.y = 4;
            coverage.width = width;
            coverage.height = height;
            coverage.values.assign(static_cast<size_t>(std::max(width, 0) * std::max(height, 0)), 0.5f);
            return coverage;
        };
        return request;
    }

    int32_t frame = 10;
    int rasterised = 0;
    int64_t budget = 1000;
    std::shared_ptr<FakeUploader> uploader = std::make_shared<FakeUploader>();
    // Declared last, so it is destroyed first, while the frame counter read by its hook still
    // exists.
    std::unique_ptr<LayerTextureCache> cache;
};

TEST(CoverageToRgbaTest, WhiteTexelsWithCoverageAlpha) {
    // Coverage is clamped to 0..1 and then rounded: 0.5 x 255 = 127.5 gives 128, and 0.001 x 255
    // gives 0.
    const std::vector<uint8_t> rgba = CoverageToRgba({-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 0.001f});
    const std::vector<uint8_t> alphas = {0, 0, 128, 255, 255, 0};
    for (size_t i = 0; i < alphas.size(); ++i) {
        EXPECT_EQ(rgba[i * 4 + 0], 255);
        EXPECT_EQ(rgba[i * 4 + 1], 255);
        EXPECT_EQ(rgba[i * 4 + 2], 255);
        EXPECT_EQ(rgba[i * 4 + 3], alphas[i]) << i;
    }
}

TEST_F(CacheFixture, BuildsOnceAndCountsHitsAndFrames) {
    const auto first = cache->Lookup(Layer(1, 4, 2));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, (LayerTexture{1, 3, 4, 4, 2}));
    EXPECT_EQ(cache->Lookup(Layer(1, 4, 2)), first);
    EXPECT_EQ(rasterised, 1);
    EXPECT_EQ(cache->HitTotal(), 1);
    EXPECT_EQ(cache->BuiltThisFrame(), 1);
    EXPECT_EQ(cache->TexturesUsedThisFrame(), 1u);
    ++frame;
    // The per-frame counts start again in the new frame, while the total and the entry itself
    // stay.
    cache->Sweep();
    cache->Sweep();  // a second sweep in the frame changes nothing
    EXPECT_EQ(cache->BuiltThisFrame(), 0);
    EXPECT_EQ(cache->BuiltTotal(), 1);
    EXPECT_EQ(cache->TexturesUsedThisFrame(), 0u);
    cache->MarkUsed(1);
    cache->MarkUsed(99);  // unknown keys are not added
    EXPECT_EQ(cache->TexturesUsedThisFrame(), 1u);
    EXPECT_EQ(cache->EntryCount(), 1u);
}

TEST_F(CacheFixture, EmptyLayerIsRememberedWithoutATexture) {
    EXPECT_FALSE(cache->Lookup(Layer(5, 0, 7)).has_value());
    EXPECT_FALSE(cache->Lookup(Layer(5, 0, 7)).has_value());
    EXPECT_EQ(rasterised, 1);
    EXPECT_TRUE(cache->Contains(5));
    EXPECT_TRUE(uploader->live.empty());
    // A raster shorter than its stated size is refused rather than read past its end.
    LayerTextureRequest short_raster = Layer(6, 4, 4);
    // One value is given for a stated 4 x 4 layer, which needs 16.
    short_raster.rasterise = [] { return LayerCoverage{{0.5f}, 0, 0, 4, 4}; };
    EXPECT_FALSE(cache->Lookup(short_raster).has_value());
    EXPECT_TRUE(uploader->live.empty());
}

TEST_F(CacheFixture, EntriesUnusedForLongerThanTheAgeLimitGo) {
    cache->Lookup(Layer(1, 2, 2));
    cache->Lookup(Layer(2, 2, 2));
    // Key 1 was last used at frame 10, so at frame 130 it has exactly the greatest age that is
    // kept.
    frame += 120;  // 120 frames unused: both kept
    cache->Lookup(Layer(2, 2, 2));
    EXPECT_EQ(cache->EntryCount(), 2u);
    frame += 1;  // 121 for the first, 1 for the second
    cache->Sweep();
    EXPECT_FALSE(cache->Contains(1));
    EXPECT_TRUE(cache->Contains(2));
    EXPECT_EQ(uploader->deleted, 1);

    // After removal the next request rasterises again.
    const int before = rasterised;
    cache->Lookup(Layer(1, 2, 2));
    EXPECT_EQ(rasterised, before + 1);
}

TEST_F(CacheFixture, BudgetEvictsLeastRecentlyUsedButNotThisFrame) {
    cache->Lookup(Layer(1, 20, 20));  // 400 px, frame 10
    ++frame;
    cache->Lookup(Layer(2, 20, 20));  // frame 11
    ++frame;
    cache->Lookup(Layer(3, 20, 20));  // frame 12: 1200 px now, above 1000
    ++frame;
    // No Sweep is called here, so Lookup has to evict by itself. Dropping key 1 brings 1200 px
    // down to 800, within the budget of 1000, so key 2 stays.
    cache->Lookup(Layer(3, 20, 20));  // sweep at 13 evicts the oldest only
    EXPECT_FALSE(cache->Contains(1));
    EXPECT_TRUE(cache->Contains(2));
    EXPECT_TRUE(cache->Contains(3));

    EXPECT_EQ(uploader->live.size(), 2u);

    // A layer bigger than the whole budget is still built and shown.
    cache->Lookup(Layer(4, 40, 40));
    // Its 1600 px exceed the budget, but it was used in this frame and so is not evicted.
    EXPECT_TRUE(cache->Contains(4));
}

}  // namespace
