// The A/B automation commands: answers and state for good and bad values.
#include "playback/ab_compare_commands.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "settings/interface_state_store.h"

namespace {

using nlohmann::json;

// Runs the A/B command handlers on an AbCompareState that each test builds itself, then checks
// both the JSON answer and the state left behind. A refusal is compared as a whole object, so its
// wording counts too. The view and flip commands need ab_mode on first, while the wipe and label
// commands are accepted here with it off. The label command also writes the process-wide
// InterfaceState, which its test saves and puts back.
const char* const kViewReason = "value must be \"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\"";
const char* const kGainReason = "gain must be a whole number from 1 to 16";
const char* const kOffReason = "A/B mode is off (set-ab-mode first)";

// The full refusal: an answer with an extra or missing key fails the comparison as well.
json Error(const char* command, const char* reason) {
    return {{"cmd", command}, {"status", "error"}, {"reason", reason}};
}

TEST(SetAbModeCommand, TakesOnlyABoolean) {
    AbCompareState state;
    EXPECT_EQ(HandleSetAbModeCommand(state, json{{"cmd", "set-ab-mode"}, {"value", true}}),
              (json{{"cmd", "set-ab-mode"}, {"status", "ok"}, {"value", true}}));
    EXPECT_TRUE(state.ab_mode);
    // Neither 1 nor the text "true" counts as a boolean, and a missing key or a request that is
    // not an object must be refused rather than throw. The mode is on before the loop, so a
    // handler that fell back to false would be caught.
    for (const json& bad : {json{{"value", 1}}, json{{"value", "true"}}, json::object(), json::array()}) {
        EXPECT_EQ(HandleSetAbModeCommand(state, bad), Error("set-ab-mode", "value must be true or false")) << bad;
        EXPECT_TRUE(state.ab_mode);
    }
    EXPECT_EQ(HandleSetAbModeCommand(state, json{{"value", false}})["value"], false);
    EXPECT_FALSE(state.ab_mode);
}

// One request with the whole state expected after it. Rows that are refused repeat the starting
// values, because a refusal must write nothing.
struct ViewCase {
    json request;
    json answer;  // status, value and gain, or the refusal
    AbView view;
    bool difference;
    bool true_difference;
    int32_t gain;
};

// Words match in any letter case and are answered in lower case. Both difference words also move
// the view from B to Wipe, and "true_difference" turns on both switches. The gain may be 2.0 but
// not 2.5. Both keys are checked before either is stored: "a" with gain 17 leaves view B and gain
// 4.
TEST(SetAbViewCommand, TableOfWordsAndGains) {
    const json ok = {{"cmd", "set-ab-view"}, {"status", "ok"}};
    // The answer carries the gain in force, so a request without one still reports 4.
    auto Ok = [&ok](const char* word, int gain) {
        json answer = ok;
        answer["value"] = word;
        answer["gain"] = gain;
        return answer;
    };
    // Each starts from compare on, view B, gain 4, both switches off.
    const ViewCase cases[] = {
        {{{"value", "a"}}, Ok("a", 4), AbView::AAlone, false, false, 4},
        {{{"value", "WIPE"}}, Ok("wipe", 4), AbView::Wipe, false, false, 4},
        {{{"value", "Difference"}}, Ok("difference", 4), AbView::Wipe, true, false, 4},
        {{{"value", "true_difference"}, {"gain", 16}}, Ok("true_difference", 16), AbView::Wipe, true, true, 16},
        {{{"value", "true_difference"}, {"gain", 2.0}}, Ok("true_difference", 2), AbView::Wipe, true, true, 2},
        {{{"value", "b"}, {"gain", 1}}, Ok("b", 1), AbView::BAlone, false, false, 1},
        {{{"value", "side"}}, Error("set-ab-view", kViewReason), AbView::BAlone, false, false, 4},
        {{{"value", 2}}, Error("set-ab-view", kViewReason), AbView::BAlone, false, false, 4},
        {json::object(), Error("set-ab-view", kViewReason), AbView::BAlone, false, false, 4},
        {{{"value", "a"}, {"gain", 2.5}}, Error("set-ab-view", kGainReason), AbView::BAlone, false, false, 4},
        {{{"value", "a"}, {"gain", 0}}, Error("set-ab-view", kGainReason), AbView::BAlone, false, false, 4},
        {{{"value", "a"}, {"gain", 17}}, Error("set-ab-view", kGainReason), AbView::BAlone, false, false, 4},
        {{{"value", "a"}, {"gain", -3}}, Error("set-ab-view", kGainReason), AbView::BAlone, false, false, 4},
        {{{"value", "a"}, {"gain", "2"}}, Error("set-ab-view", kGainReason), AbView::BAlone, false, false, 4},
        {{{"value", "a"}, {"gain", true}}, Error("set-ab-view", kGainReason), AbView::BAlone, false, false, 4},
    };
    for (const ViewCase& c : cases) {
        // A fresh state for each row keeps the rows independent. View B and gain 4 differ from the
        // defaults, Wipe and 1, so a state reset by mistake cannot pass for an untouched one.
        AbCompareState state;
        state.ab_mode = true;
        state.view = AbView::BAlone;
        state.difference_gain = 4;
        EXPECT_EQ(HandleSetAbViewCommand(state, c.request), c.answer) << c.request;
        EXPECT_EQ(state.view, c.view) << c.request;
        EXPECT_EQ(state.difference, c.difference) << c.request;
        EXPECT_EQ(state.true_difference, c.true_difference) << c.request;
        EXPECT_EQ(state.difference_gain, c.gain) << c.request;
    }
}

// The request would be valid with compare on, so only the mode can cause the refusal. The expected
// values are those of a newly made state.
TEST(SetAbViewCommand, RefusedWhileCompareIsOffAndChangesNothing) {
    AbCompareState state;
    EXPECT_EQ(HandleSetAbViewCommand(state, json{{"value", "difference"}, {"gain", 8}}),
              Error("set-ab-view", kOffReason));
    EXPECT_EQ(state.view, AbView::Wipe);
    EXPECT_FALSE(state.difference);
    EXPECT_EQ(state.difference_gain, 1);
}

TEST(AbFlipCommand, FlipsAndClearsTheSwitchesOnlyWhileComparing) {
    AbCompareState state;
    EXPECT_EQ(HandleAbFlipCommand(state, json::object()), Error("ab-flip", kOffReason));
    state.ab_mode = true;
    state.difference = true;
    state.true_difference = true;
    // The first flip starts from the default Wipe view and lands on B; the next one goes from B to
    // A.
    EXPECT_EQ(HandleAbFlipCommand(state, json::object()), (json{{"cmd", "ab-flip"}, {"status", "ok"}, {"value", "b"}}));
    EXPECT_EQ(state.view, AbView::BAlone);
    EXPECT_FALSE(state.difference);
    EXPECT_FALSE(state.true_difference);
    EXPECT_EQ(HandleAbFlipCommand(state, json::object())["value"], "a");
}

// This command answers "ok" even when a key is missing or has the wrong type; such a key leaves
// its value as it was. Position is clamped to 0..1, so 1.5 gives 1. Angle wraps into one turn: -90
// + 360 = 270, and 725 - 720 = 5.
TEST(SetWipeCommand, ClampsWrapsAndIgnoresWhatIsNotANumber) {
    struct Case {
        json request;
        float position;
        float angle;
    };
    const Case cases[] = {
        {{{"position", -3}}, 0.0f, 30.0f},
        {{{"position", 1.5}}, 1.0f, 30.0f},
        {{{"position", "0.2"}}, 0.25f, 30.0f},
        {{{"position", 0.75}, {"angle", -90}}, 0.75f, 270.0f},
        {{{"angle", 725}}, 0.25f, 5.0f},
        {{{"angle", true}, {"position", nullptr}}, 0.25f, 30.0f},
        {{{"position", 1e300}, {"angle", -1e300}}, 1.0f, 0.0f},  // held in range, never converted out of it
        {json::object(), 0.25f, 30.0f},
    };
    for (const Case& c : cases) {
        AbCompareState state;
        // Start values away from 0 and 1 and from angle 0, so an ignored key can be told from one
        // that was clamped or reset.
        state.wipe_position = 0.25f;
        state.wipe_angle = 30.0f;
        const json answer = HandleSetWipeCommand(state, c.request);
        EXPECT_EQ(answer["status"], "ok") << c.request;
        EXPECT_EQ(answer["cmd"], "set-wipe");
        EXPECT_FLOAT_EQ(state.wipe_position, c.position) << c.request;
        EXPECT_GE(state.wipe_angle, 0.0f) << c.request;
        // The range is half open: a full turn has to be stored as 0, not 360.
        EXPECT_LT(state.wipe_angle, 360.0f) << c.request;
        // An expected angle of 0 marks the row whose exact remainder is not pinned down, -1e300;
        // there only the range checks above apply.
        if (c.angle != 0.0f) {
            EXPECT_FLOAT_EQ(state.wipe_angle, c.angle) << c.request;
        }
        // The answer reports what was stored, not what was asked for: position 1.5 is answered as
        // 1.
        EXPECT_FLOAT_EQ(answer["position"].get<float>(), state.wipe_position);
        EXPECT_FLOAT_EQ(answer["angle"].get<float>(), state.wipe_angle);
    }
}

TEST(SetAbLabelModeCommand, SetsStampsAndSaves) {
    // The interface state outlives this test, so its label mode is kept here and restored on the
    // last line.
    const int32_t kept = InterfaceState().ab_label_mode;
    int saves = 0;
    // A fixed clock and a counter stand in for the real hooks, so the time stamp and the number of
    // saves can be checked exactly.
    const AbCommandHooks hooks{[] { return 42.0; }, [&saves] { ++saves; }};
    AbCompareState state;
    EXPECT_EQ(HandleSetAbLabelModeCommand(state, json{{"value", "never"}}, hooks),
              (json{{"cmd", "set-ab-label-mode"}, {"status", "ok"}, {"value", "never"}}));
    EXPECT_EQ(state.label_mode, kAbLabelNever);
    EXPECT_DOUBLE_EQ(state.label_interaction_time, 42.0);
    EXPECT_EQ(InterfaceState().ab_label_mode, kAbLabelNever);  // what the save writes
    EXPECT_EQ(saves, 1);

    const char* const reason = "value must be \"always\", \"interaction\" or \"never\"";
    // The setting is held as an integer, yet the command accepts only the words; 0 is refused. No
    // bad value may trigger a save.
    for (const json& bad : {json{{"value", "sometimes"}}, json{{"value", 0}}, json::object()}) {
        EXPECT_EQ(HandleSetAbLabelModeCommand(state, bad, hooks), Error("set-ab-label-mode", reason)) << bad;
    }
    EXPECT_EQ(state.label_mode, kAbLabelNever);
    EXPECT_EQ(saves, 1);
    // With no hooks given, the command must still work and answer.
    EXPECT_EQ(HandleSetAbLabelModeCommand(state, json{{"value", "interaction"}}, {})["value"], "interaction");
    // Reached even after a failed check, since EXPECT does not leave the test. An ASSERT added
    // above could skip it and leak the mode into later tests.
    InterfaceState().ab_label_mode = kept;
}

}  // namespace
