// The Preferences working copy against the live settings: what a capture and
// an apply change, clamp and leave alone; and the first-launch answer.
#include <gtest/gtest.h>

#include "app/windows/first_launch_question.h"
#include "app/preference_values/preference_values_live.h"
#include "settings/interface_state_identity.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_store.h"

namespace {

// Restores the live preferences and nothing else. A test that sets the machine's RAM limit or the
// typed identity has to put that back itself.
class PreferenceValuesLiveTest : public ::testing::Test {
protected:
    void SetUp() override { kept_ = Preferences(); }
    void TearDown() override { Preferences() = kept_; }
    PreferenceValues kept_;
};

// Passing the same record twice must name no change, and a second capture must equal the first, so
// opening the window and confirming it has no effect on the values.
TEST_F(PreferenceValuesLiveTest, AnUntouchedCopyChangesNothing) {
    const PreferenceValues values = CapturePreferenceValues();
    EXPECT_TRUE(ApplyPreferenceValues(values, values, {}).empty());
    EXPECT_EQ(CapturePreferenceValues(), values);
}

TEST_F(PreferenceValuesLiveTest, ValuesOutOfRangeAreClampedNotRefused) {
    struct Case {
        float fps;
        float stored;
    };
    // Below the range gives 1 and above it gives 240. NaN compares false with both bounds, so
    // plain clamping would not settle it; it is expected to become 24.
    for (const Case c : {Case{0.0f, 1.0f}, Case{500.0f, 240.0f}, Case{std::nanf(""), 24.0f}, Case{30.0f, 30.0f}}) {
        // Captured afresh for each case, because the previous one has already changed the live
        // values.
        const PreferenceValues before = CapturePreferenceValues();
        PreferenceValues after = before;
        after.sequence_default_fps = c.fps;
        // Both are out of range in every case: 99 seconds is stored as 10, and 0 days as 1.
        after.still_seconds = 99;
        after.tracker_cache_days = 0;
        ApplyPreferenceValues(before, after, {});
        EXPECT_EQ(Preferences().sequence_default_fps.Load(), c.stored) << c.fps;
        EXPECT_EQ(Preferences().still_seconds.Load(), 10);
        EXPECT_EQ(Preferences().tracker_cache_days, 1);
    }
    // The bounds are 0 and 256: 300 is cut to 256, -5 is raised to 0 and 100 passes as it is.
    for (const auto& [wanted, stored] : std::vector<std::pair<int, int>>{{300, 256}, {-5, 0}, {100, 100}}) {
        PreferenceValues before = CapturePreferenceValues();
        before.vram_ring_manual_gb = -1;  // so that every case counts as a change
        PreferenceValues after = before;
        after.vram_ring_manual_gb = wanted;
        ApplyPreferenceValues(before, after, {});
        EXPECT_EQ(Preferences().vram_ring_manual_gb, stored) << "the same bounds as the command: " << wanted;
    }
}

TEST_F(PreferenceValuesLiveTest, TheRamLimitStaysUnderTheMemoryCeiling) {
    // With a ceiling of 20, a wish for 64 is stored as 20, 0 is raised to 1 and 8 is kept.
    SetMachineRamLimitGb(20);
    for (const auto& [wanted, stored] : std::vector<std::pair<int, int>>{{64, 20}, {0, 1}, {8, 8}}) {
        PreferenceValues before = CapturePreferenceValues();
        before.ram_limit_gb = -1;  // so that every case counts as a change
        PreferenceValues after = before;
        after.ram_limit_gb = wanted;
        ApplyPreferenceValues(before, after, {});
        EXPECT_EQ(Preferences().ram_limit_gb, stored) << wanted;
        // The limit counts as chosen after an apply that changes it, also when the stored number
        // is not the one asked for.
        EXPECT_TRUE(Preferences().ram_limit_chosen);
    }
    EXPECT_EQ(ClampedRamLimitGb(5, 0), 1) << "an unknown ceiling still allows 1";
    // The fixture does not keep this value, so it is set back here for the tests that follow.
    SetMachineRamLimitGb(0);
}

TEST_F(PreferenceValuesLiveTest, ChangedFieldsAreWrittenAndNamed) {
    const PreferenceValues before = CapturePreferenceValues();
    PreferenceValues after = before;
    after.timecode_drop_frame = !before.timecode_drop_frame;
    // This change is told under the name of the step that handles it, "cache_depth", and not under
    // its own key.
    after.load_alpha = !before.load_alpha;
    // Longer than the setting holds: of the 200 characters, 127 are expected to remain.
    after.watermark_custom_text = std::string(200, 'x');
    const std::vector<const char*> changed = ApplyPreferenceValues(before, after, {});
    // Comparing against a string_view compares the text; two const char* would compare by address.
    const auto named = [&](std::string_view name) {
        return std::find(changed.begin(), changed.end(), name) != changed.end();
    };
    EXPECT_TRUE(named("timecode_drop_frame"));
    EXPECT_TRUE(named("cache_depth")) << "the decoded frames are dropped once";
    EXPECT_FALSE(named("ram_limit_gb"));
    EXPECT_EQ(Preferences().timecode_drop_frame, after.timecode_drop_frame);
    EXPECT_EQ(Preferences().watermark_custom_text.size(), 127u);
}

// A working copy is the same record as the live settings, but the window owns
// only its shown part: the live members it does not show keep what they hold,
// even a value set between the capture and the apply.
TEST_F(PreferenceValuesLiveTest, AnApplyLeavesTheLiveMembersTheWindowDoesNotShow) {
    PreferenceValues& live = Preferences();
    // These three are set before the capture, so both copies carry them and the apply must leave
    // them as they are.
    live.laser_size = 9.0f;
    live.paint_tools = nlohmann::json{{"brush", 3}};
    live.saved_by_version = "1.2.3";
    const PreferenceValues before = CapturePreferenceValues();
    PreferenceValues after = before;
    after.show_watermark = !before.show_watermark;
    // This and the next change come after the capture, so both copies are out of date. An apply
    // that assigned the whole record would bring the old values back.
    live.timeline_pinned = !live.timeline_pinned;
    live.dismissed_notices = 5u;
    const bool pinned = live.timeline_pinned;
    ApplyPreferenceValues(before, after, {});
    EXPECT_EQ(live.show_watermark, after.show_watermark);
    EXPECT_EQ(live.laser_size, 9.0f);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(live.paint_tools, (nlohmann::json{{"brush", 3}}));
    EXPECT_EQ(live.saved_by_version, "1.2.3");
    EXPECT_EQ(live.timeline_pinned, pinned);
    EXPECT_EQ(live.dismissed_notices.Load(), 5u);
}

TEST_F(PreferenceValuesLiveTest, TheProfileIdentityIsStoredTrimmedAndOnlyWhenItChanges) {
    // The result tells whether the stored identity changed, and the comparison is made on the
    // trimmed texts.
    ASSERT_TRUE(CommitProfileIdentity("  Ada Q  ", " ada@x.org"));
    EXPECT_EQ(InterfaceState().typed_identity, (UserIdentity{"Ada Q", "ada@x.org"}));
    EXPECT_FALSE(CommitProfileIdentity("Ada Q ", "ada@x.org")) << "blanks around the same name change nothing";
    EXPECT_TRUE(CommitProfileIdentity("Ada Q", "")) << "the e-mail alone changed";
    EXPECT_EQ(InterfaceState().typed_identity.email, "");
    // Clears the typed identity, which is kept outside the record the fixture restores.
    CommitProfileIdentity("", "");
}

TEST(FirstLaunchWelcomeTest, TheAnswerSetsTheLevelAndTheIdentityWithoutNamingThem) {
    const UserIdentity none;
    // A result that is neither skipped nor answered leaves the question open.
    WelcomeResult pending;
    EXPECT_FALSE(SettleWelcome(pending, kInterfaceComplete, none, "x", "y").settled);

    WelcomeResult skipped;
    skipped.skipped = true;
    // Skipping keeps the level passed in and ignores what was typed: "Typed" does not count as a
    // change of identity.
    const WelcomeSettlement skip = SettleWelcome(skipped, kInterfaceComplete, none, "Typed", "");
    EXPECT_TRUE(skip.settled);
    EXPECT_EQ(skip.level, kInterfaceComplete);
    EXPECT_FALSE(skip.identity_changed);
    EXPECT_EQ(skip.log_line, "[UI] first launch: skipped -> complete");

    WelcomeResult review;
    // Choice 0 leads to the essential level although the level passed in is the complete one.
    review.choice = 0;
    const WelcomeSettlement plain = SettleWelcome(review, kInterfaceComplete, none, "", "");
    EXPECT_EQ(plain.level, kInterfaceEssential);
    EXPECT_EQ(plain.log_line, "[UI] first launch: I mostly review -> essential");

    const WelcomeSettlement named =
        SettleWelcome(review, kInterfaceComplete, UserIdentity{"", "old@x.org"}, "  Ada Q  ", "");
    EXPECT_EQ(named.identity.name, "Ada Q");
    // The log line speaks of the resulting identity, so the kept address counts as an e-mail given
    // although that field was left empty. With no identity at all, as in the case before, neither
    // is mentioned.
    EXPECT_EQ(named.identity.email, "old@x.org") << "an empty field keeps what the identity had";
    EXPECT_EQ(named.log_line, "[UI] first launch: I mostly review -> essential, a name given, an e-mail given");
    EXPECT_EQ(named.log_line.find("Ada"), std::string::npos);

    WelcomeResult all;
    // Choice 1 goes the other way, from the essential level to the complete one.
    all.choice = 1;
    EXPECT_EQ(SettleWelcome(all, kInterfaceEssential, none, "", "").level, kInterfaceComplete);
}

// An ordinary run shows the welcome with no setting at all. A scripted one needs the text "1";
// both a null and "0" leave it out.
TEST(FirstLaunchWelcomeTest, AScriptedRunIsNotAskedUnlessTheWelcomeIsWanted) {
    EXPECT_TRUE(WelcomeShownInThisRun(false, nullptr));
    EXPECT_FALSE(WelcomeShownInThisRun(true, nullptr));
    EXPECT_FALSE(WelcomeShownInThisRun(true, "0"));
    EXPECT_TRUE(WelcomeShownInThisRun(true, "1"));
}

}  // namespace
