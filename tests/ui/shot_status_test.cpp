/*
 * Checks how BuildShotStatusWith turns plain inputs into a target, three labels and three
 * tooltips, and how the label keys are looked up. Two tests pass the key texts in directly, so the
 * keymaps play no part there. The last fills the keymaps themselves and goes through
 * BuildShotStatus.
 */
#include "ui/shot_status.h"

#include <gtest/gtest.h>

#include "ui/keyboard_layout.h"
#include "ui/keymap.h"

namespace {

const std::array<std::string, 3> kNoKeys{};

std::string ShotScreenTip(const std::string& name) {
    return "Set the shot on screen to " + name + " (its key also moves to the next shot)";
}

TEST(ShotStatus, TargetIsTheSelectionOrTheCurrentRow) {
    struct Case {
        ShotStatusInputs inputs;
        bool has_target;
        int32_t current;
    };
    // An index of 5 among 5 rows is already out of range and leaves no target, whereas a decision
    // of 7 on a valid row keeps the target and only turns current into -1.
    const Case cases[] = {
        {{false, 0, -1, 0, 0}, false, -1},  // nothing to set
        {{false, 0, 2, 5, 1}, true, 1},     // the current row and its decision
        {{false, 1, 2, 5, 2}, true, 2},     // one pick counts as none
        {{false, 0, 5, 5, 1}, false, -1},   // the current index is past the rows
        {{false, 0, 0, 5, 7}, true, -1},    // a decision outside 0 to 2
        {{false, 3, 0, 5, 1}, true, -1},    // three picked rows
    };
    for (const Case& c : cases) {
        const ShotStatus status = BuildShotStatusWith(c.inputs, kNoKeys, {});
        EXPECT_EQ(status.has_target, c.has_target) << c.inputs.current_row << " " << c.inputs.selected_rows;
        EXPECT_EQ(status.current, c.current) << c.inputs.current_row << " " << c.inputs.selected_rows;
    }
}

TEST(ShotStatus, LabelsCarryTheirKeysAndTooltipsSayWhatAPressSets) {
    ShotStatusInputs inputs;
    inputs.notes_panel = true;
    inputs.scale = 1.5f;
    const DecisionCountsRecord counts{4, 2, 1};
    // An empty key text drops its separating space too, so the middle label is exactly "Pending".
    ShotStatus none = BuildShotStatusWith(inputs, {"1", "", "Ctrl+3"}, counts);
    EXPECT_EQ(none.labels, (std::array<std::string, 3>{"1 Not Approved", "Pending", "Ctrl+3 Approved"}));
    EXPECT_EQ(none.tooltips,
              (std::array<std::string, 3>{ShotScreenTip("Not Approved"), ShotScreenTip("Pending"), ShotScreenTip("Approved")}));
    EXPECT_EQ(none.counts, counts);
    EXPECT_TRUE(none.notes_panel);
    EXPECT_FLOAT_EQ(none.scale, 1.5f);

    inputs.selected_rows = 3;
    const ShotStatus three = BuildShotStatusWith(inputs, kNoKeys, counts);
    EXPECT_EQ(three.tooltips[0], "Set the 3 selected shots to Not Approved (its key: the shot on screen only)");
    EXPECT_EQ(three.tooltips[2], "Set the 3 selected shots to Approved (its key: the shot on screen only)");
}

TEST(ShotStatus, KeyTextComesFromThePrimaryMapElseTheSecondary) {
    // Bindings outlive a test, so both maps are emptied here and again at the end; a leftover
    // entry for 91 would break the empty result expected next.
    PrimaryKeymap().clear();
    SecondaryKeymap().clear();
    EXPECT_EQ(DecisionKeyText(91), "");
    // Of the flags after the key, the first is Ctrl and the second Shift.
    SecondaryKeymap()[91] = KeyBinding{kKeyA, false, true, false};
    EXPECT_EQ(DecisionKeyText(91), "Shift+A");
    PrimaryKeymap()[91] = KeyBinding{kKeyA + 1, true, false, false};
    EXPECT_EQ(DecisionKeyText(91), "Ctrl+B");
    const ShotStatus status = BuildShotStatus(ShotStatusInputs{}, {});
    EXPECT_EQ(status.labels[0], "Ctrl+B Not Approved");
    EXPECT_EQ(status.labels[1], "Pending");
    PrimaryKeymap().clear();
    SecondaryKeymap().clear();
}

}  // namespace
