/*
 * Checks how StoreThumbnailStrip files pictures by layer and frame for one clip at a time, and how
 * total_bytes follows what is held. The caller passes pixels and a height but no width, so the
 * width comes from the float count: 320 * 90 * 4 floats at height 90 make 320 pixels. The tests
 * read the store's fields directly to see the effect of a call.
 */
#include "app/thumbnails/thumbnail_strip_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<float> Pixels(int32_t width, int32_t height, float value = 0.5f) {
    return std::vector<float>(size_t(width) * size_t(height) * 4, value);
}

const ThumbnailStrip* Find(const ThumbnailStripStore& store, int32_t layer, int32_t frame) {
    const auto layer_it = store.layers.find(layer);
    if (layer_it == store.layers.end()) return nullptr;
    const auto frame_it = layer_it->second.find(frame);
    return frame_it == layer_it->second.end() ? nullptr : &frame_it->second;
}

TEST(ThumbnailStripStore, WideStripsAreShrunkTo160Pixels) {
    ThumbnailStripStore store;
    ASSERT_TRUE(StoreThumbnailStrip(store, "/m/b.mov", 0, 3, Pixels(320, 90, 0.25f), 90));
    const ThumbnailStrip* strip = Find(store, 0, 3);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width, 160);
    EXPECT_EQ(strip->height, 45);
    ASSERT_EQ(strip->pixels.size(), 160u * 45u * 4u);
    EXPECT_FLOAT_EQ(strip->pixels[100], 0.25f);
    // The total counts the shrunk picture, not the one passed in.
    EXPECT_EQ(store.total_bytes, 160u * 45u * 4u * sizeof(float));
}

TEST(ThumbnailStripStore, MalformedStripsAreIgnored) {
    struct Case {
        const char* what;
        std::string path;
        std::vector<float> pixels;
        int32_t height;
    };
    // In the last case 28 floats at height 2 make 3.5 pixels a row, so no whole width fits.
    const Case cases[] = {
        {"no path", "", Pixels(4, 2), 2},
        {"no pixels", "/m/b.mov", {}, 2},
        {"no height", "/m/b.mov", Pixels(4, 2), 0},
        {"not whole rows", "/m/b.mov", std::vector<float>(4 * 2 * 3 + 4), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThumbnailStripStore store;
        EXPECT_FALSE(StoreThumbnailStrip(store, c.path, 0, 0, c.pixels, c.height));
        EXPECT_TRUE(store.layers.empty());
        EXPECT_EQ(store.total_bytes, 0u);
    }
}

TEST(ThumbnailStripStore, AnotherClipEmptiesTheStoreAndReplacementsKeepTheTotal) {
    ThumbnailStripStore store;
    ASSERT_TRUE(StoreThumbnailStrip(store, "C:/m/b.mov", 0, 1, Pixels(8, 2), 2));
    ASSERT_TRUE(StoreThumbnailStrip(store, "C:/m/b.mov", 1, 1, Pixels(8, 2), 2));  // the same clip
    // The old 8x2 picture's bytes leave the total as the 4x2 one's come in: 16 + 8 pixels remain
    // at four floats each, 384 bytes with 4-byte floats.
    ASSERT_TRUE(StoreThumbnailStrip(store, "C:/m/b.mov", 1, 1, Pixels(4, 2), 2));  // replaces
    EXPECT_EQ(store.total_bytes, (8u * 2u + 4u * 2u) * 4u * sizeof(float));
    EXPECT_EQ(Find(store, 1, 1)->width, 4);

    ASSERT_TRUE(StoreThumbnailStrip(store, "/m/other.mov", 0, 9, Pixels(2, 1), 1));
    EXPECT_EQ(Find(store, 0, 1), nullptr);
    EXPECT_EQ(Find(store, 1, 1), nullptr);
    EXPECT_EQ(store.clip_path, "/m/other.mov");
    EXPECT_EQ(store.total_bytes, 2u * 4u * sizeof(float));

    ClearThumbnailStripCache(store);
    EXPECT_TRUE(store.layers.empty());
    EXPECT_TRUE(store.clip_path.empty());
    EXPECT_EQ(store.total_bytes, 0u);
}

TEST(ThumbnailStripStore, ANewEntryPastTheByteCapIsNotStoredButAReplacementIs) {
    ThumbnailStripStore store;
    ASSERT_TRUE(StoreThumbnailStrip(store, "/m/b.mov", 0, 0, Pixels(2, 1), 1));
    // Set by hand to spare filling the store. A 2x1 picture needs 32 bytes and only 8 are left.
    store.total_bytes = kStripStoreMaxBytes - 8;  // as if nearly full
    EXPECT_FALSE(StoreThumbnailStrip(store, "/m/b.mov", 0, 1, Pixels(2, 1), 1));
    EXPECT_EQ(Find(store, 0, 1), nullptr);
    EXPECT_EQ(store.total_bytes, kStripStoreMaxBytes - 8);
    // Taking the place of a picture of the same size adds no bytes, so the cap does not stand in
    // its way.
    EXPECT_TRUE(StoreThumbnailStrip(store, "/m/b.mov", 0, 0, Pixels(2, 1, 0.75f), 1));
    EXPECT_FLOAT_EQ(Find(store, 0, 0)->pixels[0], 0.75f);
}

}  // namespace
