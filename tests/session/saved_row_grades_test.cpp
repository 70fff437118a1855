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

void FillRows(PlaylistManager& playlist, std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        PlaylistItem row;
        row.path = path;
        playlist.AppendRowAsIs(row);
    }
}

TEST(SavedRowGrades, EachGradeFindsItsRowOnce) {
    PlaylistManager playlist;
    FillRows(playlist, {"/a.mov", "/twin.mov", "/b.mov", "/twin.mov", "/c.mov"});
    SavedRowGrades saved;
    saved[{"/b.mov", 0}] = Exposure(1.0f);     // moved: the only row with the path
    saved[{"/c.mov", 4}] = Exposure(2.0f);     // where it was
    saved[{"/twin.mov", 0}] = Exposure(3.0f);  // shared path, the index points at neither
    saved[{"/gone.mov", 1}] = Exposure(4.0f);
    EXPECT_EQ(RestoreSavedRowGrades(std::move(saved), playlist), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(saved.empty());
    EXPECT_FLOAT_EQ(playlist.at(2).grading->exposure, 1.0f);
    EXPECT_FLOAT_EQ(playlist.at(1).grading->exposure, 0.0f);
    EXPECT_FLOAT_EQ(playlist.at(3).grading->exposure, 0.0f);

    // Two rows of one file each get their own back.
    SavedRowGrades twins;
    twins[{"/twin.mov", 1}] = Exposure(5.0f);
    twins[{"/twin.mov", 3}] = Exposure(6.0f);
    EXPECT_EQ(RestoreSavedRowGrades(std::move(twins), playlist), (std::vector<int32_t>{1, 3}));
    EXPECT_FLOAT_EQ(playlist.at(1).grading->exposure, 5.0f);
    EXPECT_FLOAT_EQ(playlist.at(3).grading->exposure, 6.0f);
    EXPECT_TRUE(RestoreSavedRowGrades({}, playlist).empty());
}

TEST(SavedRowGrades, TheFirstKeptGradeOfARowStays) {
    SavedRowGrades saved;
    KeepSavedRowGrade(saved, "/a.mov", 0, Exposure(-0.5f));
    KeepSavedRowGrade(saved, "/a.mov", 0, Exposure(1.5f));  // the pilot's, written back since
    KeepSavedRowGrade(saved, "", 1, Exposure(2.0f));
    KeepSavedRowGrade(saved, "/b.mov", -1, Exposure(2.0f));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FLOAT_EQ(saved.at({"/a.mov", 0}).exposure, -0.5f);
}

}  // namespace
