/*
 * Checks how cached frames are reported as JSON and summed per playlist row, with hand-made groups
 * instead of a real cache. The groups, the row paths and the on-screen row and layer go in
 * together; out come one entry for each group, in the same order, and the sums filled on the side.
 * A second case checks the pixel type names alone.
 */
#include "app/automation/status/ram_info_breakdown.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "media/cache/ram_cache.h"
#include "model/frame_data.h"

namespace {

using nlohmann::json;

CacheBreakdownGroup Group(const std::string& path, int32_t layer, uint64_t frames, uint64_t bytes) {
    CacheBreakdownGroup group;
    group.path = path;
    group.layer = layer;
    group.entries = frames;
    group.bytes = bytes;
    // One byte more than bytes, so an answer that mixed up the two figures would show.
    group.buffer_bytes = bytes + 1;
    return group;
}

// Three rows, the second on screen at layer 2; the third row holds the
// first row's clip again; one clip is in no row.
TEST(RamInfoBreakdown, EachGroupTakesItsRowsRoleAndTheRowsTheirBytes) {
    const RamInfoRows rows{{"/a.exr", "/b.exr", "/a.exr"}, 1, 2};
    const std::vector<CacheBreakdownGroup> groups = {Group("/a.exr", 0, 10, 100), Group("/b.exr", 2, 4, 40),
                                                     Group("/b.exr", 0, 3, 30), Group("/gone.mov", 0, 5, 50),
                                                     Group("/a.exr", 1, 2, 20)};
    RamInfoSums sums;
    const json breakdown = RamInfoBreakdownJson(groups, rows, sums);
    // An ASSERT, as the loop below indexes expected by the same count.
    ASSERT_EQ(breakdown.size(), 5u);
    const struct {
        int item;
        const char* role;
    } expected[] = {{0, "playlist_item"}, {1, "on_screen"}, {1, "other_layer"}, {-1, "unlisted"}, {0, "other_layer"}};
    for (std::size_t i = 0; i < breakdown.size(); ++i) {
        EXPECT_EQ(breakdown[i]["item_index"], expected[i].item) << i;
        EXPECT_EQ(breakdown[i]["role"], expected[i].role) << i;
    }
    EXPECT_EQ(breakdown[0]["buffer_bytes"], 101.0);
    EXPECT_DOUBLE_EQ(sums.unlisted_bytes, 50.0);
    // The 30 bytes of /b.exr at layer 0 plus the 20 of /a.exr at layer 1.
    EXPECT_DOUBLE_EQ(sums.other_layer_bytes, 50.0);
    ASSERT_EQ(sums.rows.size(), 3u);
    // Other layers count in too: 100 + 20 here, 40 + 30 for the second row.
    EXPECT_DOUBLE_EQ(sums.rows[0].cached_bytes, 120.0);
    EXPECT_EQ(sums.rows[0].other_layer_frames, 2);
    EXPECT_DOUBLE_EQ(sums.rows[1].cached_bytes, 70.0);
    EXPECT_DOUBLE_EQ(sums.rows[1].other_layer_bytes, 30.0);
    // The row holding a clip a row above holds too counts nothing of it.
    EXPECT_DOUBLE_EQ(sums.rows[2].cached_bytes, 0.0);
}

// The kind wins where it names a format of its own: the first case carries a half-float type and
// still reads gpu-packed. Among these cases only kFrameKindCpuPixels is told apart by sample type.
TEST(RamInfoBreakdown, PixelTypesFollowTheKindThenTheSampleType) {
    const struct {
        uint32_t kind;
        int32_t gl_type;
        const char* name;
    } cases[] = {{kFrameKindGpuOwnFormat, kGlHalfFloat, "gpu-packed"},
                 {kFrameKindGpuYuv, 0, "yuv-planes"},
                 {kFrameKindGpuProRes, 0, "prores-packet"},
                 {FourLetterTag('B', 'C', '6', 'H'), kGlFloat, "bc6h"},
                 {kFrameKindCpuPixels, kGlHalfFloat, "half"},
                 {kFrameKindCpuPixels, kGlFloat, "float"},
                 {kFrameKindCpuPixels, kGlUnsignedShort, "u16"},
                 {kFrameKindCpuPixels, kGlUnsignedByte, "u8"}};
    for (const auto& c : cases) EXPECT_STREQ(RamInfoPixelType(c.kind, c.gl_type), c.name) << c.name;
}

}  // namespace
