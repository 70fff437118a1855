// The playlist panel's trace for scripts: only layouts of the last three
// frames are written, each window on its own; the classic layout has its
// radios and none of the skinned pieces; the confirmations are objects only
// while open.
#include "ui/media_panel/playlist_layout_trace.h"

#include <gtest/gtest.h>

namespace {

// Builds a record in which the search box and the row are the pieces marked as drawn, so the other
// rectangles are expected to come out as null. The classic radios are on exactly when the layout
// is not skinned.
PlaylistPanelLayout Layout(const char* window, int32_t frame, bool skinned) {
    PlaylistPanelLayout l;
    l.window_name = window;
    l.frame = frame;
    l.skinned = skinned;
    l.classic_filter_shown = !skinned;
    l.search_rect = {1, 2, 3, 4, true};
    PlaylistPanelRowLayout row;
    row.row_index = 2;
    row.decision = 1;
    row.row_rect = {0, 10, 100, 40, true};
    row.title_text = "sh010";
    l.rows.push_back(row);
    return l;
}

TEST(PlaylistLayoutTrace, WritesRecentViewsEachWithItsWindowAndLayout) {
    // Seen from frame 100 these are 0, 1 and 4 frames old, and the views come out in the list's
    // order.
    const std::list<PlaylistPanelLayout> layouts = {Layout("Media & Session", 100, true), Layout("Copy", 99, false),
                                                    Layout("Old", 96, true)};
    PlaylistTraceInputs in;
    in.skinned = true;
    in.filter = 2;
    in.shown = 3;
    in.total = 12;
    in.drag_allowed = false;
    // Given out of order on purpose of the check below, which expects 4 before 1 and so no
    // sorting.
    in.picked = {4, 1};
    nlohmann::json out;
    PlaylistLayoutTrace(out, in);
    // The views are made as text by a function of their own, so the test parses that text and
    // joins it to the rest of the trace.
    out["views"] = nlohmann::json::parse(PlaylistViewsText(layouts, 100));
    EXPECT_EQ(out["filter"], "not_approved");
    EXPECT_EQ(out["shown"], 3);
    EXPECT_EQ(out["drag_allowed"], false);
    EXPECT_EQ(out["selection"]["picked"], nlohmann::json::array({4, 1}));
    EXPECT_TRUE(out["selection"]["remove_confirm"].is_null());
    ASSERT_EQ(out["views"].size(), 2u) << out.dump();  // "Old" is four frames back

    const nlohmann::json& skinned = out["views"][0];
    EXPECT_EQ(skinned["window"], "Media & Session");
    // A drawn rectangle is written as its four coordinates without the drawn flag; one that was
    // not drawn is null, as the count below.
    EXPECT_EQ(skinned["search"], nlohmann::json::array({1, 2, 3, 4}));
    EXPECT_TRUE(skinned["count"].is_null());
    EXPECT_TRUE(skinned["drop"].is_null());
    EXPECT_TRUE(skinned["footer"].is_null());
    // The row's title becomes its first line, and its decision is reported under the name status.
    EXPECT_EQ(skinned["rows"][0]["lines"][0], "sh010");
    EXPECT_EQ(skinned["rows"][0]["status"], 1);

    const nlohmann::json& classic = out["views"][1];
    EXPECT_EQ(classic["window"], "Copy");
    EXPECT_TRUE(classic["radios"].get<bool>());
    EXPECT_TRUE(classic["radio_buttons"].contains("approved"));
    // The classic view leaves these keys out altogether instead of writing null. That holds for
    // the search box too, although Layout() filled its rectangle.
    for (const char* key : {"header", "chips", "search", "footer"}) EXPECT_FALSE(classic.contains(key)) << key;
    EXPECT_FALSE(classic["rows"][0].contains("pill"));
}

TEST(PlaylistLayoutTrace, AnOpenConfirmationReportsItsCountAndButtons) {
    PlaylistTraceInputs in;
    in.remove_confirm.open = true;
    in.remove_confirm.confirm_button = {5, 6, 7, 8, true};
    in.remove_shots = 3;
    nlohmann::json out;
    PlaylistLayoutTrace(out, in);
    const nlohmann::json& remove = out["selection"]["remove_confirm"];
    EXPECT_EQ(remove["shots"], 3);
    EXPECT_EQ(remove["remove"], nlohmann::json::array({5, 6, 7, 8}));
    // The confirmation is open, so it is an object, and a button inside it that was not drawn is
    // null on its own.
    EXPECT_TRUE(remove["cancel"].is_null());
    EXPECT_TRUE(out["selection"]["open_confirm"].is_null());
    // No layouts still give valid JSON, an empty array.
    EXPECT_EQ(PlaylistViewsText({}, 0), "[]");
}

TEST(PlaylistLayoutTrace, KeptRowsFollowEveryChangeOfTheDrawnRows) {
    std::list<PlaylistPanelLayout> layouts;
    PlaylistPanelLayout row_source = Layout("Media & Session", 0, true);
    for (int32_t frame = 40, decision = 0; decision < 3; ++frame, ++decision) {
        // The window name stays the same, so each pass gets the same record, emptied for the new
        // frame, and must fill it again.
        PlaylistPanelLayout& layout = PlaylistPanelLayoutIn(layouts, "Media & Session", frame);
        layout.skinned = true;
        std::vector<PlaylistPanelRowLayout> rows = row_source.rows;
        rows[0].decision = decision;
        // Rows go in through this call and not by assigning the field, because it also moves the
        // revision that tells a reader the rows changed.
        SetPlaylistPanelRows(layout, rows);
        const nlohmann::json views = nlohmann::json::parse(PlaylistViewsText(layouts, frame));
        EXPECT_EQ(views[0]["rows"][0]["status"], decision);
    }
}

// The views keep their text while nothing shown moved: a window's own
// figures, a window leaving the last frames, or other rows must still show.
TEST(PlaylistLayoutTrace, KeptViewsFollowTheWindowsFiguresAndWhichWindowsAreShown) {
    std::list<PlaylistPanelLayout> layouts;
    PlaylistPanelLayout& layout = PlaylistPanelLayoutIn(layouts, "Media & Session", 50);
    layout.skinned = true;
    SetPlaylistPanelRows(layout, Layout("Media & Session", 0, true).rows);
    const auto views = [&layouts](int32_t frame) { return nlohmann::json::parse(PlaylistViewsText(layouts, frame)); };
    EXPECT_TRUE(views(50)[0]["search"].is_null());
    // This is a plain field write with no call and no new frame, and the rows stay as they were,
    // so the kept text has to notice the window's own figures as well.
    layout.search_rect = {1, 2, 3, 4, true};
    EXPECT_EQ(views(50)[0]["search"], nlohmann::json::array({1, 2, 3, 4}));
    EXPECT_EQ(views(50)[0]["rows"][0]["lines"][0], "sh010");
    // Four frames later the window is too old to be shown. Asking does not remove its record, as
    // the last check reads it again at frame 50.
    EXPECT_TRUE(views(54).empty());
    // The edit is made on a copy, so the record's rows stay as last set until the call below
    // compares or replaces them.
    std::vector<PlaylistPanelRowLayout> rows = layout.rows;
    rows[0].title_text = "sh020";
    SetPlaylistPanelRows(layout, rows);
    EXPECT_EQ(views(50)[0]["rows"][0]["lines"][0], "sh020");
}

}  // namespace
