/*
 * Checks when the saved last session is set aside because other rows have taken its place.
 * CheckLastSessionAside learns everything through hooks, and a fake player answers them and counts
 * what it is told to do. The offer to resume is the switch: with rows present it is withdrawn, and
 * later calls then find nothing to do.
 */
#include "session/last_session_set_aside.h"

#include <gtest/gtest.h>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// The hooks capture this, so the player has to stay alive and in place for as long as they are
// installed. Installing another player replaces them.
struct FakePlayer {
    bool offer = true;
    std::size_t rows = 2;
    std::string open_path = "/reviews/day1.qjl";
    int withdrawn = 0;
    int set_aside = 0;

    void Install() {
        LastSessionSetAsideHooks hooks;
        hooks.resume_offer_present = [this] { return offer; };
        hooks.withdraw_resume_offer = [this] {
            // Clearing the flag is what makes a second check harmless, as no offer is found any
            // more.
            offer = false;
            ++withdrawn;
        };
        hooks.row_count = [this] { return rows; };
        hooks.open_playlist_path = [this] { return open_path; };
        hooks.previous_session_path = [] { return std::string("/profile/previous_session.qjl"); };
        hooks.set_aside_last_session = [this] { ++set_aside; };
        SetLastSessionSetAsideHooks(hooks);
    }
};

class SetAsideLastSessionTest : public ::testing::Test {
protected:
    void SetUp() override { detail::ResetDebugLogForTest(); }
    void TearDown() override {
        // The hooks point to a player that was local to the test body and is gone by now, so they
        // must not stay installed for the next test.
        SetLastSessionSetAsideHooks({});
        detail::ResetDebugLogForTest();
    }
    std::string LogText() {
        // Lines may still be waiting to be written, so the log is flushed before the file is read.
        FlushDebugLog();
        return testsupport::ReadWholeFile(ProfileFolder() + "/player_debug.log");
    }

    testsupport::TempDir dir_;
    // Must be declared after dir_, whose path it uses; members are built in the order of
    // declaration.
    testsupport::ScopedEnv appdata_{"APPDATA", dir_.Path().string()};
};

}  // namespace

TEST_F(SetAsideLastSessionTest, RowsReplacingAnOfferedSessionSetItAsideOnce) {
    FakePlayer player;
    player.Install();
    CheckLastSessionAside();
    CheckLastSessionAside();
    EXPECT_EQ(player.withdrawn, 1);
    EXPECT_EQ(player.set_aside, 1);
}

TEST_F(SetAsideLastSessionTest, AnEmptyPlaylistOrNoOfferChangesNothing) {
    FakePlayer empty;
    empty.rows = 0;
    empty.Install();
    CheckLastSessionAside();
    EXPECT_TRUE(empty.offer);
    EXPECT_EQ(empty.set_aside, 0);

    FakePlayer no_offer;
    no_offer.offer = false;
    no_offer.Install();
    CheckLastSessionAside();
    EXPECT_EQ(no_offer.withdrawn, 0);
    EXPECT_EQ(no_offer.set_aside, 0);
}

TEST_F(SetAsideLastSessionTest, RowsFromThePreviousSessionFileItselfAreLeftAsTheyAre) {
    FakePlayer player;
    // Paths are compared after the dots are resolved, so this one equals
    // /profile/previous_session.qjl. The offer goes away, but the file is not set aside because
    // the open rows come from it. The log shows the path as it was given.
    player.open_path = "/profile/./reviews/../previous_session.qjl";
    player.Install();
    CheckLastSessionAside();
    EXPECT_EQ(player.withdrawn, 1);
    EXPECT_EQ(player.set_aside, 0);
    EXPECT_NE(LogText().find("[Session] the rows come from " + player.open_path + " itself: it is left as it is\n"),
              std::string::npos);

    // Letter case counts on this system: another file.
    FakePlayer other;
    other.open_path = "/profile/Previous_Session.qjl";
    other.Install();
    CheckLastSessionAside();
    EXPECT_EQ(other.set_aside, 1);
}
