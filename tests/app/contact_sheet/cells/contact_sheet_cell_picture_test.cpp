// What a card draws of its cell: while scrubbing, the ring picture nearest
// either side, with the row's strip thumbnails competing only when they are
// graded as the ring's pictures are; outside the synced mode the card only
// touches its cell, which then lets its ring go. A long sheet's cells far
// from the view are made a frame's room at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "model/playlist_item.h"
#include "tests/ui/headless_frame.h"

namespace {

ContactSheetCell RingOf8And12() {
    ContactSheetCell cell;
    cell.duration = 100;
    cell.grade.resolved = true;
    cell.grade.grade.input_space = 3;
    cell.grade.grade.display_space = 1;
    cell.ring[0] = {8, 11, 64, 36, -1, 0, 1};
    cell.ring[1] = {12, 12, 64, 36, 1012, 2, 2};
    return cell;
}

PlaylistItem RowWithStrip() {
    PlaylistItem row;
    row.path = "/shots/pick_case.mov";
    row.input_space_resolved = true;
    row.grading.Edit().input_space = 3;
    row.grading.Edit().display_space = 1;
    row.timeline_textures[0] = FrameValueMap{{10, 21}, {30, 22}, {11, 0}};
    return row;
}

TEST(PickContactSheetCellPicture, NearestEitherSideWithTheStripOnlyWhenGradedAlike) {
    const ContactSheetCell ring = RingOf8And12();
    ContactSheetCell empty = ring;
    for (ContactSheetCellSlot& slot : empty.ring) slot = ContactSheetCellSlot{};
    const PlaylistItem row = RowWithStrip();
    PlaylistItem other_space = row, unsettled = row;
    other_space.grading.Edit().display_space = 2;
    unsettled.input_space_resolved = false;
    const struct {
        const char* what;
        const ContactSheetCell& cell;
        const PlaylistItem& row;
        int32_t frame;
        uint32_t texture;
        int32_t shown;
        std::string source;
    } cases[] = {
        {"equally near: the smaller strip frame wins", ring, row, 11, 21, 10, "strip"},
        {"equally near: the smaller ring frame stays", ring, row, 9, 11, 8, "ring"},
        {"a far nearer strip frame", ring, row, 25, 22, 30, "strip"},
        {"the ring picture itself", ring, row, 12, 12, 12, "ring"},
        {"another display space: the ring alone", ring, other_space, 10, 11, 8, "ring"},
        {"the row's space unsettled: the ring alone", ring, unsettled, 10, 11, 8, "ring"},
        {"an empty ring shows nothing, strip or not", empty, row, 10, 0, -1, "none"},
    };
    for (const auto& c : cases) {
        const ContactSheetCellPicture picked = PickContactSheetCellPicture(c.cell, c.row, c.frame);
        EXPECT_EQ(picked.texture, c.texture) << c.what;
        EXPECT_EQ(picked.frame, c.shown) << c.what;
        EXPECT_EQ(picked.source, c.source) << c.what;
    }
    // A ring winner brings its identity, gap and file number; a strip one none.
    const ContactSheetCellPicture ring_pick = PickContactSheetCellPicture(ring, row, 12);
    EXPECT_EQ(ring_pick.identity, 2u);
    EXPECT_EQ(ring_pick.missing_before, 2);
    EXPECT_EQ(ring_pick.file_frame, 1012);
    const ContactSheetCellPicture strip_pick = PickContactSheetCellPicture(ring, row, 25);
    EXPECT_EQ(strip_pick.identity, 0u);
    EXPECT_EQ(strip_pick.missing_before, 0);
    EXPECT_EQ(strip_pick.file_frame, -1);
}

TEST(TouchContactSheetCell, ATouchedCellAsksForNoRingAndLetsItGoAtThePump) {
    PlaylistItem row;
    row.path = "/shots/touch_case/plate.mov";
    row.is_video = true;
    row.duration = 48;
    ContactSheetCellAsk ask;
    ask.card_w = 64;
    ask.card_h = 36;
    ask.frame = 10;
    const ContactSheetCell* cell = RequestContactSheetCell(row, ask);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->ring_requested);
    ASSERT_FALSE(cell->wanted_frames.empty());
    ASSERT_NE(cell->signature, 0u);

    row.duration = 50;
    cell = TouchContactSheetCell(row, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->ring_requested);
    EXPECT_TRUE(cell->wanted_frames.empty());
    EXPECT_EQ(cell->index, 3);
    EXPECT_EQ(cell->duration, 50);
    PumpContactSheetCells();
    cell = FindContactSheetCell(ContactSheetCellKey(row.path, false));
    ASSERT_NE(cell, nullptr) << "a touched cell stays for the report";
    EXPECT_EQ(cell->signature, 0u) << "a later ring request starts afresh";
    EXPECT_EQ(cell->tier, 0.0f);

    EXPECT_EQ(TouchContactSheetCell(PlaylistItem{}, 0), nullptr) << "a row without path has no cell";
    DropContactSheetCells();
}

// A thousand cards ask for their cells in a sheet's first frame: those far
// from the view get theirs over the next frames, the rest at once, and a
// cell once made answers every ask.
TEST(RequestContactSheetCell, NewCellsFarFromTheViewAreMadeAFramesRoomAtATime) {
    testsupport::HeadlessFrames frames;
    std::vector<PlaylistItem> rows(300);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].path = "/shots/far_case/shot_" + std::to_string(i) + ".mov";
        rows[i].is_video = true;
        rows[i].duration = 24;
    }
    ContactSheetCellAsk far;
    far.card_w = 64;
    far.card_h = 36;
    far.on_screen = far.near_view = false;
    far.may_wait = true;
    ContactSheetCellAsk near = far;
    near.may_wait = false;
    std::vector<int> made_in_frame;
    for (int frame = 0; frame < 4; ++frame) {
        int made = 0;
        frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
            for (const PlaylistItem& row : rows) made += RequestContactSheetCell(row, far) != nullptr;
            PlaylistItem extra = rows[0];
            extra.path = "/shots/far_case/near_" + std::to_string(frame) + ".mov";
            EXPECT_NE(RequestContactSheetCell(extra, near), nullptr) << "a card near the view never waits";
        });
        made_in_frame.push_back(made);
    }
    // Each frame answers the cells made before it and makes up to 128 new ones.
    EXPECT_EQ(made_in_frame, (std::vector<int>{128, 256, 300, 300}));
    DropContactSheetCells();
}

}  // namespace
