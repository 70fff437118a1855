// One row's interaction in a headless frame: picks at press or release, loads,
// drag and drop reordering, the row menu, and the tracker status choices.
#include "ui/media_panel/playlist_row_interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/ui/headless_frame.h"

namespace {

// Test rows are 30 pixels high and start at y = 20, so row 2 covers 80 to 110 with its middle at
// 95.
constexpr float kRowHeight = 30.0f;

// The hooks only write down what they were asked to do. Nothing a test triggers changes picked_,
// current_row_ or all_shown_, so those keep the values the test gave them across frames.
class RowInteractionTest : public ::testing::Test {
protected:
    testsupport::HeadlessFrames frames_;
    PlaylistRowInteractionState state_;
    PlaylistRowInteractionHooks hooks_;
    std::vector<int32_t> picked_;
    std::vector<std::string> clicks_;  // "row:ctrl:shift"
    std::vector<int32_t> loads_;
    std::vector<std::pair<int32_t, int32_t>> moves_;
    std::vector<int32_t> menus_;
    int32_t current_row_ = -1;
    bool all_shown_ = true;

    void SetUp() override {
        // Answers from picked_, which a test fills by hand. A recorded click doesn't add to it, so
        // an unpicked row stays unpicked for the whole test.
        hooks_.is_row_picked = [this](int32_t row) {
            return std::find(picked_.begin(), picked_.end(), row) != picked_.end();
        };
        hooks_.apply_row_click = [this](const PlaylistRowInteractionArgs& args, bool ctrl, bool shift) {
            // std::to_string turns the flags into 0 or 1, so a ctrl click on row 0 is recorded as
            // "0:1:0".
            clicks_.push_back(std::to_string(args.row) + ":" + std::to_string(ctrl) + ":" + std::to_string(shift));
        };
        hooks_.load_row = [this](int32_t row) { loads_.push_back(row); };
        hooks_.move_row = [this](int32_t source, int32_t position) { moves_.emplace_back(source, position); };
        hooks_.run_row_menu = [this](int32_t row) { menus_.push_back(row); };
    }

    // The fraction is the height within the row. In(2, 0.8f) gives y = 20 + 30 * 2.8 = 104, in the
    // lower half, and In(2, 0.2f) gives 86, in the upper half.
    static ImVec2 In(int32_t row, float fraction = 0.5f) {
        return ImVec2(100.0f, 20.0f + kRowHeight * (static_cast<float>(row) + fraction));
    }

    // One frame drawing rows 0..3 with the mouse as given.
    void Frame(ImVec2 mouse, bool down) {
        frames_.Step(mouse, down, [this] {
            // Begin and End must enclose the rows of one frame, with the same state_ carried from
            // frame to frame; a press and its release arrive in different frames.
            BeginPlaylistRowFrame(state_);
            for (int32_t row = 0; row < 4; ++row) {
                // Every row runs the same widgets, so the row number is pushed to keep their ImGui
                // ids apart.
                ImGui::PushID(row);
                PlaylistRowInteractionArgs args;
                args.row = row;
                const float top = 20.0f + kRowHeight * static_cast<float>(row);
                args.rect = ItemRect{10.0f, top, 400.0f, top + kRowHeight, true};
                args.display_name = "shot" + std::to_string(row);
                args.current_row = current_row_;
                // False stands for a list that hides some rows, where a place between two visible
                // rows is no longer a definite place in the playlist.
                args.all_rows_shown = all_shown_;
                RunPlaylistRowInteraction(args, hooks_, state_);
                ImGui::PopID();
            }
            EndPlaylistRowFrame(state_);
        });
    }
    // Three frames are needed: hover with the button up, press, release. Clicks and loads are
    // decided by the change between frames.
    void Click(int32_t row) {
        Frame(In(row), false);
        Frame(In(row), true);
        Frame(In(row), false);
    }
    // Press, move, hold over the target, then release. The first move is 8 pixels, more than
    // ImGui's default drag threshold of 6, and the pointer rests on the target for two held frames
    // so that the target is known before the button goes up.
    void Drag(ImVec2 from, ImVec2 to) {
        Frame(from, false);
        Frame(from, true);
        Frame(ImVec2(from.x, from.y + 8.0f), true);
        Frame(ImVec2(from.x, (from.y + to.y) * 0.5f), true);
        Frame(to, true);
        Frame(to, true);
        Frame(to, false);
        Frame(to, false);
    }
};

TEST_F(RowInteractionTest, PlainClickOnAnUnpickedRowPicksAtPressAndLoadsAtRelease) {
    Frame(In(1), false);
    Frame(In(1), true);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"1:0:0"}));
    EXPECT_TRUE(loads_.empty()) << "nothing loads before the release";
    EXPECT_EQ(state_.active_row, 1);
    Frame(In(1), false);
    EXPECT_EQ(loads_, (std::vector<int32_t>{1}));
    EXPECT_EQ(clicks_.size(), 1u);
}

// A press on a row that is already picked must leave the picks alone, since the same press may
// become a drag. The click is reported once the button is released.
TEST_F(RowInteractionTest, ClickOnAPickedRowChangesPicksOnlyAtRelease) {
    picked_ = {2};
    Frame(In(2), false);
    Frame(In(2), true);
    EXPECT_TRUE(clicks_.empty());
    Frame(In(2), false);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"2:0:0"}));
}

TEST_F(RowInteractionTest, CtrlClickNeverLoadsAndTheCurrentRowLoadsOnlyOnDoubleClick) {
    frames_.Io().KeyCtrl = true;
    Click(0);
    frames_.Io().KeyCtrl = false;
    EXPECT_EQ(clicks_, (std::vector<std::string>{"0:1:0"}));
    EXPECT_TRUE(loads_.empty());

    current_row_ = 3;
    // The press is 90 pixels below the earlier one on row 0 (y = 125 against 35), too far to count
    // as the second half of a double click.
    Click(3);
    EXPECT_TRUE(loads_.empty()) << "a plain click on the current row loads nothing";
    // This press comes straight after Click's release at the same point, so ImGui counts the two
    // as a double click.
    Frame(In(3), true);
    Frame(In(3), false);
    EXPECT_EQ(loads_, (std::vector<int32_t>{3})) << "a double click loads even the current row";
}

TEST_F(RowInteractionTest, DraggingARowOntoAnotherMovesItAndNotAClick) {
    // The pointer goes from y = 35 to 104. Row 2 has its middle at 95, so the drop falls in its
    // lower half and the insert position is 2 + 1 = 3.
    Drag(In(0), In(2, 0.8f));
    ASSERT_EQ(moves_.size(), 1u);
    EXPECT_EQ(moves_[0], std::make_pair(0, 3)) << "below the middle: after the row";
    EXPECT_TRUE(loads_.empty()) << "a press that became a drag loads nothing";
}

TEST_F(RowInteractionTest, DroppingOnTheRowsOwnPlaceMovesNothing) {
    // y = 86 is above the middle of row 2, giving position 2. For source row 1 that is the place
    // just after itself, so the drop is no move.
    Drag(In(1), In(2, 0.2f));
    EXPECT_TRUE(moves_.empty());
}

TEST_F(RowInteractionTest, NoReorderingWhileRowsAreHidden) {
    all_shown_ = false;
    // With all rows shown this would be a real move, from row 0 to position 4, so only the hidden
    // rows can stop it.
    Drag(In(0), In(3, 0.8f));
    EXPECT_TRUE(moves_.empty());
}

TEST_F(RowInteractionTest, RightClickOpensTheRowMenuAndKeepsItsRow) {
    Frame(In(2), false);
    // Frame passes on the left button only, so the right one is set in the ImGui input directly
    // and stays set until it is cleared below.
    frames_.Io().MouseDown[1] = true;
    Frame(In(2), false);
    frames_.Io().MouseDown[1] = false;
    Frame(In(2), false);
    Frame(In(2), false);
    ASSERT_FALSE(menus_.empty());
    // Only the last call is compared, as the menu hook may run in more than one frame.
    EXPECT_EQ(menus_.back(), 2);
    EXPECT_EQ(state_.popup_row, 2);
}

TEST(InsertPosition, UpperHalfBeforeLowerHalfAfter) {
    // The row covers 0 to 30 with its middle at 15: 10 lies above it and gives the row's own
    // index, 20 lies below and gives the next one.
    EXPECT_EQ(InsertPositionForPointer(4, 10.0f, 0.0f, 30.0f), 4);
    EXPECT_EQ(InsertPositionForPointer(4, 20.0f, 0.0f, 30.0f), 5);
    // Positions are counted with the moving row still in the list. Row 2 therefore stays put for
    // position 2 (before itself) and 3 (after itself).
    EXPECT_FALSE(IsRowMoveEffective(2, 2));
    EXPECT_FALSE(IsRowMoveEffective(2, 3));
    EXPECT_TRUE(IsRowMoveEffective(2, 4));
    EXPECT_TRUE(IsRowMoveEffective(2, 1));
}

TEST(TrackerStatus, LabelsShortcutsAndTheSelectedEntry) {
    // The fields are label, code, decision and whether the status is mapped. "Final" and "Ok"
    // share decision 1, but only "Final" is mapped.
    const std::vector<TrackerStatusChoice> statuses = {
        {"Final", "fin", 1, true}, {"Review", "rev", 0, false}, {"Retake", "rtk", 2, true}, {"Ok", "ok", 1, false}};
    // ImGui hides the text from ## on but uses it in the id, so the index keeps two statuses with
    // equal labels apart.
    EXPECT_EQ(TrackerStatusLabel(statuses[0], "A", 0), "Final [A]##studio_status_0");
    EXPECT_EQ(TrackerStatusLabel(statuses[1], "B", 1), "Review##studio_status_1") << "unmapped: no shortcut";
    EXPECT_EQ(TrackerStatusLabel(statuses[2], "", 2), "Retake##studio_status_2");
    EXPECT_EQ(SelectedTrackerStatus(statuses, "ok", 1), 3) << "the stored code wins";
    EXPECT_EQ(SelectedTrackerStatus(statuses, "", 1), 0) << "else a mapped status of the decision";
    // "Review" is the only status with decision 0 and it is unmapped, so without a stored code
    // nothing is selected.
    EXPECT_EQ(SelectedTrackerStatus(statuses, "", 0), -1);
    EXPECT_EQ(MarkThenNextCommandOf(2), 91);
    EXPECT_EQ(MarkThenNextCommandOf(0), 92);
    EXPECT_EQ(MarkThenNextCommandOf(1), 93);
}

TEST(TrackerStatus, SameDecisionUnderAnotherCodeStillCountsAsAChange) {
    const RowTrackerStatus stored{1, "fin", 1};
    EXPECT_FALSE(TrackerStatusChoiceChanges(stored, {"Final", "fin", 1, true}));
    EXPECT_TRUE(TrackerStatusChoiceChanges(stored, {"Ok", "ok", 1, false}));
    EXPECT_TRUE(TrackerStatusChoiceChanges(stored, {"Retake", "rtk", 2, true}));
    // Code and decision equal the choice, but the code was stored with -1 as its decision, so
    // choosing it still counts as a change.
    EXPECT_TRUE(TrackerStatusChoiceChanges(RowTrackerStatus{1, "fin", -1}, {"Final", "fin", 1, true}));
}

TEST(TrackerStatus, OffersNothingForARowOfNoConnectedSite) {
    testsupport::HeadlessFrames frames;
    PlaylistRowInteractionHooks hooks;
    bool drawn = true;
    // drawn starts as true, so a false can only come from the call. Here no site hook is set at
    // all; below, the hook is set but answers with no site.
    frames.Step(ImVec2(-1.0f, -1.0f), false, [&] { drawn = DrawTrackerStatusPill(0, false, hooks); });
    EXPECT_FALSE(drawn);
    hooks.tracker_site_of_row = [](int32_t) { return std::optional<TrackerStatusSite>(); };
    frames.Step(ImVec2(-1.0f, -1.0f), false, [&] { drawn = DrawTrackerStatusPill(0, true, hooks); });
    EXPECT_FALSE(drawn);
}

// The playlist's own hooks read and store a row's tracker status: a choice
// that changes the decision marks and shares it, one that only names the
// code of the same decision keeps it.
TEST(TrackerStatus, ThePlaylistHooksStoreTheChosenStatusOnTheRow) {
    // Playlist() is shared by the whole process, so rows left by another test have to go first,
    // and this test's row goes at the end.
    Playlist().clear();
    Playlist().AppendRowAsIs(PlaylistItemForPath("/shots/a.mov"));
    std::vector<int32_t> shared;
    PlaylistRowInteractionHooks hooks =
        PlaylistRowInteractionHooksForPlaylist([&](int32_t row) { shared.push_back(row); });
    const uint64_t changes = PlaylistUnsavedChanges().row_change_count;

    hooks.apply_tracker_status(0, 2, "rtk", 2, true);
    RowTrackerStatus stored = hooks.row_tracker_status(0);
    EXPECT_EQ(stored.decision, 2);
    EXPECT_EQ(stored.code, "rtk");
    EXPECT_EQ(stored.code_decision, 2);
    EXPECT_EQ(shared, std::vector<int32_t>{0});
    EXPECT_GT(PlaylistUnsavedChanges().row_change_count, changes) << "the change is marked";

    // The decision stays 2 while its code is emptied, so the code's decision falls back to -1 and
    // the share callback isn't called again.
    hooks.apply_tracker_status(0, 2, "", -1, false);
    stored = hooks.row_tracker_status(0);
    EXPECT_EQ(stored.decision, 2);
    EXPECT_EQ(stored.code, "");
    EXPECT_EQ(shared.size(), 1u) << "no change, nothing shared";
    EXPECT_EQ(hooks.row_tracker_status(5).code_decision, -1) << "a row outside the playlist holds nothing";
    Playlist().clear();
}

}  // namespace
