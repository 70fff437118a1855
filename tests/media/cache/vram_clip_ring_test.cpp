// The clip on screen's texture ring: a clip switch parks the old textures
// and brings back the new clip's, and textures of another proxy scale go.
#include "media/cache/vram_clip_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Surroundings for the ring under test. The lambdas capture this Env, so it must outlive the
// environments Of() hands out; scales and generation can be changed between calls, and deleted
// grows over the whole test.
struct Env {
    std::map<std::string, float> scales;
    std::vector<uint32_t> deleted;
    uint64_t generation = 1;

    VramRingEnvironment Of(double now) {
        VramRingEnvironment env;
        env.cache_generation = generation;
        // A clip without an entry gives 0.0, which stands for an unknown scale. The count() check
        // keeps operator[] from inserting one.
        env.scale_of = [this](const std::string& clip) { return scales.count(clip) ? scales[clip] : 0.0f; };
        env.delete_texture = [this](uint32_t texture) { deleted.push_back(texture); };
        env.now = now;
        return env;
    }
};

TEST(VramClipRing, ASwitchParksTheOldClipAndBringsBackTheNewOnes) {
    Env env;
    env.scales = {{"a.mov", 1.0f}, {"b.mov", 1.0f}};
    VramClipRing ring;
    ring.SwitchToClip("a.mov", env.Of(1.0));
    // The values are texture id, scale and bytes, so the two entries park as 100 + 50 = 150 bytes.
    ring.textures()[0] = {11, 1.0f, 100};
    ring.textures()[1] = {12, 1.0f, 50};
    ring.filled = true;
    ring.fill_count = 2;
    ring.SwitchToClip("b.mov", env.Of(2.0));
    EXPECT_TRUE(ring.textures().empty());
    EXPECT_FALSE(ring.filled);
    EXPECT_EQ(ring.fill_count, 0);
    ASSERT_EQ(ring.parked().count("a.mov"), 1u);
    EXPECT_EQ(ring.parked().at("a.mov").bytes, 150u);
    EXPECT_DOUBLE_EQ(ring.parked().at("a.mov").parked_at, 2.0);

    ring.SwitchToClip("a.mov", env.Of(3.0));
    EXPECT_EQ(ring.textures().size(), 2u) << "back from the parked store";
    EXPECT_EQ(ring.parked().count("a.mov"), 0u);
    EXPECT_TRUE(env.deleted.empty());
}

TEST(VramClipRing, TexturesOfAnotherScaleAreDeletedOnceTheCacheMoves) {
    Env env;
    env.scales = {{"a.mov", 0.5f}};
    VramClipRing ring;
    ring.SwitchToClip("a.mov", env.Of(1.0));
    ring.textures()[0] = {21, 0.5f, 10};
    ring.textures()[1] = {22, 1.0f, 40};
    // The textures were put into the map by hand, so the byte total is set by hand too: 10 + 40.
    // Deleting texture 22 must take off its 40 and leave 10.
    ring.vram_bytes() = 50;
    ring.DropOtherScale(env.Of(1.1));
    EXPECT_TRUE(env.deleted.empty()) << "the cache and clip did not move since the switch";
    ++env.generation;
    ring.DropOtherScale(env.Of(1.2));
    EXPECT_EQ(env.deleted, (std::vector<uint32_t>{22}));
    EXPECT_EQ(ring.vram_bytes(), 10u);
    EXPECT_EQ(ring.textures().count(0), 1u) << "within 0.01 of the clip's scale";

    env.scales["a.mov"] = 0.0f;  // unknown scale: nothing is judged
    ring.textures()[2] = {23, 1.0f, 5};
    ++env.generation;
    ring.DropOtherScale(env.Of(1.3));
    // Still the one deletion from before: texture 23 stays although its generation moved.
    EXPECT_EQ(env.deleted.size(), 1u);
}

}  // namespace
