// The restart to install: whether the session can be kept, what the banner
// says in each phase, when the waiter starts the player again, and the
// restore marker taken over by the next start.
#include "maintenance/update_restart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "maintenance/update_install.h"
#include "tests/support/temp_dir.h"

namespace update_restart_test {

namespace fs = std::filesystem;

TEST(UpdateRestart, TheFirstReasonThatHoldsKeepsTheSessionFromTheReopen) {
    // Every case starts from two rows and no other fact set, so a case names only what differs.
    const auto facts = [](auto change) {
        RestoreFacts f;
        f.rows = 2;
        change(f);
        return f;
    };
    struct Case {
        RestoreFacts facts;
        const char* reason;
    };
    // The cases climb from the weakest reason to the strongest. From the fourth on, each also sets
    // the facts of the case before it, so it shows that its own reason is reported first. A new
    // reason needs its place in this chain.
    const Case cases[] = {
        {facts([](RestoreFacts&) {}), ""},
        {facts([](RestoreFacts& f) { f.rows = 0; }), ""},  // nothing to lose
        {facts([](RestoreFacts& f) { f.rows = 0, f.review_unsaved = true; }),
         "no row to restore the unsaved review with"},
        {facts([](RestoreFacts& f) { f.other_player_possible = true, f.rows = 0, f.review_unsaved = true; }),
         "another player may write the profile before the reopen"},
        {facts([](RestoreFacts& f) { f.rows_with_tracker_data = 1, f.other_player_possible = true; }),
         "a row's tracker ids are kept by the .qjl only"},
        {facts([](RestoreFacts& f) { f.rows_without_media = 1, f.rows_with_tracker_data = 1; }),
         "a row without media would be left out"},
        {facts([](RestoreFacts& f) { f.review_dir = true, f.rows_without_media = 1; }),
         "--review-dir: the pipeline's launch"},
        {facts([](RestoreFacts& f) { f.single_shot = true, f.review_dir = true; }),
         "a single shot's session is never restored"},
    };
    for (const Case& c : cases) EXPECT_EQ(SessionNotKeptReason(c.facts), c.reason);
}

TEST(UpdateRestart, TheBannerFollowsTheOneClickPhases) {
    struct Case {
        bool offered;
        int32_t phase, percent, seconds;
        const char* text;
        UpdateNoticeAction action;
        const char* second;
    };
    using A = UpdateNoticeAction;
    // Without the one-click offer the phase is ignored and the banner only leads to the download.
    // Figures outside their range are clamped, so 140 shows as 100 %, -5 as 0 % and -3 seconds as
    // 0 s. Phases 9 and -1 are unknown and give no text and no action.
    const Case cases[] = {
        {false, 7, 0, 5, "2.0.0 is out", A::Download, "Later"},
        {true, 0, 0, 0, "2.0.0 is out", A::Update, "Later"},
        {true, 1, 140, 0, "Downloading the update... 100 %", A::None, "Later"},
        {true, 2, -5, 0, "The download waits for the playback to stop (0 %)", A::None, "Later"},
        {true, 3, 0, 0, "The update is ready: it installs once the player is idle", A::None, "Not Now"},
        {true, 4, 0, 0, "The update could not be downloaded: no answer", A::TryAgain, "Later"},
        {true, 7, 0, 7, "Restarting to install in 7 s", A::RestartNow, "Not Now"},
        {true, 7, 0, -3, "Restarting to install in 0 s", A::RestartNow, "Not Now"},
        {true, 8, 0, 0, "The update installs when you close Dovrane Review", A::RestartNow, "Later"},
        {true, 9, 0, 0, "", A::None, "Later"},
        {true, -1, 0, 0, "", A::None, "Later"},
    };
    for (const Case& c : cases) {
        // The error and the offer text are passed in every phase, so the exact texts also show
        // that they appear only where they belong.
        const UpdateNotice notice =
            UpdateNoticeContent(c.offered, c.phase, c.percent, "no answer", "2.0.0 is out", c.seconds);
        EXPECT_EQ(notice.text, c.text) << c.phase;
        EXPECT_EQ(notice.action, c.action) << c.phase;
        EXPECT_EQ(notice.second_label, c.second) << c.phase;
        // The label and the flag must agree, because Not Now puts the installation off while Later
        // does not.
        EXPECT_EQ(notice.second_defers, std::string(c.second) == "Not Now") << c.phase;
    }
}

// Scripts read the phase by its word; a value outside the phases must not read as a phase past the offer.
TEST(UpdateRestart, EachPhaseHasItsWordAndAnUnknownOneReadsAsTheOffer) {
    EXPECT_STREQ(OneClickPhaseName(OneClickPhase::Offer), "offer");
    EXPECT_STREQ(OneClickPhaseName(OneClickPhase::Waiting), "waiting");
    EXPECT_STREQ(OneClickPhaseName(OneClickPhase::Deferred), "deferred");
    // 9 is one past the last phase that has a banner text, and -1 lies below the first.
    EXPECT_STREQ(OneClickPhaseName(static_cast<OneClickPhase>(9)), "offer");
    EXPECT_STREQ(OneClickPhaseName(static_cast<OneClickPhase>(-1)), "offer");
}

TEST(UpdateRestart, TheCountdownNumberChangesExactlyAtWholeSeconds) {
    // The number shown is the remaining time rounded up: 9.4 shows 10 and changes in 0.4 s, when
    // 9.0 is reached. At exactly 9.0 it shows 9 and holds for a full second. At zero and below
    // there is no further change to wait for.
    const struct {
        double remaining;
        int32_t seconds;
        double next_change;
    } cases[] = {{10.0, 10, 1.0}, {9.4, 10, 0.4}, {9.0, 9, 1.0}, {0.25, 1, 0.25}, {0.0, 0, 0.0}, {-1.0, 0, 0.0}};
    for (const auto& c : cases) {
        const CountdownShown shown = ShowCountdown(c.remaining);
        EXPECT_EQ(shown.seconds, c.seconds) << c.remaining;
        // 9.4 has no exact binary form, so the difference is compared with a small tolerance.
        EXPECT_NEAR(shown.next_change, c.next_change, 1e-9) << c.remaining;
    }
}

TEST(UpdateRestart, TheWaiterStartsThePlayerAgainOnlyAfterARestartOrForHandedOverFiles) {
    // Installing alone leaves the player closed.
    const UpdateHandOffPlan plain = PlanUpdateHandOff(true, {}, false, 0, false);
    EXPECT_TRUE(plain.wanted);
    EXPECT_FALSE(plain.reopen);
    EXPECT_TRUE(plain.player_args.empty());

    const UpdateHandOffPlan restart = PlanUpdateHandOff(true, {}, true, 6000, true);
    EXPECT_TRUE(restart.reopen);
    EXPECT_EQ(restart.player_args, (std::vector<std::string>{"--ipc-port", "6000"}));

    // No restart is asked for here, yet the files alone bring the player back. The port comes
    // before the files, and each path stays one argument, so the space in it does not split it.
    const UpdateHandOffPlan files = PlanUpdateHandOff(true, {"/a b.mov", "/é.exr"}, true, 6000, false);
    EXPECT_TRUE(files.reopen);
    EXPECT_EQ(files.player_args, (std::vector<std::string>{"--ipc-port", "6000", "/a b.mov", "/é.exr"}));

    // Files do not count when there is no update to hand off.
    const UpdateHandOffPlan none = PlanUpdateHandOff(false, {"/a.mov"}, false, 0, false);
    EXPECT_FALSE(none.wanted);
    EXPECT_FALSE(none.reopen);
}

TEST(UpdateRestart, TheNextStartTakesTheMarkerOnceAndRemovesIt) {
    testsupport::TempDir temp;
    // Set before the updates folder is asked for. temp is declared earlier and so outlives the
    // override.
    testsupport::ScopedEnv app_data{"APPDATA", temp.Path().string()};
    std::string error;
    const std::string updates = EnsureUpdatesFolder(error);
    ASSERT_FALSE(updates.empty()) << error;
    ASSERT_TRUE(WriteRestoreMarker(updates, true, "/shows/review.qjl"));
    // A leftover .tmp would mean that the marker had not reached its final name.
    EXPECT_FALSE(fs::exists(updates + "/restore_session.txt.tmp"));

    // Reads the marker, deletes it and keeps the outcome for the whole process, where
    // AfterUpdateRestore and ReopenedAfterUpdate find it.
    TakeUpdateOutcomeAtStart();
    EXPECT_FALSE(fs::exists(updates + "/restore_session.txt"));
    EXPECT_TRUE(AfterUpdateRestore().restore);
    EXPECT_TRUE(AfterUpdateRestore().review_unsaved);
    EXPECT_EQ(AfterUpdateRestore().playlist_path, "/shows/review.qjl");
    EXPECT_EQ(AfterUpdateRestore().restore_phase, 1);
    EXPECT_TRUE(ReopenedAfterUpdate());

    // A foreign first line is no marker: the session is not reopened without asking.
    testsupport::WriteWholeFile(fs::path(updates) / "restore_session.txt",
                                "restore_session=1 review_unsaved=2\n/x.qjl\n");
    // The refused marker is removed as well, and the outcome of the first call is replaced: every
    // value that was set above has to fall back.
    TakeUpdateOutcomeAtStart();
    EXPECT_FALSE(fs::exists(updates + "/restore_session.txt"));
    EXPECT_FALSE(AfterUpdateRestore().restore);
    EXPECT_EQ(AfterUpdateRestore().restore_phase, 0);
    EXPECT_FALSE(ReopenedAfterUpdate());
}

}  // namespace update_restart_test
