#include "model/picture_orientation.h"

#include <gtest/gtest.h>

#include <string>

#include "model/playlist_item.h"

namespace {

// A 3 x 2 picture of one-byte pixels, "ABC" over "DEF", turned and mirrored,
// read back row by row: quarter turns clockwise, then the turned picture
// mirrored, as the viewer shows a row.
TEST(PictureOrientation, TurnsClockwiseThenMirrorsTheTurnedPicture) {
    struct Case {
        PictureOrientation orientation;
        int32_t width, height;
        std::string rows;
    };
    const Case cases[] = {
        {{false, false, 0}, 3, 2, "ABCDEF"},
        {{false, false, 1}, 2, 3, "DAEBFC"},  // orientation 6: the first stored
                                              // row is the right side
        {{false, false, 2}, 3, 2, "FEDCBA"},  // orientation 3
        {{false, false, 3}, 2, 3, "CFBEAD"},  // orientation 8: the first stored row is the left side
        {{false, false, -1}, 2, 3, "CFBEAD"},
        {{false, false, 5}, 2, 3, "DAEBFC"},
        {{true, false, 0}, 3, 2, "CBAFED"},
        {{false, true, 0}, 3, 2, "DEFABC"},
        {{true, false, 1}, 2, 3, "ADBECF"},
        {{false, true, 1}, 2, 3, "FCEBDA"},
        {{true, true, 2}, 3, 2, "ABCDEF"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels{'A', 'B', 'C', 'D', 'E', 'F'};
        int32_t width = 3, height = 2;
        OrientPicture(pixels, width, height, 1, c.orientation);
        SCOPED_TRACE(std::to_string(c.orientation.rotation) + (c.orientation.flip_h ? " h" : "") +
                     (c.orientation.flip_v ? " v" : ""));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(std::string(pixels.begin(), pixels.end()), c.rows);
    }
}

TEST(PictureOrientation, WholePixelsMoveAndAShortBufferIsLeftAlone) {
    std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8};  // two RGBA pixels side by side
    int32_t width = 2, height = 1;
    OrientPicture(pixels, width, height, 4, {false, false, 1});
    EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);

    std::vector<uint8_t> short_buffer{1, 2, 3};
    width = 2, height = 1;
    OrientPicture(short_buffer, width, height, 4, {true, false, 1});
    EXPECT_EQ(short_buffer, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(width, 2);
}

TEST(PictureOrientation, ARowShowsItsFlipsAndTurns) {
    PlaylistItem row;
    row.flip_v = true;
    row.rotation = 3;
    EXPECT_EQ(OrientationOfRow(row), (PictureOrientation{false, true, 3}));
}

}  // namespace
