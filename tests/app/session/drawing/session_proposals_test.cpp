#include "app/session/drawing/session_proposals.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/session_messages.h"
#include "model/stroke_checks.h"
#include "playlist/playlist_manager.h"
#include "tests/app/session_player_state.h"
#include "tests/app/session_seats.h"
#include "tests/app/session/fake_session_clock.h"

namespace {

using nlohmann::json;
using testsupport::Seat;
using testsupport::TakeChangedRows;

json PeerStroke(float x) { return {{"points", json::array({{{"x", x}, {"y", 0.5}}})}, {"color", {1, 0, 0, 1}}}; }

class ProposalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PaintExchange() = PaintPermissionLists{};  // the host's rate of proposals starts afresh
        ExchangeStats() = PaintExchangeStats{};
        session_.session_active = true;
        session_.runs_session_server = true;  // this seat hosts
        session_.local.sender_id = "host";
        session_.participants = {Seat("host", true), Seat("guest", false)};
        testsupport::FillPlayerPlaylist({"/shots/a.mov"});
        SetCurrentRowIndex(0);
    }

    void TearDown() override { testsupport::FillPlayerPlaylist({}); }

    json Proposal(std::vector<json> strokes) {
        return {{"type", "paint_proposal"},
                {"session_id", "s1"},
                {"sender_id", "guest"},
                {"timestamp", 1.0},
                {"is_host", false},
                {"track_idx", 0},
                {"frame", 4},
                {"path", "/elsewhere/a.mov"},
                {"name", "a.mov"},
                {"strokes", strokes},
                {"seq", 1}};
    }

    void Apply(const json& message) { ApplySessionMessage(message.dump(), SessionPlayerOf(loop_)); }

    const std::vector<Stroke>& Frame4() { return Playlist().at(0).annotations[4].strokes; }

    MainLoopState state_;
    PlayerLoop loop_{state_, nullptr};
    SessionState& session_ = loop_.session;
    const double clock_seconds_ = 7.0;
    FakeSessionClock clock_fake_{&clock_seconds_};
};

TEST_F(ProposalsTest, ThePilotKeepsAProposalStampedWithTheSendingSeat) {
    json stroke = PeerStroke(0.2f);
    stroke["author"] = {{"name", "Somebody Else"}, {"rgb", "#ffffff"}};
    Apply(Proposal({stroke}));
    ASSERT_EQ(Frame4().size(), 1u);
    EXPECT_TRUE(Frame4()[0].proposed);
    EXPECT_EQ(Frame4()[0].author.name, "Seat guest") << "the seat's own name, not the one sent";
    EXPECT_EQ(Frame4()[0].author.rgb, 0x1a334d);
    EXPECT_EQ(TakeChangedRows(), std::vector<uint64_t>{0});
    Apply(Proposal({stroke}));
    EXPECT_EQ(Frame4().size(), 1u) << "the same drawing is not added twice";
}

TEST_F(ProposalsTest, ProposalsFailingTheChecksChangeNothing) {
    json far = PeerStroke(0.2f);
    far["points"][0]["x"] = 1e300;
    json text = PeerStroke(0.2f);
    text["type"] = 1;
    json unknown = Proposal({PeerStroke(0.3f)});
    unknown["sender_id"] = "stranger";
    json nine = Proposal(std::vector<json>(9, PeerStroke(0.3f)));
    json on_b = Proposal({PeerStroke(0.3f)});
    on_b["track_idx"] = 1;
    json no_row = Proposal({PeerStroke(0.3f)});
    no_row["path"] = "/x/other.mov";
    no_row["name"] = "other.mov";
    for (const json& message : {Proposal({PeerStroke(0.1f), far}), Proposal({text}), unknown, nine, on_b, no_row})
        Apply(message);
    EXPECT_TRUE(Frame4().empty());
    EXPECT_TRUE(TakeChangedRows().empty());

    session_.participants = {Seat("host", false), Seat("guest", false), Seat("pilot", true)};
    Apply(Proposal({PeerStroke(0.3f)}));  // only the pilot takes proposals, host or not
    EXPECT_TRUE(Frame4().empty());
}

TEST_F(ProposalsTest, ASeatsLongNameIsCutOnACharacter) {
    session_.participants[1].name = std::string(255, 'n') + "\xC3\xA9";
    Apply(Proposal({PeerStroke(0.2f)}));
    ASSERT_EQ(Frame4().size(), 1u);
    EXPECT_EQ(Frame4()[0].author.name, std::string(255, 'n'));
}

TEST_F(ProposalsTest, TheDriversFrameIsRefusedWhenOneStrokeFailsTheChecks) {
    session_.runs_session_server = false;
    session_.participants = {Seat("host", false), Seat("pilot", true)};
    json far = PeerStroke(0.2f);
    far["size"] = 1e300;
    const json sync = {{"type", "annotation_sync"},
                       {"sender_id", "pilot"},
                       {"playlist_idx", 0},
                       {"frame", 4},
                       {"strokes", {PeerStroke(0.1f), far}}};
    Apply(sync);
    EXPECT_TRUE(Frame4().empty());
    json fine = sync;
    fine["strokes"] = {PeerStroke(0.1f)};
    Apply(fine);
    EXPECT_EQ(Frame4().size(), 1u);
}

TEST(ProposalMessage, LongAndIllFormedNamesNeverBreakTheMessage) {
    Stroke stroke;
    stroke.points = {{0.1f, 0.2f, 1.0f}};
    stroke.color = {1, 0, 0, 1};
    stroke.version = std::string(70, 'v') + "\xff";
    PaintProposalFields fields;
    fields.name = stroke.version;
    fields.seq = 3;
    std::vector<Stroke> strokes(10, stroke);
    const json message = WritePaintProposalMessage(fields, strokes);
    const std::string text = message.dump();  // throws on ill-formed UTF-8
    EXPECT_EQ(message["strokes"].size(), 8u);
    EXPECT_EQ(message["strokes"][0]["version"].get<std::string>().size(), 64u);
    EXPECT_TRUE(ValidateStrokeJson(message["strokes"][0])) << "peers accept what is sent";
    EXPECT_EQ(message["seq"], 3);
    fields.seq = 0;
    EXPECT_FALSE(WritePaintProposalMessage(fields, strokes).contains("seq"));
}

}  // namespace
