// The A/B automation commands: answers and state for the values the
// dispatcher hands on (the members it refuses are in the command tests).
#include "playback/ab_compare/ab_compare_commands.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "settings/interface_state_store.h"

namespace {

using nlohmann::json;

// The tests compare whole JSON answers, so a change to a refusal's wording in the handlers has to
// be made here as well.
const char* const kViewReason = "value must be \"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\"";
const char* const kOffReason = "A/B mode is off (set-ab-mode first)";

// A refusal is expected to hold these three members and nothing else; an extra member in the
// answer fails the comparison too.
json Error(const char* command, const char* reason) {
    return {{"cmd", command}, {"status", "error"}, {"reason", reason}};
}

TEST(SetAbModeCommand, SwitchesCompare) {
    AbCompareState state;
    EXPECT_EQ(HandleSetAbModeCommand(state, true), (json{{"cmd", "set-ab-mode"}, {"status", "ok"}, {"value", true}}));
    EXPECT_TRUE(state.ab_mode);
    EXPECT_EQ(HandleSetAbModeCommand(state, false)["value"], false);
    EXPECT_FALSE(state.ab_mode);
}

// One row of the table: the word and gain handed to the command, the full answer, and the four
// state fields as they must stand afterwards. The fields are listed for refused rows too, so a
// refusal that changes something is caught.
struct ViewCase {
    std::string value;
    std::optional<int32_t> gain;
    json answer;  // status, value and gain, or the refusal
    AbView view;
    bool difference;
    bool true_difference;
    int32_t gain_after;
};

TEST(SetAbViewCommand, TableOfWordsAndGains) {
    const json ok = {{"cmd", "set-ab-view"}, {"status", "ok"}};
    // Copies the shared members, so each row owns its answer. The gain reported is the one in
    // force after the command: a row that gives none still answers 4, the starting gain.
    auto Ok = [&ok](const char* word, int gain) {
        json answer = ok;
        answer["value"] = word;
        answer["gain"] = gain;
        return answer;
    };
    // Each starts from compare on, view B, gain 4, both switches off.
    const ViewCase cases[] = {
        {"a", std::nullopt, Ok("a", 4), AbView::AAlone, false, false, 4},
        {"WIPE", std::nullopt, Ok("wipe", 4), AbView::Wipe, false, false, 4},
        {"Difference", std::nullopt, Ok("difference", 4), AbView::Wipe, true, false, 4},
        {"true_difference", 16, Ok("true_difference", 16), AbView::Wipe, true, true, 16},
        {"true_difference", 2, Ok("true_difference", 2), AbView::Wipe, true, true, 2},
        {"b", 1, Ok("b", 1), AbView::BAlone, false, false, 1},
        {"side", std::nullopt, Error("set-ab-view", kViewReason), AbView::BAlone, false, false, 4},
        {"", std::nullopt, Error("set-ab-view", kViewReason), AbView::BAlone, false, false, 4},
        {"side", 8, Error("set-ab-view", kViewReason), AbView::BAlone, false, false, 4},
    };
    // Difference is not a view of its own: it lands on the wipe with one switch on, and
    // true_difference turns on both. The word is matched without regard to case and answered in
    // lower case. The row with "side" and gain 8 must leave the gain at 4, so a gain may not be
    // stored before the word is accepted.
    for (const ViewCase& c : cases) {
        AbCompareState state;
        state.ab_mode = true;
        // The default view is the wipe, so starting from B shows both a wipe that was really set
        // and a refusal that left the view alone.
        state.view = AbView::BAlone;
        state.difference_gain = 4;
        EXPECT_EQ(HandleSetAbViewCommand(state, c.value, c.gain), c.answer) << c.value;
        EXPECT_EQ(state.view, c.view) << c.value;
        EXPECT_EQ(state.difference, c.difference) << c.value;
        EXPECT_EQ(state.true_difference, c.true_difference) << c.value;
        EXPECT_EQ(state.difference_gain, c.gain_after) << c.value;
    }
}

TEST(SetAbViewCommand, RefusedWhileCompareIsOffAndChangesNothing) {
    AbCompareState state;
    // Word and gain are both valid here, so the refusal can come only from compare being off. The
    // checks after it expect the default state: wipe, no difference, gain 1.
    EXPECT_EQ(HandleSetAbViewCommand(state, "difference", 8), Error("set-ab-view", kOffReason));
    EXPECT_EQ(state.view, AbView::Wipe);
    EXPECT_FALSE(state.difference);
    EXPECT_EQ(state.difference_gain, 1);
}

TEST(AbFlipCommand, FlipsAndClearsTheSwitchesOnlyWhileComparing) {
    AbCompareState state;
    EXPECT_EQ(HandleAbFlipCommand(state), Error("ab-flip", kOffReason));
    state.ab_mode = true;
    state.difference = true;
    state.true_difference = true;
    // The view is still the default wipe, and a flip from there goes to B. The next flip starts
    // from B and goes to A.
    EXPECT_EQ(HandleAbFlipCommand(state), (json{{"cmd", "ab-flip"}, {"status", "ok"}, {"value", "b"}}));
    EXPECT_EQ(state.view, AbView::BAlone);
    EXPECT_FALSE(state.difference);
    EXPECT_FALSE(state.true_difference);
    EXPECT_EQ(HandleAbFlipCommand(state)["value"], "a");
}

TEST(SetWipeCommand, ClampsWrapsAndKeepsWhatIsNotGiven) {
    struct Case {
        std::optional<double> position;
        std::optional<double> angle;
        float position_after;
        float angle_after;
    };
    const Case cases[] = {
        {-3, std::nullopt, 0.0f, 30.0f},
        {1.5, std::nullopt, 1.0f, 30.0f},
        {0.75, -90, 0.75f, 270.0f},
        {std::nullopt, 725, 0.25f, 5.0f},
        {1e300, -1e300, 1.0f, 0.0f},  // held in range, never converted out of it
        {std::nullopt, std::nullopt, 0.25f, 30.0f},
    };
    // Position is clamped to 0 through 1, while the angle wraps by whole turns: -90 + 360 = 270,
    // and 725 - 2 * 360 = 5.
    for (const Case& c : cases) {
        AbCompareState state;
        // These two values are what a row must leave in place for whichever argument it does not
        // give.
        state.wipe_position = 0.25f;
        state.wipe_angle = 30.0f;
        const json answer = HandleSetWipeCommand(state, c.position, c.angle);
        // Only labels a failure; -1 in the label marks an argument that was not given.
        const std::string given = json{{"position", c.position.value_or(-1)}, {"angle", c.angle.value_or(-1)}}.dump();
        EXPECT_EQ(answer["status"], "ok") << given;
        EXPECT_EQ(answer["cmd"], "set-wipe");
        EXPECT_FLOAT_EQ(state.wipe_position, c.position_after) << given;
        EXPECT_GE(state.wipe_angle, 0.0f) << given;
        EXPECT_LT(state.wipe_angle, 360.0f) << given;
        // A zero in the table means no exact angle is checked. The row with -1e300 is held only to
        // the range above, from 0 up to but not including 360.
        if (c.angle_after != 0.0f) {
            EXPECT_FLOAT_EQ(state.wipe_angle, c.angle_after) << given;
        }
        // The answer carries the value after clamping, not the one asked for: a position of 1.5 is
        // answered as 1.
        EXPECT_FLOAT_EQ(answer["position"].get<float>(), state.wipe_position);
        EXPECT_FLOAT_EQ(answer["angle"].get<float>(), state.wipe_angle);
    }
}

TEST(SetAbLabelModeCommand, SetsStampsAndSaves) {
    // The command also writes to the shared interface state, so the earlier mode is kept and put
    // back at the end. The checks between are EXPECTs, which do not return early, so the last line
    // is reached even when one fails.
    const int32_t kept = InterfaceState().ab_label_mode;
    int saves = 0;
    // The first hook is the clock, fixed so that the stamp can be compared exactly; the second
    // counts the saves.
    const AbCommandHooks hooks{[] { return 42.0; }, [&saves] { ++saves; }};
    AbCompareState state;
    EXPECT_EQ(HandleSetAbLabelModeCommand(state, "never", hooks),
              (json{{"cmd", "set-ab-label-mode"}, {"status", "ok"}, {"value", "never"}}));
    EXPECT_EQ(state.label_mode, kAbLabelNever);
    EXPECT_DOUBLE_EQ(state.label_interaction_time, 42.0);
    EXPECT_EQ(InterfaceState().ab_label_mode, kAbLabelNever);  // what the save writes
    EXPECT_EQ(saves, 1);

    const char* const reason = "value must be \"always\", \"interaction\" or \"never\"";
    // "nevers" catches a match on the start of a word only, and the empty string must be refused
    // like any other unknown word.
    for (const char* bad : {"sometimes", "nevers", ""}) {
        EXPECT_EQ(HandleSetAbLabelModeCommand(state, bad, hooks), Error("set-ab-label-mode", reason)) << bad;
    }
    EXPECT_EQ(state.label_mode, kAbLabelNever);
    // The count is still 1 because a refused word must not trigger a save.
    EXPECT_EQ(saves, 1);
    // With empty hooks the command must still set the mode and answer.
    EXPECT_EQ(HandleSetAbLabelModeCommand(state, "interaction", {})["value"], "interaction");
    InterfaceState().ab_label_mode = kept;
}

}  // namespace
