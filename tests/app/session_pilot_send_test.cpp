/*
 * Checks both ends of sharing the pilot's view: what a driving seat sends on each tick, and how a
 * following seat reads, scales and applies it. The fixture keeps one send state across ticks, so
 * each Tick is judged against what earlier ticks sent, and the order of calls within a test
 * matters. The later tests need no client: they call the message, framing and follow functions
 * directly with times written into the facts.
 */
#include "app/session/session_pilot_send.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/session/session_follow.h"
#include "app/session/session_messages.h"
#include "app/session/session_view_message.h"
#include "session/sync_client.h"
#include "tests/app/session_seats.h"

namespace {

using nlohmann::json;

// A driving seat whose client records what it sends.
class PilotSendTest : public ::testing::Test {
protected:
    // The callback captures this and is handed over before sent_ is built, because sent_ is
    // declared after client_. It may therefore run only after the members are constructed, as it
    // does when Tick is called.
    PilotSendTest() : client_(1, [this](const std::string& text) {
        sent_.push_back(json::parse(text));
        return true;
    }) {
        client_.SetConnected(true);
        session_.session_active = true;
        session_.opening_presence_sent = true;
        session_.local.sender_id = "me";
        session_.local.session_id = "SESS-A";
        session_.participants = {testsupport::Seat("me", true), testsupport::Seat("guest", false)};
        rows_.paths = {"/shots/a.mov", "", "/shots/b.mov"};
        rows_.frame_counts = {10, 0, 20};
        // This counts rows in the full list, the one with no path included, so the messages name
        // the same clip as index 1.
        facts_.row = 2;
        facts_.frame = 5;
    }

    // The types sent by one tick at `t` seconds on both clocks.
    std::vector<std::string> Tick(double t) {
        // Emptied first, so sent_ holds the messages of the latest tick alone and a test can index
        // them from zero.
        sent_.clear();
        facts_.window_time = facts_.interface_time = t;
        PilotBroadcastTick(pilot_, session_, client_, facts_, [this] { return rows_; });
        std::vector<std::string> types;
        for (const json& message : sent_) types.push_back(message["type"]);
        return types;
    }

    SessionState session_;
    SyncClient client_;
    std::vector<json> sent_;
    PilotSendState pilot_;
    PilotFacts facts_;
    PilotRows rows_;
};

using Types = std::vector<std::string>;

TEST_F(PilotSendTest, AFullResendThenOnlyWhatChanged) {
    EXPECT_EQ(Tick(1.0), (Types{"playlist_sync", "navigation", "seek", "transport", "viewport"}));
    // The row with no path has no sync index: the third row is the second clip.
    EXPECT_EQ(sent_[0]["paths"], (json{"/shots/a.mov", "/shots/b.mov"}));
    // Row 2 less the one pathless row before it gives 1.
    EXPECT_EQ(sent_[0]["current_playlist_idx"], 1);
    EXPECT_EQ(sent_[1]["playlist_idx"], 1);
    EXPECT_EQ(sent_[1]["item_id"], "b.mov");
    EXPECT_TRUE(Tick(1.1).empty());

    facts_.frame = 6;  // paused: each new frame is one seek
    EXPECT_EQ(Tick(1.2), Types{"seek"});
    facts_.playing = true;
    // The frame has not moved since the last seek, so starting playback sends the transport
    // message alone.
    EXPECT_EQ(Tick(1.3), Types{"transport"});
    facts_.frame = 7;
    // While playing, the step from 6 to 7 sends nothing, 0.15 s after the last seek at 1.2. By 2.5
    // that seek is 1.3 s old and one goes out again.
    EXPECT_TRUE(Tick(1.35).empty());
    EXPECT_EQ(Tick(2.5), Types{"seek"});  // the heartbeat while playing
    facts_.frame = 0;                     // the loop wrapped
    // Going from 7 to 0 is sent just 0.05 s after the heartbeat, so a jump back does not wait for
    // the next one.
    EXPECT_EQ(Tick(2.55), Types{"seek"});

    // A new seat: one merged catch-up however many arrive in the tick.
    pilot_.catch_up = true;
    EXPECT_EQ(Tick(2.6), (Types{"playlist_sync", "navigation", "seek", "transport", "viewport"}));
    rows_.paths.push_back("/shots/c.mov");
    facts_.playlist_version = 9;
    // The clip, frame, transport and view are as before, so the longer list goes out without the
    // other four messages.
    EXPECT_EQ(Tick(2.7), Types{"playlist_sync"});
}

TEST_F(PilotSendTest, ViewsGoOutAtMostEveryFiftyMillisecondsAndSettle) {
    Tick(1.0);
    facts_.view.view = ViewState{false, 2.0f, 0.0f, 0.0f};
    // The full resend at 1.0 also sent a view, and 60 ms have passed since then.
    EXPECT_EQ(Tick(1.06), Types{"viewport"});
    facts_.view.view.pan_x = 10.0f;
    EXPECT_TRUE(Tick(1.07).empty());  // too soon
    facts_.view.view.pan_x = 20.0f;
    EXPECT_TRUE(Tick(1.08).empty());
    // The waiting change goes out 60 ms after the view sent at 1.06, though nothing changed in
    // this tick. It carries the latest pan, 20; the pan of 10 is never sent.
    EXPECT_EQ(Tick(1.12), Types{"viewport"});
    EXPECT_EQ(sent_[0]["pan_x"], 20.0);
}

TEST_F(PilotSendTest, NothingGoesOutFromAFollowerOrALookingAroundPilot) {
    session_.participants = {testsupport::Seat("me", false), testsupport::Seat("guest", true)};
    EXPECT_TRUE(Tick(1.0).empty());
    session_.participants = {testsupport::Seat("me", true)};
    // This seat is the driver again, but unlocking the sync silences it just as following did.
    session_.sync_locked = false;
    EXPECT_TRUE(Tick(1.1).empty());
    session_.sync_locked = true;  // following again: everything once more
    EXPECT_EQ(Tick(1.2), (Types{"playlist_sync", "navigation", "seek", "transport", "viewport"}));
}

TEST(PilotViewMessage, ReadsEveryNumberWithinItsRange) {
    PilotView view;
    view.view = ViewState{false, 3.0f, 12.0f, -4.0f};
    view.grade_a.exposure = 1.5f;
    view.flip_h = true;
    // Writing and reading back must give an equal view, so a field that takes part in the
    // comparison has to be handled on both sides.
    const PilotView back = ReadViewStateMessage(WriteViewStateMessage(view, "S", "me", 1.0));
    EXPECT_TRUE(back == view);

    // Each value is of the wrong type or out of range, and none may spoil its neighbours. The zoom
    // of 1e30 becomes 100, the text "2" is not taken as a number and leaves 1, the bad middle
    // offset becomes 0 while the 0.3 after it is still read, and 1.7 is cut to 1.
    const json hostile{{"zoom", 1e30}, {"gamma_a", 0.0}, {"exposure_a", 1e30}, {"rgb_r_a", "2"},
                       {"offset_a", {0.1, "x", 0.3}}, {"mask_a", 99}, {"edit_target", 1.7}};
    const PilotView read = ReadViewStateMessage(hostile);
    EXPECT_FLOAT_EQ(read.view.zoom, 100.0f);
    EXPECT_GT(read.grade_a.gamma, 0.0f);
    EXPECT_LT(read.grade_a.exposure, 100.0f);
    EXPECT_FLOAT_EQ(read.grade_a.rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(read.grade_a.offset[1], 0.0f);
    EXPECT_FLOAT_EQ(read.grade_a.offset[2], 0.3f);
    EXPECT_EQ(read.grade_a.mask, kMaskAll);
    EXPECT_EQ(read.edit_target, 1);
}

TEST(PilotViewMessage, FramingKeepsTheSamePartOfThePictureCentred) {
    PilotView pilot;
    pilot.view = ViewState{false, 2.0f, 100.0f, 50.0f};
    // The pan is kept as a share of the shown picture: 100 of 1000 and 50 of 500 are both a tenth.
    // A tenth of 500 by 250 gives the 50 and 25 expected below.
    SetNormalisedPan(pilot, 1000.0f, 500.0f);  // the pilot's picture on screen
    // A follower showing the picture at half the size pans half as far.
    const ViewState here = PilotFraming(pilot, 2.0f, 500.0f, 250.0f);
    EXPECT_FLOAT_EQ(here.zoom, 2.0f);
    EXPECT_FLOAT_EQ(here.pan_x, 50.0f);
    EXPECT_FLOAT_EQ(here.pan_y, 25.0f);
    // A fitted picture has no pan, whatever share was stored before.
    pilot.view.fit = true;
    EXPECT_FLOAT_EQ(PilotFraming(pilot, 2.0f, 500.0f, 250.0f).pan_x, 0.0f);
}

TEST(FollowPilotView, LookingAroundLastsUntilFourSecondsAfterTheLastTouch) {
    FollowViewState follow;
    PilotView pilot;
    pilot.view = ViewState{false, 2.0f, 0.0f, 0.0f};
    TakePilotView(follow, WriteViewStateMessage(pilot, "S", "p", 0.0), 1);
    FollowFacts facts;
    facts.following = true;
    facts.row = 0;
    facts.pilot_id = "p";
    facts.view = ViewState{};
    facts.displayed_width = facts.displayed_height = 100.0f;

    facts.now = 1.0;
    FollowOutcome out = FollowPilotView(follow, facts);
    ASSERT_TRUE(out.view);
    // The outcome is fed back as the viewer would show it. A later view that differs from it, such
    // as the zoom to 5, then counts as the user's touch.
    facts.view = *out.view;  // the pilot's framing is shown
    EXPECT_TRUE(out.show_pilot_look);

    facts.view.zoom = 5.0f;  // the user zooms
    facts.now = 2.0;
    out = FollowPilotView(follow, facts);
    EXPECT_TRUE(follow.local_active);
    EXPECT_FALSE(out.view);
    // The touch was at 2.0, so 3.9 s have passed and the local view still holds.
    facts.now = 5.9;
    FollowPilotView(follow, facts);
    EXPECT_FALSE(follow.returning);
    facts.mouse_held = true;  // a held button delays the return
    facts.now = 6.5;
    FollowPilotView(follow, facts);
    EXPECT_FALSE(follow.returning);
    facts.mouse_held = false;
    // The four seconds ran out at 6.0, while the button was held. The return starts 0.1 s after
    // the last held tick, so holding the button delays it without starting a new four-second wait.
    facts.now = 6.6;
    out = FollowPilotView(follow, facts);
    EXPECT_TRUE(follow.returning);
    facts.now = 7.0;  // past the 0.3 s glide
    out = FollowPilotView(follow, facts);
    ASSERT_TRUE(out.view);
    EXPECT_FLOAT_EQ(out.view->zoom, 2.0f);
    EXPECT_FALSE(follow.local_active);

    // A new shot while looking around snaps back at once.
    facts.view = *out.view;
    // This call sees the pilot's framing unchanged, which gives the next zoom a settled view to
    // differ from.
    FollowPilotView(follow, facts);
    facts.view.zoom = 4.0f;
    facts.now = 8.0;
    FollowPilotView(follow, facts);
    ASSERT_TRUE(follow.local_active);
    // The clock stays at 8.0, so the return comes from the new row and not from the four-second
    // wait.
    facts.row = 1;
    out = FollowPilotView(follow, facts);
    EXPECT_FALSE(follow.local_active);
    EXPECT_EQ(out.log_line, "[Session] local view back to the pilot's framing: a change of shot");

    // Following ends: the row's own look comes back once.
    facts.following = false;
    EXPECT_TRUE(FollowPilotView(follow, facts).restore_own_look);
    EXPECT_FALSE(FollowPilotView(follow, facts).restore_own_look);
}

TEST(PilotViewMessage, TheZoomFollowsTheViewerWidth) {
    // Half as wide again needs half as much zoom again: 2 * 1500 / 1000 = 3. The calls below pass
    // widths that cannot be used (zero, under one pixel, not a number, infinite), and the zoom
    // stays 2.
    EXPECT_FLOAT_EQ(ScaleZoomToViewer(2.0f, 1000, 1500.0f), 3.0f);
    EXPECT_FLOAT_EQ(ScaleZoomToViewer(2.0f, 0, 1500.0f), 2.0f);
    EXPECT_FLOAT_EQ(ScaleZoomToViewer(2.0f, 1000, 0.5f), 2.0f);
    EXPECT_FLOAT_EQ(ScaleZoomToViewer(2.0f, 1000, std::nanf("")), 2.0f);
    EXPECT_FLOAT_EQ(ScaleZoomToViewer(2.0f, 1000, INFINITY), 2.0f);
}

TEST(PilotViewMessage, OnlyAJumpBackWhilePlayingIsASeek) {
    struct Case {
        bool playing, reverse;
        int32_t last, frame;
        bool seek;
    };
    // Moving with the play direction is no seek even when frames are skipped, as from 10 to 17.
    // One frame back, 10 to 9, is tolerated, while 99 to 0 forward and 10 to 12 in reverse are
    // seeks. A paused player, or a last frame of -1, gives none.
    const Case cases[] = {{true, false, 10, 11, false}, {true, false, 10, 17, false}, {true, false, 99, 0, true},
                          {true, false, 10, 9, false},  {true, true, 10, 8, false},   {true, true, 10, 12, true},
                          {false, false, 99, 0, false}, {true, false, -1, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(JumpedAgainstPlayDirection(c.playing, c.reverse, c.last, c.frame), c.seek) << c.last << "->" << c.frame;
}

}  // namespace
