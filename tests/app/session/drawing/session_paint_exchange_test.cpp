// The pilot's side of the drawing exchange and the paint rule on every seat.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/session/session_messages.h"
#include "app/session/drawing/session_paint_exchange.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/drawing/session_proposals.h"
#include "playlist/playlist_manager.h"
#include "session/paint_rule.h"
#include "tests/app/session_player_state.h"
#include "tests/app/session_seats.h"
#include "tests/support/newest_notice.h"
#include "viewer/viewer_notice.h"
#include "tests/app/session/captured_room.h"
#include "tests/app/session/fake_session_clock.h"

namespace session_paint_exchange_test {

using nlohmann::json;
using testsupport::Seat;

json Points(int count, float x) {
    json points = json::array();
    for (int k = 0; k < count; ++k) points.push_back({{"x", x + 0.00001f * static_cast<float>(k)}, {"y", 0.5}});
    return points;
}

class PaintExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PaintExchange() = PaintPermissionLists{};
        ExchangeStats() = PaintExchangeStats{};
        SessionPaintRule() = PaintRule{};
        SentProposals() = ProposalBook{};
        ClearViewerNoticesForTest();
        // The host handed control to a guest: "pilot" drives, this seat.
        session_.session_active = true;
        session_.opening_presence_sent = true;
        session_.local.sender_id = "pilot";
        session_.local.session_id = "s1";
        session_.participants = {Seat("host", false), Seat("pilot", true), Seat("guest", false)};
        testsupport::FillPlayerPlaylist({"/shots/a.mov"});
        Playlist().at(0).duration = 50;
        ResetPaintSharingOnNewSession(session_);
    }

    void TearDown() override { testsupport::FillPlayerPlaylist({}); }

    json Proposal(const std::string& sender, int seq, bool is_host = false, int frame = 4, int points = 1) {
        return {{"type", "paint_proposal"},
                {"session_id", "s1"},
                {"sender_id", sender},
                {"timestamp", 1.0},
                {"is_host", is_host},
                {"track_idx", 0},
                {"frame", frame},
                {"path", "/far/a.mov"},
                {"name", "a.mov"},
                {"seq", seq},
                {"strokes", {{{"points", Points(points, 0.01f * static_cast<float>(seq))}, {"color", {1, 0, 0, 1}}}}}};
    }
    void Apply(const json& message) { ApplySessionMessage(message.dump(), SessionPlayerOf(loop_)); }
    std::vector<Stroke>& Frame(int frame) { return Playlist().at(0).annotations[frame].strokes; }
    std::vector<std::string> RefusalWords() {
        std::vector<std::string> words;
        for (const json& message : room_.OfType("paint_refusal")) words.push_back(message["reason"]);
        return words;
    }
    // The frames of drawings this seat sent to the others.
    std::vector<int32_t> SentFrames() {
        std::vector<int32_t> frames;
        for (const json& message : room_.OfType("annotation_sync")) frames.push_back(message["frame"]);
        return frames;
    }

    MainLoopState state_;
    PlayerLoop loop_{state_, nullptr};
    SessionState& session_ = loop_.session;
    double now_ = 5.0;
    FakeSessionClock clock_fake_{&now_};
    CapturedRoom room_;
};

TEST_F(PaintExchangeTest, AfterAHandOverThePilotTakesProposalsAndTheHostsAsOrdinaryStrokes) {
    Apply(Proposal("guest", 1));
    Apply(Proposal("host", 2, true));
    ASSERT_EQ(Frame(4).size(), 2u);
    EXPECT_TRUE(Frame(4)[0].proposed);
    EXPECT_EQ(Frame(4)[0].author.name, "Seat guest");
    EXPECT_FALSE(Frame(4)[1].proposed) << "the host's drawing needs no decision";
    EXPECT_EQ(SentFrames(), (std::vector<int32_t>{4, 4}));

    // The pilot's own proposal back through the room is used up unseen; a
    // stranger's and one past the clip's end are refused without an answer.
    const uint64_t refused = ExchangeStats().refused;
    Apply(Proposal("pilot", 3));
    EXPECT_EQ(ExchangeStats().refused, refused);
    Apply(Proposal("stranger", 4));
    EXPECT_EQ(ExchangeStats().last_refusal, "unknown");
    Apply(Proposal("guest", 5, false, 50));
    EXPECT_EQ(ExchangeStats().last_refusal, "frame");
    EXPECT_TRUE(RefusalWords().empty());
    EXPECT_EQ(SentFrames().size(), 2u);
    EXPECT_EQ(ExchangeStats().received, 5u);
    EXPECT_EQ(ExchangeStats().applied, 2u);

    // A seat that does not pilot ignores proposals, the host included.
    session_.participants = {Seat("host", true), Seat("pilot", false), Seat("guest", false)};
    Apply(Proposal("guest", 6));
    EXPECT_EQ(Frame(4).size(), 2u);
    EXPECT_EQ(ExchangeStats().received, 5u);
}

TEST_F(PaintExchangeTest, UnderOnlyThePilotDrawsEveryProposalIsAnsweredWithTheRule) {
    SessionPaintRule().Set("s1", true);
    Apply(Proposal("guest", 1));
    EXPECT_TRUE(Frame(4).empty());
    EXPECT_EQ(RefusalWords(), std::vector<std::string>{"driver_only"});
    EXPECT_EQ(room_.OfType("paint_refusal")[0]["seqs"], json::array({1}));
    EXPECT_TRUE(LocalSeatMayPaint(session_)) << "the pilot draws";
    session_.local.sender_id = "guest";
    EXPECT_FALSE(LocalSeatMayPaint(session_));
    session_.session_active = false;
    EXPECT_TRUE(LocalSeatMayPaint(session_)) << "outside a session everyone draws";
}

TEST_F(PaintExchangeTest, ASeatThatDoesNotPilotKeepsTheToolsTheRuleLeavesIt) {
    // Tools: 0 brush, 1 text, 2 arrow, 3 shape, 4 laser, 5 eraser, 6 colour picker.
    struct Case {
        const char* seat;
        bool session, driver_only;
        std::vector<bool> usable;
    };
    const Case cases[] = {
        {"pilot", true, true, {true, true, true, true, true, true, true}},
        {"guest", true, false, {true, false, true, true, true, false, true}},
        {"guest", true, true, {false, false, false, false, true, false, true}},
        {"guest", false, true, {true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SessionPaintRule().Set("s1", c.driver_only);
        session_.local.sender_id = c.seat;
        session_.session_active = c.session;
        for (int tool = 0; tool <= 6; ++tool)
            EXPECT_EQ(ToolUsableHere(tool, session_), c.usable[static_cast<size_t>(tool)])
                << c.seat << " rule " << c.driver_only << " session " << c.session << " tool " << tool;
    }
}

// A pilot that looks around on its own is busy as one that draws: what comes in waits.
TEST_F(PaintExchangeTest, ProposalsWaitWhileThePilotIsBusyAndAreDroppedWhenControlPasses) {
    session_.sync_locked = false;
    Apply(Proposal("guest", 1));
    Apply(Proposal("guest", 2, false, 4, 16001));
    EXPECT_TRUE(Frame(4).empty());
    EXPECT_EQ(PaintProposalsStateJson(session_, 0, 0, json::array())["waiting"], 1);
    EXPECT_EQ(RefusalWords(), std::vector<std::string>{"rate"}) << "too large to wait";
    DrawingExchangeUpkeep(loop_.session, loop_.state);
    EXPECT_TRUE(Frame(4).empty()) << "still busy";
    session_.sync_locked = true;
    DrawingExchangeUpkeep(loop_.session, loop_.state);
    EXPECT_EQ(Frame(4).size(), 1u);

    session_.sync_locked = false;
    Apply(Proposal("guest", 3));
    session_.participants = {Seat("host", false), Seat("pilot", false), Seat("guest", true)};
    session_.sync_locked = true;
    DrawingExchangeUpkeep(loop_.session, loop_.state);
    EXPECT_EQ(Frame(4).size(), 1u);
    EXPECT_EQ(ExchangeStats().last_refusal, "baton");
}

TEST_F(PaintExchangeTest, ADepartedSeatLeavesTheTablesAndANewSessionEmptiesThemKeepingCounters) {
    SessionPaintRule().Set("s1", true);
    Apply(Proposal("guest", 1));
    Apply(Proposal("guest", 2));  // waits in the outbox for the next second
    EXPECT_EQ(PaintExchange().proposal_rates.size(), 1u);
    ASSERT_EQ(PaintExchange().outbox.size(), 1u);
    Apply({{"type", "presence"},
           {"sender_id", "guest"},
           {"name", "Seat guest"},
           {"initials", "G"},
           {"email", ""},
           {"color_r", 0.2},
           {"color_g", 0.4},
           {"color_b", 0.6},
           {"color_a", 1.0},
           {"is_driver", false},
           {"hand_raised", false},
           {"is_muted", false},
           {"is_synced", true},
           {"is_disconnecting", true}});
    ASSERT_EQ(session_.participants.size(), 2u);
    EXPECT_EQ(PaintExchange().proposal_rates.size(), 0u);
    EXPECT_TRUE(PaintExchange().outbox.empty());

    session_.participants.push_back(Seat("guest", false));
    SessionPaintRule().Set("s1", false);
    Apply(Proposal("guest", 3));
    EXPECT_EQ(PaintExchange().budget.seats.size(), 1u);
    session_.local.session_id = "s2";
    DrawingExchangeUpkeep(loop_.session, loop_.state);
    EXPECT_EQ(PaintExchange().budget.seats.size(), 0u);
    EXPECT_EQ(PaintExchange().proposal_rates.size(), 0u);
    EXPECT_EQ(ExchangeStats().received, 3u) << "counters are kept";
    EXPECT_FALSE(PaintRuleDriverOnly(session_));
}

TEST_F(PaintExchangeTest, AGuestHearsTheHostsRuleOnceAndNoOtherSeats) {
    session_.local.sender_id = "guest";
    const json rule = json::parse(MakePaintRuleMessage("s1", "host", 1.0, true));
    Apply(rule);
    EXPECT_TRUE(PaintRuleDriverOnly(session_));
    EXPECT_EQ(testsupport::NewestViewerNoticeText(), "Only the pilot draws (host's choice)");
    ClearViewerNoticesForTest();
    Apply(rule);
    EXPECT_TRUE(testsupport::NewestViewerNoticeText().empty()) << "the same rule again shows nothing";
    Apply(json::parse(MakePaintRuleMessage("s1", "pilot", 1.0, false)));
    EXPECT_TRUE(PaintRuleDriverOnly(session_)) << "only the seat whose rule was taken changes it";
    EXPECT_EQ(ExchangeStats().rule_heard, 2u);
    EXPECT_EQ(ExchangeStats().rule_ignored, 1u);
    const json report = PaintProposalsStateJson(session_, 0, 0, json::array());
    EXPECT_EQ(report["may_paint"], false);
    EXPECT_EQ(report["rule"]["known"], true);

    session_.local.session_id = "s2";
    DrawingExchangeUpkeep(loop_.session, loop_.state);
    EXPECT_FALSE(PaintRuleDriverOnly(session_)) << "a new session draws until its host says otherwise";
}

TEST_F(PaintExchangeTest, TheHostSendsItsRuleOnlyWhenItChanges) {
    session_.local.sender_id = "host";
    session_.runs_session_server = true;
    SetSessionPaintRule(session_, true);
    SetSessionPaintRule(session_, true);
    ASSERT_EQ(room_.sent.size(), 1u);
    EXPECT_EQ(room_.sent[0]["type"], "paint_rule");
    EXPECT_EQ(room_.sent[0]["driver_only"], true);
    Apply(json::parse(MakePaintRuleMessage("s1", "other", 1.0, false)));
    EXPECT_TRUE(PaintRuleDriverOnly(session_)) << "the host ignores rules it hears";
    EXPECT_EQ(ExchangeStats().rule_sent, 1u);
}

}  // namespace session_paint_exchange_test
