/*
 * Checks the model behind the decision bar in two stages. First the pure builder gets hand-made
 * inputs, key texts and counts, and its target, labels and tooltips are compared. Then a fixture
 * fills the shared playlist, picks and keymaps, and the kept model is read again after each change
 * to them. Columns run Not Approved, Pending, Approved, while the stored decisions are 2, 0 and 1,
 * so a column index is not a status. The playlist, picks and keymaps outlive a test, which is why
 * the tests that fill them also empty them.
 */
#include "ui/decision_summary_model.h"

#include <gtest/gtest.h>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"

namespace {

// Three empty key texts, one per column, for the cases where labels should carry no key prefix.
const std::array<std::string, 3> kNoKeys{};

// The tooltip expected while no rows are picked. With picks the wording differs, because a press
// then sets the picked rows while the key still acts on the shot on screen.
std::string ShotScreenTip(const std::string& name) {
    return "Set the shot on screen to " + name + " (its key also moves to the next shot)";
}

TEST(DecisionSummaryModel, TargetIsThePicksOrTheCurrentRow) {
    struct Case {
        // In order: picked rows, current row, row count, and the current row's decision. The scale
        // keeps its default.
        DecisionSummaryInputs inputs;
        bool enabled;
        int32_t active;
    };
    // Picks win over the current row. In the third case five rows have indices 0 to 4, so index 5
    // is no target and its decision 1 is ignored. In the fourth the row exists, so the bar stays
    // enabled although 7 matches no column.
    const Case cases[] = {
        {{0, -1, 0, 0}, false, -1},  // nothing to set
        {{0, 2, 5, 1}, true, 1},     // the current row and its decision
        {{0, 5, 5, 1}, false, -1},   // the current index is past the rows
        {{0, 0, 5, 7}, true, -1},    // a decision outside 0 to 2
        {{3, 0, 5, 1}, true, -1},    // three picked rows: none shown as selected
    };
    for (const Case& c : cases) {
        const DecisionSummaryModel model = BuildDecisionSummaryModel(c.inputs, kNoKeys, {}, false);
        EXPECT_EQ(model.enabled, c.enabled) << c.inputs.current_row << " " << c.inputs.picked_rows;
        EXPECT_EQ(model.active_status, c.active) << c.inputs.current_row << " " << c.inputs.picked_rows;
    }
}

TEST(DecisionSummaryModel, LabelsCarryTheirKeysAndTooltipsSayWhatAPressSets) {
    DecisionSummaryInputs inputs;
    inputs.scale = 1.5f;
    const DecisionCountsRecord counts{4, 2, 1};
    // The middle key is empty, so that label must come out as plain "Pending" with no leading
    // space.
    const DecisionSummaryModel none = BuildDecisionSummaryModel(inputs, {"1", "", "Ctrl+3"}, counts, true);
    EXPECT_EQ(none.column_labels, (std::array<std::string, 3>{"1 Not Approved", "Pending", "Ctrl+3 Approved"}));
    EXPECT_EQ(none.column_tooltips, (std::array<std::string, 3>{ShotScreenTip("Not Approved"), ShotScreenTip("Pending"),
                                                                ShotScreenTip("Approved")}));
    EXPECT_EQ(none.counts, counts);
    EXPECT_TRUE(none.detail_row);
    EXPECT_FLOAT_EQ(none.scale, 1.5f);

    // The same inputs now with picks: the count goes into the tooltip, and the note about the key
    // changes with it.
    inputs.picked_rows = 3;
    const DecisionSummaryModel three = BuildDecisionSummaryModel(inputs, kNoKeys, counts, false);
    EXPECT_EQ(three.column_tooltips[0], "Set the 3 selected shots to Not Approved (its key: the shot on screen only)");
    EXPECT_EQ(three.column_tooltips[2], "Set the 3 selected shots to Approved (its key: the shot on screen only)");
}

// Both maps are global, so they are cleared before the first check and again at the end.
TEST(DecisionSummaryModel, KeyTextComesFromThePrimaryMapElseTheSecondary) {
    PrimaryKeymap().clear();
    SecondaryKeymap().clear();
    EXPECT_EQ(DecisionKeyText(91), "");
    SecondaryKeymap()[91] = KeyBinding{kKeyA, false, true, false};
    EXPECT_EQ(DecisionKeyText(91), "Shift+A");
    // The secondary binding is still Shift+A here, so reading Ctrl+B shows that the primary map
    // wins rather than the latest or the sole entry.
    PrimaryKeymap()[91] = KeyBinding{kKeyA + 1, true, false, false};
    EXPECT_EQ(DecisionKeyText(91), "Ctrl+B");
    PrimaryKeymap().clear();
    SecondaryKeymap().clear();
}

// The kept model and counts follow the playlist, the picks, the keys and the
// scale, and are not rebuilt on frames where none of them moved.
class KeptDecisionModel : public ::testing::Test {
protected:
    // Starts from empty keymaps and no picks, then adds three undecided rows with the first one
    // current, so a decision has a target from the start.
    void SetUp() override {
        PrimaryKeymap().clear();
        SecondaryKeymap().clear();
        PlaylistPickState().Clear();
        for (const char* path : {"/r/a.mov", "/r/b.mov", "/r/c.mov"}) {
            PlaylistItem row;
            row.path = path;
            Playlist().AppendRowAsIs(row);
        }
        SetCurrentRowIndex(0);
    }
    void TearDown() override {
        // The current index is reset before the rows go, so it does not point into an emptied
        // playlist.
        SetCurrentRowIndex(-1);
        PlaylistPickState().Clear();
        Playlist().clear();
        PrimaryKeymap().clear();
        SecondaryKeymap().clear();
    }
};

TEST_F(KeptDecisionModel, FollowsWhatItShowsWhenThatChanges) {
    // Taken as a copy, so later calls for the model cannot alter the values checked here.
    const DecisionSummaryModel first = DecisionSummaryBarModel(false, 1.0f);
    EXPECT_EQ(first.active_status, 0);
    // The counts are ordered by stored decision: pending, approved, not approved. Approving one of
    // three pending rows therefore turns {3, 0, 0} into {2, 1, 0}.
    EXPECT_EQ(first.counts, (DecisionCountsRecord{3, 0, 0}));

    DecideRows(1);  // the row on screen becomes Approved
    const DecisionSummaryModel& decided = DecisionSummaryBarModel(false, 1.0f);
    EXPECT_EQ(decided.active_status, 1);
    EXPECT_EQ(decided.counts, (DecisionCountsRecord{2, 1, 0}));

    PrimaryKeymap()[93] = KeyBinding{kKeyA, false, false, false};  // a rebound key shows on the next frame
    EXPECT_EQ(DecisionSummaryBarModel(false, 1.0f).column_labels[2], "A Approved");
    EXPECT_FLOAT_EQ(DecisionSummaryBarModel(false, 2.0f).scale, 2.0f);
    EXPECT_TRUE(DecisionSummaryBarModel(true, 2.0f).detail_row);
    // Switching the detail row back off must show too, with the scale unchanged from the call
    // before.
    EXPECT_FALSE(DecisionSummaryBarModel(false, 2.0f).detail_row);
}

TEST_F(KeptDecisionModel, PicksOfTwoOrMoreRowsBecomeTheTargets) {
    const VisibleRows all = VisibleRows::AllOf(3);
    ClickPlaylistRow(1, all, false, false);
    EXPECT_EQ(PickedRowCount(), 0);  // one pick is the row on screen's business
    EXPECT_EQ(DecisionSummaryBarModel(false, 1.0f).active_status, 0);
    // The third argument adds to the picks instead of replacing them. The count goes from 0
    // straight to 2, so the earlier single click was remembered although it did not count as a
    // pick.
    ClickPlaylistRow(2, all, true, false);
    EXPECT_EQ(PickedRowCount(), 2);
    const DecisionSummaryModel& picked = DecisionSummaryBarModel(false, 1.0f);
    EXPECT_EQ(picked.active_status, -1);
    EXPECT_EQ(picked.column_tooltips[1], "Set the 2 selected shots to Pending (its key: the shot on screen only)");

    DecideRows(2);
    // Rows 1 and 2 became Not Approved and row 0 stayed pending, hence {1, 0, 2}.
    EXPECT_EQ(DecisionCounts(), (DecisionCountsRecord{1, 0, 2}));
    EXPECT_EQ(Playlist().at(0).status, 0);  // the row on screen was not among the picks
}

}  // namespace
