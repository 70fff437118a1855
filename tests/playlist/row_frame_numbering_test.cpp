/*
 * Checks where a row's first frame number comes from: a start of 0 or more wins, then the number
 * in a sequence's file name, then the given default.
 */
#include <gtest/gtest.h>

#include "playlist/row_frame_numbering.h"

namespace {

TEST(RowFrameNumberingTest, FirstNumberFromStartNameOrDefault) {
    struct Case {
        int32_t start;
        bool single;
        const char* path;
        int32_t expected;
    };
    const Case cases[] = {
        {86400, false, "/shots/a.0101.exr", 86400},
        {-1, false, "/shots/a.0101.exr", 101},
        {-1, false, "/shots/a.0000.exr", 0},
        {-1, false, "/shots/clip.mov", 1001},
        {-1, true, "/shots/still.0050.png", 1001},  // a still's name number is no frame number
        {-1, false, "", 1001},
        {0, false, "/shots/a.0101.exr", 0},
    };
    for (const Case& c : cases) {
        const RowFrameNumbering numbering(c.start, c.single, c.path, 1001);
        EXPECT_EQ(RowFrameNumbering::FirstFrameNumber(numbering), c.expected) << c.path;
    }
    EXPECT_TRUE(RowFrameNumbering(-1, true, "/shots/still.0050.png", 1).first_number_text.empty());
    // The digits in the folder v1.2 are passed over, and the text keeps the leading zero that the
    // number 101 loses.
    EXPECT_EQ(RowFrameNumbering(-1, false, "/v1.2/a.0101.exr", 1).first_number_text, "0101");
}

}  // namespace
