/*
 * Pins down how a file being opened is matched to a row already in the list, and where a new row
 * goes. The search takes the path first, then another frame of the same sequence, with a caller's
 * test as the last word on frames. The tests pass plain strings, so they touch no disk.
 */
#include "settings/launch_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/path_rules.h"

namespace {

// Compares exactly, so it expects the extension in lower case and without its dot. A mov fails it,
// which is why even the identical clip.mov path finds no row.
bool IsSequencePicture(std::string_view extension) {
    return extension == "exr" || extension == "dpx" || extension == "png";
}

}  // namespace

TEST(FindRowOfSameClip, FindsTheSameFileOrAnotherFrameOfItsSequence) {
    const std::vector<std::string> rows = {
        "/shows/a/Shot.0001.exr",       // 0
        "/shows/b/plate.1001.dpx",      // 1
        "/shows/c/long.100000001.exr",  // 2: nine frame digits
        "/shows/d/clip.mov",            // 3
    };
    struct Case {
        const char* file;
        bool windows_rules;
        int32_t row;
    };
    const Case cases[] = {
        {"/shows/a/Shot.0001.exr", kPathKeysFoldCase, 0},
        {"/shows/a/./Shot.0001.exr", kPathKeysFoldCase, 0},
        {"/shows/a/Shot.0042.exr", kPathKeysFoldCase, 0},   // another frame
        {"/shows/a/shot.0001.exr", kPathKeysFoldCase, -1},  // case counts here
        {"\\SHOWS\\A\\shot.0001.EXR", true, 0},             // not under Windows rules
        {"/shows/b/plate.1002.dpx", kPathKeysFoldCase, 1},
        {"/shows/b/plate.1002.exr", kPathKeysFoldCase, -1},  // another extension
        {"/shows/c/long.100000002.exr", kPathKeysFoldCase, -1},
        {"/shows/c/long.100000001.exr", kPathKeysFoldCase, 2},  // only the identical path
        {"/shows/d/clip.mov", kPathKeysFoldCase, -1},           // not a sequence picture
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindRowOfSameClip(c.file, rows, IsSequencePicture, c.windows_rules, true), c.row) << c.file;
    }
    // With the fifth argument false, even the identical path finds no row.
    EXPECT_EQ(FindRowOfSameClip("/shows/a/Shot.0001.exr", rows, IsSequencePicture, false, false), -1);
}

TEST(FindRowOfSameClip, TheFinalTestDecidesBetweenFramesButNotForTheSameFile) {
    const std::vector<std::string> rows = {"/s/v1/plate.0001.exr", "/s/v1/plate.0005.exr"};
    std::vector<std::string> asked;
    const SameClipTest only_second = [&](const std::string& row, const std::string& file) {
        asked.push_back(row + " " + file);
        return row == rows[1];
    };
    EXPECT_EQ(FindRowOfSameClip("/s/v1/plate.0009.exr", rows, IsSequencePicture, false, true, only_second), 1);
    // Both rows are other frames of plate.0009, so row 0 is asked and refused before row 1 is
    // accepted.
    EXPECT_EQ(asked.size(), 2u);
    asked.clear();
    // The test would refuse row 0, so this result shows the identical path is taken without asking
    // it.
    EXPECT_EQ(FindRowOfSameClip("/s/v1/plate.0001.exr", rows, IsSequencePicture, false, true, only_second), 0);
    EXPECT_TRUE(asked.empty());
}

TEST(InsertPositionAfterCurrent, GoesRightAfterTheCurrentRowOrAtTheEnd) {
    EXPECT_EQ(InsertPositionAfterCurrent(-1, 5), 5);
    // The row after 2 is 3. A missing current row (-1) or one past the end gives the row count,
    // and a negative count is treated as 0.
    EXPECT_EQ(InsertPositionAfterCurrent(2, 5), 3);
    EXPECT_EQ(InsertPositionAfterCurrent(4, 5), 5);
    EXPECT_EQ(InsertPositionAfterCurrent(7, 5), 5);
    EXPECT_EQ(InsertPositionAfterCurrent(0, 0), 0);
    EXPECT_EQ(InsertPositionAfterCurrent(3, -2), 0);
}
