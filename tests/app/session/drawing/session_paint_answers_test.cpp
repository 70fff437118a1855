// The answers to proposed drawings: the host's Keep and Remove, the refusals
// that take a proposal back on the seat that made it, and drawings on track B.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/session_wiring.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/pilot/shown_clip_paths.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/session/session_messages.h"
#include "app/session/drawing/session_paint_exchange.h"
#include "app/session/drawing/session_proposals.h"
#include "model/stroke_json.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/frame_drawings.h"
#include "review/annotations/paint_canvas.h"
#include "tests/app/session_player_state.h"
#include "tests/app/session_seats.h"
#include "tests/app/session/captured_room.h"
#include "tests/app/session/fake_session_clock.h"
#include "tests/ui/headless_frame.h"
#include "app/drawings/shown_drawings.h"
#include "app/drawings/track_clip_name.h"

namespace session_paint_answers_test {

using nlohmann::json;
using testsupport::Seat;

json PeerStroke(float x) { return {{"points", json::array({{{"x", x}, {"y", 0.5}}})}, {"color", {1, 0, 0, 1}}}; }

Stroke ProposedStroke(float x, const std::string& author) {
    Stroke stroke;
    ReadStrokeShape(PeerStroke(x), stroke);
    stroke.proposed = true;
    stroke.author.name = author;
    return stroke;
}

class PaintAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        PaintExchange() = PaintPermissionLists{};
        ExchangeStats() = PaintExchangeStats{};
        SentProposals() = ProposalBook{};
        session_.session_active = true;
        session_.local.sender_id = "pilot";
        session_.local.session_id = "s1";
        session_.opening_presence_sent = true;
        session_.participants = {Seat("host", false), Seat("pilot", true), Seat("guest", false)};
        ResetPaintSharingOnNewSession(session_);  // as each frame's upkeep does
        testsupport::FillPlayerPlaylist({"/shots/a.mov"});
        SetCurrentRowIndex(0);
        PublishShownTrackBClip("", 0);
    }

    void TearDown() override {
        ShowOnTrackB("");
        testsupport::FillPlayerPlaylist({});
    }

    // A clip on B that is no row: its drawings are the kept ones of its media.
    static void ShowOnTrackB(const std::string& path) {
        if (path.empty()) ShownDrawings(1).map().clear();
        PublishShownTrackBClip(path, 0);
        NoteTrackBClipPath(path);
    }
    static std::vector<Stroke> TrackBFrame7() { return CopyTrackFrameDrawings(1, 7).strokes; }

    void Apply(const json& message) { ApplySessionMessage(message.dump(), SessionPlayerOf(loop_)); }

    FrameAnnotations& Frame4() { return Playlist().at(0).annotations[4]; }

    // The (row, frame) of each frame of drawings this seat sent to the others.
    std::vector<std::pair<int32_t, int32_t>> SentFrames() const {
        std::vector<std::pair<int32_t, int32_t>> frames;
        for (const json& message : room_.OfType("annotation_sync"))
            frames.emplace_back(message["playlist_idx"], message["frame"]);
        return frames;
    }

    json Decision(bool keep) {
        return {{"type", "paint_decision"}, {"session_id", "s1"}, {"sender_id", "host"}, {"timestamp", 1.0},
                {"is_host", true},          {"track_idx", 0},     {"frame", 4},          {"path", "/host/a.mov"},
                {"name", "a.mov"},          {"keep", keep}};
    }

    MainLoopState state_;
    PlayerLoop loop_{state_, nullptr};
    SessionState& session_ = loop_.session;
    double now_ = 5.0;
    FakeSessionClock clock_fake_{&now_};
    CapturedRoom room_;
};

// A brush line under way on row 0, drawn through the viewer's canvas as a
// press on the picture starts it; it stays under way until something commits it.
class PaintAnswersWhileDrawingTest : public PaintAnswersTest {
protected:
    void TearDown() override {
        if (PaintGestureUnderWay()) EndLine();
        PaintAnswersTest::TearDown();
    }

    void StartLineOn(int32_t frame) {
        canvas_.mapping = {0.0f, 0.0f, 1600.0f, 400.0f};
        canvas_.frame = frame;
        canvas_.drawings = &Playlist().at(0).annotations;
        canvas_.track = 0;
        canvas_.tool = kStrokeBrush;
        canvas_.hovered = true;
        frames_.Step(ImVec2(800.0f, 200.0f), false, [this] { RunPaintCanvasInput(canvas_); });
        frames_.Step(ImVec2(800.0f, 200.0f), true, [this] { RunPaintCanvasInput(canvas_); });
        ASSERT_TRUE(PaintGestureUnderWay());
    }
    void EndLine() {
        frames_.Step(ImVec2(810.0f, 200.0f), false, [this] { RunPaintCanvasInput(canvas_); });
    }

    testsupport::HeadlessFrames frames_;
    PaintCanvasContext canvas_;
};

// A line under way would otherwise be committed later with the removed
// drawings still in it, bringing them back.
TEST_F(PaintAnswersWhileDrawingTest, RemovingProposedDrawingsCommitsTheLineUnderWayFirst) {
    session_.local.sender_id = "host";
    session_.runs_session_server = true;
    Frame4().strokes = {ProposedStroke(0.1f, "Ana")};
    StartLineOn(4);
    const int64_t flushes = LastPaintFlush().count;
    EXPECT_TRUE(DecideProposedDrawings(0, 4, true, loop_.session, loop_.state));
    EXPECT_TRUE(PaintGestureUnderWay()) << "Keep leaves the line alone";
    Frame4().strokes.insert(Frame4().strokes.begin(), ProposedStroke(0.2f, "Ben"));
    EXPECT_TRUE(DecideProposedDrawings(0, 4, false, loop_.session, loop_.state));
    EXPECT_FALSE(PaintGestureUnderWay()) << "the Remove chip";
    EXPECT_EQ(LastPaintFlush().count, flushes + 1);
    EXPECT_EQ(LastPaintFlush().reason, "proposed removed");
    EXPECT_EQ(LastPaintFlush().frame, 4);
    ASSERT_EQ(Frame4().strokes.size(), 2u) << "Ana's kept drawing and the line";
    EXPECT_FALSE(Frame4().strokes[0].proposed);

    // The driving seat holds the host's Remove until its own line ends.
    session_.local.sender_id = "pilot";
    session_.runs_session_server = false;
    Frame4().strokes.push_back(ProposedStroke(0.3f, "Cy"));
    StartLineOn(4);
    Apply(Decision(false));
    EXPECT_TRUE(PaintGestureUnderWay());
    EXPECT_EQ(PaintExchange().waiting_decisions.size(), 1u);
    EXPECT_TRUE(Frame4().strokes[2].proposed);
}

TEST_F(PaintAnswersWhileDrawingTest, ARefusedProposalCommitsOnlyTheLineOnItsOwnFrame) {
    session_.local.sender_id = "guest";
    const Stroke stroke = ProposedStroke(0.3f, "Seat guest");
    Frame4().strokes = {stroke, stroke};
    for (const int64_t seq : {1, 2, 3})
        RecordProposal(SentProposals(), 0, {seq, "", 0, 0, 4, "/shots/a.mov", "a.mov", stroke});
    const int64_t flushes = LastPaintFlush().count;
    auto refuse = [this](int64_t seq) {
        Apply(json::parse(MakePaintRefusalMessage("s1", "pilot", 1.0, "guest", {seq}, "budget")));
    };

    StartLineOn(5);
    refuse(1);
    EXPECT_TRUE(PaintGestureUnderWay()) << "a line on another frame goes on";
    EXPECT_EQ(LastPaintFlush().count, flushes);
    EndLine();

    StartLineOn(4);
    refuse(2);
    EXPECT_FALSE(PaintGestureUnderWay());
    EXPECT_EQ(LastPaintFlush().count, flushes + 1);
    EXPECT_EQ(LastPaintFlush().reason, "proposal refused");
    EXPECT_EQ(LastPaintFlush().frame, 4);

    StartLineOn(4);
    refuse(3);
    EXPECT_TRUE(PaintGestureUnderWay()) << "a drawing already gone asks for no commit";
}

TEST_F(PaintAnswersTest, TheHostsDecisionKeepsOrRemovesTheProposedDrawingsOnTheDrivingSeat) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "remove");
        Frame4() = {};
        Frame4().strokes = {ProposedStroke(0.1f, "Ana"), ProposedStroke(0.2f, "Ben")};
        Frame4().strokes[0].proposed = false;
        room_.sent.clear();
        testsupport::TakeChangedRows();
        Apply(Decision(keep));
        ASSERT_EQ(Frame4().undo.size(), 1u) << "one undo step";
        EXPECT_EQ(Frame4().strokes.size(), keep ? 2u : 1u);
        for (const Stroke& stroke : Frame4().strokes) EXPECT_FALSE(stroke.proposed);
        EXPECT_EQ(SentFrames(), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}})) << "the frame goes to every seat";
        EXPECT_EQ(testsupport::TakeChangedRows(), std::vector<uint64_t>{0}) << "and the row is kept";
        Apply(Decision(keep));
        EXPECT_EQ(Frame4().undo.size(), 1u) << "nothing proposed is left: no step, no send";
        EXPECT_EQ(SentFrames().size(), 1u);
        EXPECT_TRUE(testsupport::TakeChangedRows().empty());
    }
    EXPECT_EQ(ExchangeStats().decisions_applied, 2u);
}

TEST_F(PaintAnswersTest, DecisionsThatAreNotTheHostsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a guest's",
         [](json& m) {
             m["sender_id"] = "guest";
             m["is_host"] = false;
         },
         "not_host"},
        {"this seat's own", [](json& m) { m["sender_id"] = "pilot"; }, "sender"},
        {"without keep", [](json& m) { m.erase("keep"); }, "keep"},
        {"a frame out of range", [](json& m) { m["frame"] = 10000001; }, "frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame4().strokes = {ProposedStroke(0.1f, "Ana")};
        json message = Decision(false);
        c.change(message);
        Apply(message);
        EXPECT_EQ(Frame4().strokes.size(), 1u);
        EXPECT_EQ(ExchangeStats().last_refusal, c.reason);
    }
    EXPECT_EQ(ExchangeStats().decisions_refused, cases.size());
    session_.participants = {Seat("host", false), Seat("pilot", false), Seat("guest", true)};
    Apply(Decision(false));
    EXPECT_EQ(Frame4().strokes.size(), 1u) << "a seat that does not drive leaves decisions to the one that does";
}

TEST_F(PaintAnswersTest, AHostThatDoesNotDriveSendsItsDecisionToTheDrivingSeat) {
    session_.local.sender_id = "host";
    session_.runs_session_server = true;
    Playlist().at(0).annotations[4].strokes = {ProposedStroke(0.1f, "Ana")};
    EXPECT_FALSE(DecideProposedDrawings(0, 9, true, loop_.session, loop_.state)) << "a frame without drawings";
    EXPECT_TRUE(DecideProposedDrawings(0, 4, true, loop_.session, loop_.state));
    EXPECT_FALSE(DecideProposedDrawings(0, 4, true, loop_.session, loop_.state)) << "nothing proposed is left";
    ASSERT_EQ(room_.sent.size(), 1u);
    const json& sent = room_.sent[0];
    EXPECT_EQ(sent["type"], "paint_decision");
    EXPECT_EQ(sent["keep"], true);
    EXPECT_EQ(sent["is_host"], true);
    EXPECT_EQ(sent["track_idx"], 0);
    EXPECT_EQ(sent["frame"], 4);
    EXPECT_EQ(sent["path"], "/shots/a.mov");
    EXPECT_EQ(sent["name"], "a.mov");
    EXPECT_EQ(ExchangeStats().decisions_sent, 1u);
    EXPECT_FALSE(Frame4().strokes[0].proposed);
}

TEST_F(PaintAnswersTest, ARefusalTakesBackOnlyTheProposalsItNamesAndSaysWhy) {
    session_.local.sender_id = "guest";
    const Stroke stroke = ProposedStroke(0.3f, "Seat guest");
    Frame4().strokes = {stroke, ProposedStroke(0.4f, "Seat guest"), stroke};
    RecordProposal(SentProposals(), 0, {1, "", 0, 0, 4, "/shots/a.mov", "a.mov", stroke});
    RecordProposal(SentProposals(), 0, {2, "", 0, 0, 4, "/shots/a.mov", "a.mov", stroke});
    json refusal = json::parse(MakePaintRefusalMessage("s1", "pilot", 1.0, "guest", {2, 99}, "budget"));
    Apply(refusal);
    ASSERT_EQ(Frame4().strokes.size(), 2u) << "only the latest equal proposed drawing goes";
    EXPECT_EQ(Frame4().strokes[0], stroke);
    EXPECT_EQ(testsupport::TakeChangedRows(), std::vector<uint64_t>{0});
    EXPECT_EQ(ExchangeStats().refusals_named, 1u);
    EXPECT_EQ(ExchangeStats().refusals_shown, "Drawing limit reached for this session");
    ASSERT_EQ(SentProposals().pending.size(), 1u);
    EXPECT_EQ(SentProposals().pending[0].seq, 1);

    // Refusals that cannot be used, or are not this seat's, are ignored.
    json base = refusal;
    base["seqs"] = {1};
    std::vector<json> ignored;
    for (const json& seqs :
         {json::array({0}), json::array({-1}), json::array({1.5}), json(std::vector<int>(17, 1)), json::array()}) {
        json bad = base;
        bad["seqs"] = seqs;
        ignored.push_back(bad);
    }
    json other_target = base, not_the_pilot = base, full = base;
    other_target["target_id"] = "someone";
    not_the_pilot["sender_id"] = "host";  // neither drives nor says it hosts
    full["reason"] = "full";
    ignored.insert(ignored.end(), {other_target, not_the_pilot, full});
    for (const json& message : ignored) Apply(message);
    EXPECT_EQ(SentProposals().pending.size(), 1u);
    EXPECT_EQ(Frame4().strokes.size(), 2u);
    EXPECT_EQ(ExchangeStats().refusals_heard, 1u);
}

TEST_F(PaintAnswersTest, AHostAnswersASeatThatProposesTooFastWithOneRefusalASecond) {
    session_.local.sender_id = "host";
    session_.runs_session_server = true;
    session_.participants = {Seat("host", true), Seat("guest", false)};
    auto proposal = [](int seq) {
        return json{{"type", "paint_proposal"},
                    {"session_id", "s1"},
                    {"sender_id", "guest"},
                    {"timestamp", 1.0},
                    {"is_host", false},
                    {"track_idx", 0},
                    {"frame", 4},
                    {"path", "/x/a.mov"},
                    {"name", "a.mov"},
                    {"strokes", {PeerStroke(0.01f * static_cast<float>(seq))}},
                    {"seq", seq}};
    };
    for (int seq = 1; seq <= 10; ++seq) Apply(proposal(seq));
    EXPECT_EQ(Frame4().strokes.size(), 8u) << "eight at once, four a second after";
    std::vector<json> refusals = room_.OfType("paint_refusal");
    ASSERT_EQ(refusals.size(), 1u) << "the first refusal goes at once";
    EXPECT_EQ(refusals[0]["target_id"], "guest");
    EXPECT_EQ(refusals[0]["reason"], "rate");
    EXPECT_EQ(refusals[0]["seqs"], json::array({9}));
    now_ += 0.5;
    FlushDrawingRefusals(session_);
    EXPECT_EQ(room_.OfType("paint_refusal").size(), 1u) << "the second waits a second after the first";
    now_ += 0.6;
    FlushDrawingRefusals(session_);
    refusals = room_.OfType("paint_refusal");
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[1]["seqs"], json::array({10}));
    EXPECT_EQ(ExchangeStats().refused, 2u);
}

TEST(PaintRefusalMessage, KeepsTheNewestSixteenAndOnlyWordsASeatCanActOn) {
    std::vector<int64_t> seqs;
    for (int64_t i = 1; i <= 20; ++i) seqs.push_back(i);
    const json message = json::parse(MakePaintRefusalMessage("s", "p", 1.0, "g", seqs, "driver_only"));
    EXPECT_EQ(message["seqs"].size(), 16u);
    EXPECT_EQ(message["seqs"][0], 5);
    EXPECT_EQ(MakePaintRefusalMessage("s", "p", 1.0, "g", seqs, "frame"), "");
    EXPECT_EQ(MakePaintRefusalMessage("s", "p", 1.0, "", seqs, "rate"), "");
    EXPECT_LT(MakePaintRefusalMessage(std::string(300, 's'), std::string(256, 'p'), 1.0, "g", seqs, "rate").size(),
              512u);
}

TEST_F(PaintAnswersTest, DrawingsAndProposalsForTrackBLandOnTheClipShownThere) {
    const json sync = {
        {"type", "annotation_sync"},     {"sender_id", "pilot"}, {"playlist_idx", 0}, {"track_idx", 1}, {"frame", 7},
        {"strokes", {PeerStroke(0.1f)}}, {"is_final", true}};
    session_.local.sender_id = "guest";
    Apply(sync);
    EXPECT_TRUE(TrackBFrame7().empty()) << "no clip on track B";
    ShowOnTrackB("/shots/b.mov");
    Apply(sync);
    ASSERT_EQ(TrackBFrame7().size(), 1u);
    EXPECT_TRUE(Frame4().strokes.empty() && Playlist().at(0).annotations.count(7) == 0) << "track A is untouched";

    session_.local.sender_id = "host";
    session_.runs_session_server = true;
    session_.participants = {Seat("host", true), Seat("pilot", false), Seat("guest", false)};
    json proposal = {{"type", "paint_proposal"},
                     {"session_id", "s1"},
                     {"sender_id", "guest"},
                     {"timestamp", 1.0},
                     {"track_idx", 1},
                     {"frame", 7},
                     {"path", "/far/b.mov"},
                     {"name", "b.mov"},
                     {"strokes", {PeerStroke(0.2f)}},
                     {"seq", 1}};
    Apply(proposal);
    ASSERT_EQ(TrackBFrame7().size(), 2u);
    EXPECT_TRUE(TrackBFrame7()[1].proposed);
    EXPECT_EQ(TrackBFrame7()[1].track, 1);
    proposal["name"] = "c.mov";
    proposal["path"] = "/far/c.mov";
    proposal["seq"] = 2;
    Apply(proposal);
    EXPECT_EQ(TrackBFrame7().size(), 2u) << "a clip that is not on track B";
    EXPECT_EQ(ExchangeStats().last_refusal, "shot");
}

}  // namespace session_paint_answers_test
