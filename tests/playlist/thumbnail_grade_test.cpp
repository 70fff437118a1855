// The grade a small picture of a row is made with.
#include <gtest/gtest.h>

#include "model/playlist_item.h"
#include "media/decode/decode_scratch_depth.h"
#include "playlist/thumbnail_grade.h"

namespace {

TEST(ThumbnailGradeOf, EveryChannelAndTheNeutralGradeWhenOff) {
    GradingParams row;
    row.exposure = 1.5f;
    row.mask = 2;  // the viewer isolates one channel
    row.input_space = kInputSrgb + 1;
    row.display_space = kDisplaySrgb + 1;

    const ThumbnailGrade on = ThumbnailGradeOf(true, row);
    EXPECT_TRUE(on.enabled);
    EXPECT_FLOAT_EQ(on.grade.exposure, 1.5f);
    EXPECT_EQ(on.grade.mask, kMaskAll);

    const ThumbnailGrade off = ThumbnailGradeOf(false, row);
    EXPECT_FALSE(off.enabled);
    EXPECT_FLOAT_EQ(off.grade.exposure, 0.0f);
    EXPECT_EQ(off.grade.mask, kMaskAll);
    EXPECT_EQ(off.grade.input_space, row.input_space) << "the spaces stay the row's";
    EXPECT_EQ(off.grade.display_space, row.display_space);

    PlaylistItem item;
    item.grading = row;
    EXPECT_EQ(ThumbnailColourStateOfItem(item).grade.mask, kMaskAll) << "a card never shows one channel";
}

}  // namespace

// A picture with no row reads the input space a new clip of its kind starts
// with; a space the user set is never replaced, and a row is resolved once.
TEST(ThumbnailColourStateOfStandIn, APathAloneReadsItsKindsDefaultSpaceAndIsAlwaysReady) {
    DecodePictureSettings& settings = DecodeSettings();
    const int32_t linear = settings.default_space_scene_linear.load();
    const int32_t display = settings.default_space_display.load();
    settings.default_space_scene_linear = 3;
    settings.default_space_display = 2;
    const ThumbnailColourState exr = ThumbnailColourStateOfStandIn(PlaylistItemForPath("/plates/sh010.0001.EXR"));
    EXPECT_TRUE(exr.ready);
    EXPECT_EQ(exr.grade.input_space, 3);
    EXPECT_EQ(ThumbnailColourStateOfStandIn(PlaylistItemForPath("/plates/still.png")).grade.input_space, 2);

    PlaylistItem chosen = PlaylistItemForPath("/plates/a.exr");
    chosen.color_space_user_set = true;
    chosen.grading.Edit().input_space = 5;
    EXPECT_TRUE(ResolveThumbnailInputSpace(chosen));
    EXPECT_EQ(chosen.grading->input_space, 5);
    EXPECT_FALSE(ResolveThumbnailInputSpace(chosen));
    settings.default_space_scene_linear = linear;
    settings.default_space_display = display;
}

// Track B's strip is graded with the item standing for B: its grade is kept
// whether or not B's input space was resolved when the strip was asked for.
TEST(ThumbnailColourStateOfStandIn, KeepsTheItemsGradeAndResolvesOnlyAnUnsettledSpace) {
    DecodePictureSettings& settings = DecodeSettings();
    const int32_t display = settings.default_space_display.load();
    settings.default_space_display = 2;
    struct Case {
        bool resolved;
        int32_t space, expected_space;
    };
    for (const Case& c : {Case{false, 4, 2}, Case{true, 4, 4}}) {
        PlaylistItem b = PlaylistItemForPath("/plates/other.mp4");
        b.grading.Edit().exposure = 1.5f;
        b.grading.Edit().input_space = c.space;
        b.input_space_resolved = c.resolved;
        const ThumbnailColourState colour = ThumbnailColourStateOfStandIn(b);
        EXPECT_TRUE(colour.ready);
        EXPECT_FLOAT_EQ(colour.grade.exposure, 1.5f) << "resolved " << c.resolved;
        EXPECT_EQ(colour.grade.input_space, c.expected_space) << "resolved " << c.resolved;
    }
    settings.default_space_display = display;
}
