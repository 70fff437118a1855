// The rows' own grades given back after a session, to the rows they were
// saved from even when rows moved.
#include <gtest/gtest.h>

#include "playlist/playlist_manager.h"
#include "session/saved_row_grades.h"

namespace {

GradingParams Exposure(float stops) {
    GradingParams grading;
    grading.exposure = stops;
    return grading;
}

TEST(SavedRowGrades, EachGradeFindsItsRowOnce) {
    PlaylistManager playlist;
    for (const char* path : {"/a.mov", "/twin.mov", "/b.mov", "/twin.mov", "/c.mov"}) {
        PlaylistItem row;
        row.path = path;
        playlist.AppendRowAsIs(row);
    }
    SavedRowGrades saved;
    saved["/b.mov"] = {0, Exposure(1.0f)};     // moved: the only row with the path
    saved["/c.mov"] = {4, Exposure(2.0f)};     // where it was
    saved["/twin.mov"] = {0, Exposure(3.0f)};  // shared path, the index points at neither
    saved["/gone.mov"] = {1, Exposure(4.0f)};
    EXPECT_EQ(RestoreSavedRowGrades(std::move(saved), playlist), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(saved.empty());
    EXPECT_FLOAT_EQ(playlist.at(2).grading.exposure, 1.0f);
    EXPECT_FLOAT_EQ(playlist.at(1).grading.exposure, 0.0f);
    EXPECT_FLOAT_EQ(playlist.at(3).grading.exposure, 0.0f);

    SavedRowGrades twin;
    twin["/twin.mov"] = {3, Exposure(5.0f)};
    EXPECT_EQ(RestoreSavedRowGrades(std::move(twin), playlist), std::vector<int32_t>{3});
    EXPECT_TRUE(RestoreSavedRowGrades({}, playlist).empty());
}

}  // namespace
