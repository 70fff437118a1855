/*
 * Checks two ways of taking something from a shown picture: a reduced copy kept in a playlist row,
 * and a colour picked into the paint settings. The copy cases build small RGB pictures, keep them
 * under a layer and frame, and read back pixels, size and byte count, including the budget that
 * all rows share. The picker cases run press, drag and release as successive calls on the shared
 * paint state, so their order matters.
 */
#include "app/paint/drawn_frame_picture.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/paint/paint_colour_pick.h"
#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_cache.h"
#include "review/annotations/paint_settings.h"

namespace {

// An 8-bit RGB picture without alpha (three bytes a pixel) of one colour.
FrameDataPtr RgbPicture(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    FrameDataPtr picture = MakeFrameData();
    picture->state = kFrameStateReady;
    picture->width = width;
    picture->height = height;
    picture->gl_type = kGlUnsignedByte;
    picture->has_alpha = false;
    picture->byte_size = int64_t{width} * height * 3;
    picture->pixels = std::make_shared<std::vector<uint8_t>>();
    for (int64_t i = 0; i < int64_t{width} * height; ++i) picture->pixels->insert(picture->pixels->end(), {r, g, b});
    picture->filled = true;
    return picture;
}

// The playlist is the fixture's own, not the shared one. Row 0 receives the pictures; row 1 is
// there to use up the common budget.
class DrawnFramePicture : public ::testing::Test {
protected:
    void SetUp() override {
        playlist.AppendRowAsIs(PlaylistItemForPath("/shots/a.mov"));
        playlist.AppendRowAsIs(PlaylistItemForPath("/shots/b.mov"));
    }
    // Meant for a layer and frame already kept, since the brackets do not report a missing one.
    // Cases where nothing may be kept ask empty() on the row's container instead.
    const std::vector<float>& Kept(int32_t layer, int32_t frame) {
        return playlist.at(0).kept_thumb_pixels[layer][frame];
    }

    PlaylistManager playlist;
};

TEST_F(DrawnFramePicture, ASmallCopyIsKeptUnderItsLayerAndFrameAndReplacedLater) {
    ASSERT_TRUE(KeepDrawnFramePicture(playlist, 0, 1, 7, RgbPicture(320, 240, 51, 102, 255)));
    const auto size = playlist.at(0).kept_thumb_sizes[1][7];
    EXPECT_EQ(size, std::make_pair(160, 120));
    // Four floats a pixel are kept although the source has three bytes: 51 / 255 = 0.2, 102 / 255
    // = 0.4, 255 / 255 = 1, and alpha is filled in as 1.
    ASSERT_EQ(Kept(1, 7).size(), 160u * 120u * 4u);
    // Read as three bytes a pixel: a four-byte read would shift the colours.
    EXPECT_NEAR(Kept(1, 7)[0], 0.2f, 1e-3f);
    EXPECT_NEAR(Kept(1, 7)[1], 0.4f, 1e-3f);
    EXPECT_NEAR(Kept(1, 7)[2], 1.0f, 1e-3f);
    EXPECT_NEAR(Kept(1, 7)[3], 1.0f, 1e-3f);
    const int64_t bytes = playlist.at(0).kept_thumb_bytes;
    // Four channels of four bytes each: 160 * 120 * 16 = 307200 bytes.
    EXPECT_EQ(bytes, 160 * 120 * 4 * 4);

    ASSERT_TRUE(KeepDrawnFramePicture(playlist, 0, 1, 7, RgbPicture(320, 240, 0, 0, 0)));
    EXPECT_EQ(Kept(1, 7)[0], 0.0f) << "the later picture replaces the earlier";
    EXPECT_EQ(playlist.at(0).kept_thumb_bytes, bytes) << "a replaced picture is counted once";
}

TEST_F(DrawnFramePicture, AThinPictureKeepsAtLeastOneLine) {
    ASSERT_TRUE(KeepDrawnFramePicture(playlist, 0, 0, 0, RgbPicture(4000, 2, 9, 9, 9)));
    // 4000 to 160 is a reduction by 25, which would leave 2 / 25 of a line, so the height is held
    // at 1.
    EXPECT_EQ(playlist.at(0).kept_thumb_sizes[0][0], std::make_pair(160, 1));
}

TEST_F(DrawnFramePicture, NothingIsKeptForABadRowOrPicture) {
    FrameDataPtr placeholder = RgbPicture(8, 8, 1, 2, 3);
    placeholder->placeholder = true;
    // The playlist has rows 0 and 1, so 2 is the first number past the end.
    EXPECT_FALSE(KeepDrawnFramePicture(playlist, 2, 0, 0, RgbPicture(8, 8, 1, 2, 3)));
    EXPECT_FALSE(KeepDrawnFramePicture(playlist, -1, 0, 0, RgbPicture(8, 8, 1, 2, 3)));
    EXPECT_FALSE(KeepDrawnFramePicture(playlist, 0, 0, 0, nullptr));
    EXPECT_FALSE(KeepDrawnFramePicture(playlist, 0, 0, 0, placeholder));
    EXPECT_TRUE(playlist.at(0).kept_thumb_pixels.empty());
    EXPECT_EQ(playlist.at(0).kept_thumb_bytes, 0);
}

TEST_F(DrawnFramePicture, NoNewPictureOnceAllRowsWouldPassTheirBudget) {
    // Another row already holds nearly the whole budget.
    playlist.at(1).kept_thumb_bytes = kKeptThumbnailBytesLimit - 1000;
    // The copy needs 307200 bytes and at most 1000 are left, so it is refused whole and the row
    // stays untouched.
    EXPECT_FALSE(KeepDrawnFramePicture(playlist, 0, 0, 3, RgbPicture(320, 240, 1, 2, 3)));
    EXPECT_TRUE(playlist.at(0).kept_thumb_pixels.empty());
    // The process's adopted textures count against the budget too (an earlier
    // case may have left some).
    playlist.at(1).kept_thumb_bytes = kKeptThumbnailBytesLimit - 160 * 120 * 16 - AdoptedTextureBytes();
    EXPECT_TRUE(KeepDrawnFramePicture(playlist, 0, 0, 3, RgbPicture(320, 240, 1, 2, 3))) << "exactly the budget fits";
}

// ---- The viewer's colour picker ----------------------------------------------

class ViewportColourPicker : public ::testing::Test {
protected:
    // The opacity of 0.4 differs from the sampled values, so a picked colour's fourth component
    // shows where it came from.
    void SetUp() override {
        LivePaint() = LivePaintSettings{};
        LivePaint().opacity = 0.4f;
        PaintToolsEntries() = PaintToolsTable{};
        PaintToolsEntries().settings_tool = 2;  // the arrow's settings are live
    }
    // The lambda copies the pointer, not the count, so calls are added up in the caller's
    // variable. Returning true means a colour was read.
    static ShownColourSample Reads(float r, float g, float b, int* calls = nullptr) {
        return [=](float rgb[3]) {
            if (calls) ++*calls;
            rgb[0] = r, rgb[1] = g, rgb[2] = b;
            return true;
        };
    }
    // The picker writes to this variable: on release it becomes the tool to go back to.
    int32_t tool = kToolColorPicker;
};

TEST_F(ViewportColourPicker, EveryHeldFrameTakesTheShownColourWithThePaintOpacity) {
    int calls = 0;
    RunViewportColourPicker(tool, false, true, Reads(0.9f, 0.9f, 0.9f, &calls));
    EXPECT_EQ(calls, 0) << "a button held from elsewhere picks nothing";
    EXPECT_FALSE(LivePaint().has_color);

    // The two flags tell the stages apart: true, true starts a pick, false, true continues it, and
    // false, false is the release.
    RunViewportColourPicker(tool, true, true, Reads(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(LivePaint().color, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.4f}));
    EXPECT_TRUE(LivePaint().has_color);
    // Dragging on: over-bright and negative values are clamped, NaN is black.
    RunViewportColourPicker(tool, false, true, Reads(1.5f, -0.2f, std::nanf("")));
    EXPECT_EQ(LivePaint().color, (std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.4f}));
    // Off the picture the colour stays.
    RunViewportColourPicker(tool, false, true, [](float*) { return false; });
    EXPECT_EQ(LivePaint().color, (std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.4f}));
    EXPECT_EQ(tool, kToolColorPicker) << "the picker stays while held";

    // The sampler offers full green, so a read on release would turn the 0 checked below into 1.
    RunViewportColourPicker(tool, false, false, Reads(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(tool, 2) << "the release gives back the tool the settings belong to";
    EXPECT_EQ(LivePaint().color[1], 0.0f) << "the release reads nothing";
}

TEST_F(ViewportColourPicker, WithoutADrawingToolTheBrushTakesThePickedColour) {
    PaintToolsEntries().settings_tool = -1;
    RunViewportColourPicker(tool, true, true, Reads(0.1f, 0.2f, 0.3f));
    // No sampler is needed here, because the release does not read a colour.
    RunViewportColourPicker(tool, false, false, nullptr);
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(PaintToolsEntries().entries[0].color, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
}

}  // namespace
