// The grade a small picture of a row is made with.
#include <gtest/gtest.h>

#include "model/playlist_item.h"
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
