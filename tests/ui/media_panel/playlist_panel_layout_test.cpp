/*
 * Checks the list of layout records that the panel keeps, one for each window name.
 * PlaylistPanelLayoutIn finds or adds a window's record, empties it when the frame has moved on
 * and drops records of windows that stopped drawing. SetPlaylistPanelRows then fills the rows and
 * moves their revision when they differ. Frame numbers are passed in by hand, so ages are exact
 * and no ImGui frame is needed.
 */
#include "ui/media_panel/playlist_panel_layout.h"

#include <gtest/gtest.h>

namespace {

// Keeps the list's order, so the checks also cover where a record sits.
std::vector<std::string> NamesOf(const std::list<PlaylistPanelLayout>& layouts) {
    std::vector<std::string> names;
    for (const PlaylistPanelLayout& layout : layouts) names.push_back(layout.window_name);
    return names;
}

TEST(PlaylistPanelLayoutTest, SameFrameKeepsTheFillAndALaterFrameEmptiesItButKeepsTheName) {
    std::list<PlaylistPanelLayout> layouts;
    // The reference stays valid through the later calls because a std::list does not move its
    // elements.
    PlaylistPanelLayout& first = PlaylistPanelLayoutIn(layouts, "Media & Session", 10);
    first.skinned = true;
    first.title = "Dailies";
    first.header.add_menu_open = true;
    first.rows.resize(2);

    PlaylistPanelLayout& again = PlaylistPanelLayoutIn(layouts, "Media & Session", 10);
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.skinned);
    EXPECT_EQ(again.title, "Dailies");

    PlaylistPanelLayout& next = PlaylistPanelLayoutIn(layouts, "Media & Session", 11);
    // The record is emptied in place, so a pointer taken in an earlier frame still leads to the
    // window's current one.
    EXPECT_EQ(&next, &first);
    EXPECT_EQ(next.window_name, "Media & Session");
    EXPECT_EQ(next.frame, 11);
    EXPECT_FALSE(next.skinned);
    EXPECT_TRUE(next.title.empty());
    EXPECT_FALSE(next.header.add_menu_open);
    EXPECT_TRUE(next.rows.empty());
}

TEST(PlaylistPanelLayoutTest, AWindowThatStopsDrawingIsKeptThreeFramesAndDroppedOnTheFourth) {
    std::list<PlaylistPanelLayout> layouts;
    PlaylistPanelLayoutIn(layouts, "Media & Session", 20);
    PlaylistPanelLayout& copy = PlaylistPanelLayoutIn(layouts, "Panel copy", 20);
    copy.title = "kept";

    // At frame 23 the copy is three frames old, 23 - 20, and that is the last age at which it is
    // kept.
    for (int32_t frame = 21; frame <= 23; ++frame) {
        PlaylistPanelLayoutIn(layouts, "Media & Session", frame);
        EXPECT_EQ(NamesOf(layouts), (std::vector<std::string>{"Media & Session", "Panel copy"})) << frame;
    }
    // The copy's record is still the one it filled, untouched by the others.
    EXPECT_EQ(copy.title, "kept");
    EXPECT_EQ(copy.frame, 20);

    // At an age of four the copy's record is erased here, so the reference to it must not be read
    // after this call.
    PlaylistPanelLayoutIn(layouts, "Media & Session", 24);
    EXPECT_EQ(NamesOf(layouts), (std::vector<std::string>{"Media & Session"}));

    // A window coming back later starts again at the end with empty fields.
    PlaylistPanelLayout& back = PlaylistPanelLayoutIn(layouts, "Panel copy", 24);
    EXPECT_TRUE(back.title.empty());
    EXPECT_EQ(NamesOf(layouts), (std::vector<std::string>{"Media & Session", "Panel copy"}));
}

std::vector<PlaylistPanelRowLayout> Rows(int32_t count, int32_t decision) {
    std::vector<PlaylistPanelRowLayout> rows(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        rows[static_cast<size_t>(i)].row_index = i;
        rows[static_cast<size_t>(i)].decision = decision;
    }
    return rows;
}

// Reports over the rows rebuild only when the revision moves, so it must move
// for every change of the rows and for a frame that drew none, and stay for
// a frame that drew the same rows again.
TEST(PlaylistPanelLayoutTest, TheRowsRevisionMovesExactlyWhenTheRowsChange) {
    std::list<PlaylistPanelLayout> layouts;
    int32_t frame = 30;
    // Each call moves on by one frame, so the record is emptied before the rows are set. Equal
    // revisions therefore come from comparing the rows and not from skipping the work.
    const auto draw = [&](std::vector<PlaylistPanelRowLayout> rows) {
        PlaylistPanelLayout& layout = PlaylistPanelLayoutIn(layouts, "Media & Session", ++frame);
        SetPlaylistPanelRows(layout, std::move(rows));
        return layout.rows_revision;
    };
    const uint64_t first = draw(Rows(3, 0));
    // Zero is not used for rows that were set, so a reader starting from 0 takes the first rows as
    // a change.
    EXPECT_NE(first, 0u);
    EXPECT_EQ(draw(Rows(3, 0)), first) << "the same rows again";
    const uint64_t decided = draw(Rows(3, 1));
    EXPECT_NE(decided, first) << "a decision";
    const uint64_t added = draw(Rows(4, 1));
    EXPECT_NE(added, decided) << "a row more";
    // No rows are set in this frame; fetching the record is enough to move the revision.
    const uint64_t none = PlaylistPanelLayoutIn(layouts, "Media & Session", ++frame).rows_revision;
    EXPECT_NE(none, added) << "a frame that drew no rows";
    // The rows equal those behind the earlier number, but an empty frame lay between, so they get
    // a new one.
    EXPECT_NE(draw(Rows(4, 1)), added) << "a revision never comes back";
}

}  // namespace
