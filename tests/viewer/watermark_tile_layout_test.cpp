// The tiled watermark's layout and its cache.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/watermark_tile_layout.h"

namespace {

WatermarkTileRequest Picture(float angle, float spacing) {
    WatermarkTileRequest request;
    request.picture_x = 100;
    request.picture_y = 50;
    request.picture_width = 800;
    request.picture_height = 450;
    request.angle = angle;
    request.spacing = spacing;
    return request;
}

TEST(WatermarkTileLayoutTest, UnrotatedRowsAreBricksThatCoverThePicture) {
    const WatermarkTileLayout layout = LayOutWatermarkTiles(Picture(0.0f, 2.0f), 100.0f, 20.0f);
    EXPECT_FLOAT_EQ(layout.column_step, 140.0f);  // width + spacing x height
    EXPECT_FLOAT_EQ(layout.row_step, 60.0f);      // (spacing + 1) x height
    ASSERT_FALSE(layout.tiles.empty());
    for (const WatermarkTile& tile : layout.tiles) {
        const float along = tile.x - 500.0f;  // the picture's centre
        const float shift = tile.row % 2 != 0 ? 70.0f : 0.0f;
        EXPECT_NEAR(std::fmod(std::fabs(along - shift), 140.0f), 0.0f, 0.01f) << "odd rows shift by half a step";
        EXPECT_NEAR(tile.y, 275.0f + tile.row * 60.0f, 0.01f);
        // Every kept tile's box touches the picture.
        EXPECT_LT(tile.x - 70.0f, 900.5f);
        EXPECT_GT(tile.x + 70.0f, 99.5f);
    }
    // The corners are covered: some tile's box holds the picture's top-left.
    bool corner = false;
    for (const WatermarkTile& tile : layout.tiles)
        corner = corner || (std::fabs(tile.x - 100.0f) <= 70.0f && std::fabs(tile.y - 50.0f) <= 30.0f);
    EXPECT_TRUE(corner);
}

TEST(WatermarkTileLayoutTest, LimitsVisibleAreaAndTheCellCap) {
    WatermarkTileRequest request = Picture(-30.0f, 2.0f);
    request.visible_x = 0;
    request.visible_y = 0;
    request.visible_width = 500;
    request.visible_height = 300;
    const WatermarkTileLayout half = LayOutWatermarkTiles(request, 100.0f, 20.0f);
    EXPECT_FLOAT_EQ(half.area_x, 100.0f);
    EXPECT_FLOAT_EQ(half.area_width, 400.0f);
    EXPECT_FLOAT_EQ(half.area_height, 250.0f);
    EXPECT_LT(half.tiles.size(), LayOutWatermarkTiles(Picture(-30.0f, 2.0f), 100.0f, 20.0f).tiles.size());

    const WatermarkTileLayout tiny = LayOutWatermarkTiles(Picture(0.0f, 0.5f), 0.0f, 0.0f);
    EXPECT_TRUE(tiny.truncated) << "a 1-pixel mark would need more than 40000 cells";
    EXPECT_TRUE(tiny.tiles.empty());
    EXPECT_TRUE(LayOutWatermarkTiles(WatermarkTileRequest{}, 100.0f, 20.0f).tiles.empty()) << "no picture";
}

TEST(WatermarkTileLayoutTest, TheCacheMeasuresAndLaysOutOnlyOnChange) {
    WatermarkTileLayoutCache cache;
    int measured = 0;
    const auto measure = [&] {
        ++measured;
        return std::pair<float, float>{100.0f, 20.0f};
    };
    const WatermarkTileRequest request = Picture(-30.0f, 2.0f);
    const std::size_t tiles = cache.Layout("CONFIDENTIAL", 13.0f, request, measure).tiles.size();
    cache.Layout("CONFIDENTIAL", 13.0f, request, measure);
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(cache.Layouts(), 1);
    WatermarkTileRequest moved = request;
    moved.picture_x += 10.0f;
    EXPECT_EQ(cache.Layout("CONFIDENTIAL", 13.0f, moved, measure).tiles.size(), tiles);
    EXPECT_EQ(measured, 1) << "a moved picture is laid out again, not measured";
    EXPECT_EQ(cache.Layouts(), 2);
    cache.Layout("CONFIDENTIAL", 26.0f, moved, measure);
    EXPECT_EQ(cache.Measures(), 2) << "a new size is measured";
    EXPECT_EQ(cache.Layouts(), 2) << "and laid out again only when the measure changed";
    cache.Layout("DRAFT", 26.0f, moved, measure);
    EXPECT_EQ(cache.Layouts(), 3);
}

}  // namespace
