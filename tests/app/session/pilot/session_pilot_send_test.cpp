#include "app/session/pilot/session_pilot_send.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/session/pilot/session_follow.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/pilot/session_view_message.h"
#include "session/sync_client.h"
#include "tests/app/session_seats.h"

namespace {

using nlohmann::json;

// A driving seat whose client records what it sends.
class PilotSendTest : public ::testing::Test {
protected:
    PilotSendTest()
        : client_(1, [this](const std::string& text) {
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
        facts_.row = 2;
        facts_.frame = 5;
    }

    // The types sent by one tick at `t` seconds on both clocks.
    std::vector<std::string> Tick(double t) {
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
    EXPECT_EQ(Tick(1.0), (Types{"playlist_sync", "navigation", "seek", "transport", "paint_settings", "viewport"}));
    // The row with no path has no sync index: the third row is the second clip.
    EXPECT_EQ(sent_[0]["paths"], (json{"/shots/a.mov", "/shots/b.mov"}));
    EXPECT_EQ(sent_[0]["current_playlist_idx"], 1);
    EXPECT_EQ(sent_[1]["playlist_idx"], 1);
    EXPECT_EQ(sent_[1]["item_id"], "b.mov");
    EXPECT_TRUE(Tick(1.1).empty());

    facts_.frame = 6;  // paused: each new frame is one seek
    EXPECT_EQ(Tick(1.2), Types{"seek"});
    facts_.playing = true;
    EXPECT_EQ(Tick(1.3), Types{"transport"});
    facts_.frame = 7;
    EXPECT_TRUE(Tick(1.35).empty());
    EXPECT_EQ(Tick(2.5), Types{"seek"});  // the heartbeat while playing
    facts_.frame = 0;                     // the loop wrapped
    EXPECT_EQ(Tick(2.55), Types{"seek"});

    // A new seat: one merged catch-up however many arrive in the tick.
    pilot_.catch_up = true;
    EXPECT_EQ(Tick(2.6), (Types{"playlist_sync", "navigation", "seek", "transport", "paint_settings", "viewport"}));
    rows_.paths.push_back("/shots/c.mov");
    facts_.playlist_version = 9;
    EXPECT_EQ(Tick(2.7), Types{"playlist_sync"});
}

TEST_F(PilotSendTest, ThePaintControlsGoOutWhenOneOfThemChanges) {
    facts_.paint.active_tool = 0;
    Tick(1.0);
    EXPECT_TRUE(Tick(1.1).empty()) << "unchanged controls are not sent again";
    facts_.paint.colour[2] = 0.5f;
    EXPECT_EQ(Tick(1.2), Types{"paint_settings"});
    EXPECT_EQ(sent_[0]["paint_color_b"], 0.5);
    EXPECT_EQ(sent_[0]["active_tool"], 0);
    facts_.paint.shape_type = 1;
    EXPECT_EQ(Tick(1.3), Types{"paint_settings"});
    EXPECT_EQ(sent_[0]["shape_type"], 1);
    EXPECT_TRUE(Tick(1.4).empty());
}

TEST_F(PilotSendTest, ViewsGoOutAtMostEveryFiftyMillisecondsAndSettle) {
    Tick(1.0);
    facts_.view.view = ViewState{false, 2.0f, 0.0f, 0.0f};
    EXPECT_EQ(Tick(1.06), Types{"viewport"});
    facts_.view.view.pan_x = 10.0f;
    EXPECT_TRUE(Tick(1.07).empty());  // too soon
    facts_.view.view.pan_x = 20.0f;
    EXPECT_TRUE(Tick(1.08).empty());
    EXPECT_EQ(Tick(1.12), Types{"viewport"});
    EXPECT_EQ(sent_[0]["pan_x"], 20.0);
}

TEST_F(PilotSendTest, NothingGoesOutFromAFollowerOrALookingAroundPilot) {
    session_.participants = {testsupport::Seat("me", false), testsupport::Seat("guest", true)};
    EXPECT_TRUE(Tick(1.0).empty());
    session_.participants = {testsupport::Seat("me", true)};
    session_.sync_locked = false;
    EXPECT_TRUE(Tick(1.1).empty());
    session_.sync_locked = true;  // following again: everything once more
    EXPECT_EQ(Tick(1.2), (Types{"playlist_sync", "navigation", "seek", "transport", "paint_settings", "viewport"}));
}

TEST(PilotViewMessage, ReadsEveryNumberWithinItsRange) {
    PilotView view;
    view.view = ViewState{false, 3.0f, 12.0f, -4.0f};
    view.grade_a.exposure = 1.5f;
    view.flip_h = true;
    const PilotView back = ReadViewStateMessage(WriteViewStateMessage(view, "S", "me", 1.0));
    EXPECT_TRUE(back == view);

    const json hostile{
        {"zoom", 1e30}, {"gamma_a", 0.0},    {"exposure_a", 1e30}, {"rgb_r_a", "2"}, {"offset_a", {0.1, "x", 0.3}},
        {"mask_a", 99}, {"edit_target", 1.7}};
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

// The colour keys: a CDL outside its ranges is off with its reason, an
// unknown compare word is dropped, names that are not UTF-8 are made so.
TEST(PilotViewMessage, ReadsTheColourKeysAndRefusesABadCdl) {
    const json message{{"ab_view", "b"},
                       {"video_path_b", "/clips/b.mov"},
                       {"cdl_a", {{"slope", {1.1, 1.0, 0.9}}, {"saturation", 0.5}}},
                       {"cdl_b", {{"slope", {120.0, 1.0, 1.0}}}},
                       {"ocio_config_id", "cfg"},
                       {"input_space_name_a", "ACEScg"},
                       {"ocio_display", "sRGB"},
                       {"ocio_view", "Film"},
                       {"ocio_look", 7}};
    const PilotView read = ReadViewStateMessage(message);
    EXPECT_EQ(read.ab_view, "b");
    EXPECT_EQ(read.video_path_b, "/clips/b.mov");
    EXPECT_TRUE(read.cdl_a_present);
    EXPECT_EQ(read.cdl_a.slope[0], 1.1);
    EXPECT_EQ(read.cdl_a.saturation, 0.5);
    EXPECT_TRUE(read.cdl_a_error.empty());
    EXPECT_FALSE(read.cdl_b_present);
    EXPECT_TRUE(read.cdl_b == CdlValues{});
    EXPECT_FALSE(read.cdl_b_error.empty());
    EXPECT_EQ(read.ocio_config_id, "cfg");
    EXPECT_EQ(read.input_space_name_a, "ACEScg");
    EXPECT_EQ(read.ocio_view, "Film");
    EXPECT_EQ(read.ocio_look, "") << "not a text";

    const PilotView odd =
        ReadViewStateMessage(json{{"ab_view", "sideways"}, {"ocio_view", std::string("F\xFF")}, {"cdl_a", "slope"}});
    EXPECT_EQ(odd.ab_view, "");
    EXPECT_EQ(odd.ocio_view, "F\xEF\xBF\xBD");
    EXPECT_FALSE(odd.cdl_a_present);
    EXPECT_TRUE(odd.cdl_a_error.empty()) << "not an object: simply off";
}

TEST(PilotViewMessage, FramingKeepsTheSamePartOfThePictureCentred) {
    PilotView pilot;
    pilot.view = ViewState{false, 2.0f, 100.0f, 50.0f};
    SetNormalisedPan(pilot, 1000.0f, 500.0f);  // the pilot's picture on screen
    // A follower showing the picture at half the size pans half as far.
    const ViewState here = PilotFramingLocal(pilot, 2.0f, 500.0f, 250.0f);
    EXPECT_FLOAT_EQ(here.zoom, 2.0f);
    EXPECT_FLOAT_EQ(here.pan_x, 50.0f);
    EXPECT_FLOAT_EQ(here.pan_y, 25.0f);
    pilot.view.fit = true;
    EXPECT_FLOAT_EQ(PilotFramingLocal(pilot, 2.0f, 500.0f, 250.0f).pan_x, 0.0f);
}

// A following seat whose pilot shows zoom 2 unfitted.
class FollowPilotFramingTest : public ::testing::Test {
protected:
    FollowPilotFramingTest() { Reset(); }
    void Reset() {
        follow_ = FollowViewState{};
        facts_ = FollowFacts{};
        view_ = ViewState{};
        PilotView pilot;
        pilot.view = ViewState{false, 2.0f, 0.0f, 0.0f};
        TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 0.0), 1);
        facts_.in_session = facts_.synced = true;
        facts_.session_id = "S";
        facts_.row = 0;
        facts_.pilot_id = "p";
        facts_.displayed_width = facts_.displayed_height = 100.0f;
    }
    FollowOutcome TickAt(double now) {
        facts_.now = now;
        return FollowPilotFraming(follow_, facts_, view_);
    }
    // The user zooms at `now`: a divergence begins or is renewed.
    void ZoomAt(double now, float zoom) {
        TickAt(now - 0.01);
        view_.zoom = zoom;
        TickAt(now);
    }
    FollowViewState follow_;
    FollowFacts facts_;
    ViewState view_;  // fitted, zoom 1
};

TEST_F(FollowPilotFramingTest, ALocalMoveLastsUntilFourSecondsAfterTheLastTouchThenGlidesBack) {
    EXPECT_TRUE(TickAt(1.0).show_pilot_look);
    EXPECT_FALSE(view_.fit);
    EXPECT_FLOAT_EQ(view_.zoom, 2.0f);  // the pilot's framing is shown
    TickAt(1.5);
    EXPECT_FALSE(follow_.diverged) << "the session's own framing is no local move";

    ZoomAt(2.0, 5.0f);
    EXPECT_TRUE(follow_.diverged);
    EXPECT_FLOAT_EQ(view_.zoom, 5.0f);
    EXPECT_DOUBLE_EQ(TickAt(2.1).wake_at, 6.0);
    EXPECT_FALSE(TickAt(5.9).wake_at < 0.0);
    EXPECT_FALSE(follow_.returning);
    facts_.mouse_held = true;  // a held button delays the return
    TickAt(6.5);
    EXPECT_FALSE(follow_.returning);
    facts_.mouse_held = false;
    EXPECT_DOUBLE_EQ(TickAt(6.6).wake_at, 6.6);
    EXPECT_TRUE(follow_.returning);
    TickAt(6.75);  // half way: between the two zooms
    EXPECT_GT(view_.zoom, 2.0f);
    EXPECT_LT(view_.zoom, 5.0f);
    TickAt(7.0);  // past the 0.3 s glide
    EXPECT_FLOAT_EQ(view_.zoom, 2.0f);
    EXPECT_FALSE(follow_.diverged || follow_.returning);
    EXPECT_EQ(follow_.divergences, 1u);
}

TEST_F(FollowPilotFramingTest, AChangeOfShotOrPilotEndsTheDivergenceAtOnceAndLeavingEndsItSilently) {
    struct Case {
        const char* name;
        void (*change)(FollowFacts&);
        std::string log;
    };
    const Case cases[] = {
        {"shot", [](FollowFacts& f) { f.row = 1; },
         "[Session] local view back to the pilot's framing: a change of shot"},
        {"pilot", [](FollowFacts& f) { f.pilot_id = "q"; },
         "[Session] local view back to the pilot's framing: a change of pilot"},
        {"following off", [](FollowFacts& f) { f.synced = false; }, ""},
        {"new session", [](FollowFacts& f) { f.session_id = "T"; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        TickAt(1.0);
        ZoomAt(2.0, 4.0f);
        ASSERT_TRUE(follow_.diverged);
        c.change(facts_);
        EXPECT_EQ(TickAt(2.5).log_line, c.log);
        EXPECT_FALSE(follow_.diverged);
        if (!c.log.empty()) EXPECT_FLOAT_EQ(view_.zoom, 2.0f) << "back without a glide";
    }
}

TEST_F(FollowPilotFramingTest, FittedOnBothTicksIsNeverAMoveAndThePilotsLookGoesWhenFollowingEnds) {
    follow_.pilot.view.fit = true;
    TickAt(1.0);
    view_.zoom = 0.37f;  // the fit's own zoom after a window resize
    TickAt(1.1);
    EXPECT_FALSE(follow_.diverged);
    EXPECT_EQ(ReturnToPilotFraming(follow_, facts_, view_, "a change of shot"), "") << "no divergence runs";

    facts_.synced = false;
    EXPECT_TRUE(TickAt(1.2).restore_own_look);
    EXPECT_FALSE(TickAt(1.3).restore_own_look);
}

// The pilot's compare is put on screen as the look comes on and with each
// change of the pilot's view, never on the ticks between nor when the same
// view comes again: a clip the follower puts on its own track B stays shown
// until the pilot's view changes, whoever joins meanwhile.
TEST_F(FollowPilotFramingTest, ThePilotsCompareComesWithTheLookAndWithEachChangedView) {
    EXPECT_TRUE(TickAt(1.0).show_pilot_compare) << "the look comes on";
    EXPECT_FALSE(TickAt(1.1).show_pilot_compare);
    PilotView pilot;
    pilot.view = ViewState{false, 2.0f, 0.0f, 0.0f};
    TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 1.15), 2);
    EXPECT_FALSE(TickAt(1.2).show_pilot_compare) << "the same view again, as a newcomer's catch-up sends it";
    pilot.ab_mode = true;
    TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 1.25), 3);
    EXPECT_TRUE(TickAt(1.3).show_pilot_compare) << "a changed view of the pilot";
    EXPECT_FALSE(TickAt(1.4).show_pilot_compare);

    facts_.synced = false;  // following off, then on again: the kept view comes back whole
    EXPECT_FALSE(TickAt(1.5).show_pilot_compare);
    facts_.synced = true;
    EXPECT_TRUE(TickAt(1.6).show_pilot_compare);
    EXPECT_FALSE(TickAt(1.7).show_pilot_compare);
}

// A fitted pilot whose viewer changes size (its window or panels laid out
// anew, slow on a busy machine) sends a new fit zoom; the follower shows its
// own fit either way, so its own track B stays. A flip is a changed view.
TEST_F(FollowPilotFramingTest, AFittedPilotsNewFitZoomLeavesTheFollowersCompareAlone) {
    PilotView pilot;
    pilot.view = ViewState{true, 1.39f, 0.0f, 0.0f};
    TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 0.9), 2);
    EXPECT_TRUE(TickAt(1.0).show_pilot_compare) << "the look comes on";
    pilot.view = ViewState{true, 1.12f, 0.0f, 0.0f};
    TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 1.15), 3);
    EXPECT_FALSE(TickAt(1.2).show_pilot_compare) << "the same fitted view at another fit zoom";
    pilot.flip_h = true;
    TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 1.25), 4);
    EXPECT_TRUE(TickAt(1.3).show_pilot_compare) << "a flip";
    pilot.view = ViewState{false, 1.12f, 0.0f, 0.0f};
    TakePilotView(follow_, WriteViewStateMessage(pilot, "S", "p", 1.35), 5);
    EXPECT_TRUE(TickAt(1.4).show_pilot_compare) << "fit left at the same zoom";
}

TEST(PilotViewMessage, OnlyAJumpBackWhilePlayingIsASeek) {
    struct Case {
        bool playing, reverse;
        int32_t last, frame;
        bool seek;
    };
    const Case cases[] = {{true, false, 10, 11, false}, {true, false, 10, 17, false}, {true, false, 99, 0, true},
                          {true, false, 10, 9, false},  {true, true, 10, 8, false},   {true, true, 10, 12, true},
                          {false, false, 99, 0, false}, {true, false, -1, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(JumpedAgainstPlayDirection(c.playing, c.reverse, c.last, c.frame), c.seek)
            << c.last << "->" << c.frame;
}

}  // namespace

// One seat's ticks through the gate: each row is (connected, drives, not
// synced, playlist generation) and the result expected.
TEST(DriverSyncGate, FullResendOnDrivingOrFollowingAgainAndThePlaylistOnlyWhenItChanged) {
    struct Tick {
        bool connected, drives, not_synced;
        int64_t generation;
        int32_t expected;
    };
    const Tick ticks[] = {
        {true, false, false, 1, 0},  // a follower: nothing
        {false, true, false, 1, 0},  // driving, link not up: waits
        {true, true, false, 1, 3},   // link up: the first tick is a full resend
        {true, true, false, 1, 1},   // nothing changed
        {true, true, false, 2, 2},   // the rows changed
        {true, true, true, 3, 0},    // following off: nothing
        {true, true, false, 3, 3},   // following on again: full resend
        {true, false, false, 3, 0},  // another seat drives
        {true, true, false, 3, 3},   // driving again: full resend
    };
    DriverSyncGate gate;
    int k = 0;
    for (const Tick& t : ticks)
        EXPECT_EQ(gate.Step(t.connected, t.drives, t.not_synced, t.generation), t.expected) << k++;
}
