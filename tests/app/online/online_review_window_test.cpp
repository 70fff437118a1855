// The Online review window's rules that need no window: where it is placed
// beside the viewer and the session bar, which relay addresses the host may
// join with its token, how long it waits for the kept sign-in's read before
// it shows, and what "stream-enable" accepts outside a session.
#include <gtest/gtest.h>

#include <cfloat>

#include <nlohmann/json.hpp>

#include "app/session/relay/guest_stream_wiring.h"
#include "app/online/online_review_window.h"
#include "app/shared_state/session/session_state.h"
#include "online/review/online_review.h"

namespace online_review_window_test {

TEST(OnlineReviewWindowPlace, BesideTheViewerWhenThereIsRoomElseOverItAndClearOfTheBar) {
    const PlainRect work{0, 0, 1280, 720};
    const PlainRect none{};
    // Room on the right of the viewer.
    OnlineReviewPlacement p = PlaceOnlineReviewWindow(work, {0, 0, 800, 720}, 420, 300, 8, none);
    EXPECT_EQ(p.width, 420);
    EXPECT_EQ(p.x, 1280 - 8 - 420);
    EXPECT_EQ(p.overlaps_viewer, 0u);
    EXPECT_EQ(p.max_height, FLT_MAX);
    // Only the left has room.
    p = PlaceOnlineReviewWindow(work, {500, 0, 1280, 720}, 420, 300, 8, none);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.width, 420);
    // Neither: the least width over the viewer, at the right.
    p = PlaceOnlineReviewWindow(work, {100, 0, 1200, 720}, 420, 300, 8, none);
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.overlaps_viewer, 1u);
    // A bar across the top: below it; a bar across the bottom: above it.
    p = PlaceOnlineReviewWindow(work, none, 420, 300, 8, {0, 0, 1280, 42});
    EXPECT_EQ(p.y, 50);
    EXPECT_EQ(p.max_height, 720 - 8 - 50);
    p = PlaceOnlineReviewWindow(work, none, 420, 300, 8, {0, 680, 1280, 720});
    EXPECT_EQ(p.y, 8);
    EXPECT_EQ(p.max_height, 680 - 8 - 8);
}

// Shown before the read answers, the window is sized for the read's note and
// grows a frame later; a read that takes long still shows its note.
TEST(OnlineReviewWindowShows, AfterTheSignInReadOrOnceItTakesLong) {
    using Phase = OnlineReviewPhase;
    struct Case {
        Phase phase;
        double since_open;
        bool waits;
    } const cases[] = {
        {Phase::unknown, 0.0, true},  {Phase::unknown, 0.29, true},    {Phase::unknown, 0.3, false},
        {Phase::unknown, 5.0, false}, {Phase::signed_out, 0.0, false}, {Phase::signed_in, 0.0, false},
        {Phase::live, 0.1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineReviewWaitsForSignInRead(c.phase, c.since_open), c.waits)
            << static_cast<int>(c.phase) << " at " << c.since_open << " s";
}

TEST(OnlineReviewHostJoin, TheHostTokenTravelsOnlyEncryptedOrWithinThisComputer) {
    struct Case {
        const char* ws_url;
        const char* relay;
        bool allowed;
    };
    for (const Case& c : {Case{"wss://relay.example/s/SESS-1?t=x", "https://relay.example", true},
                          Case{"WSS://relay.example/s/SESS-1", "https://relay.example", true},
                          Case{"ws://127.0.0.1:9100/SESS-1?t=x", "http://127.0.0.1:8100", true},
                          Case{"ws://localhost:9100/SESS-1", "http://localhost:8100", true},
                          Case{"ws://relay.example/s/SESS-1?t=x", "https://relay.example", false},
                          Case{"ws://127.0.0.1:9100/SESS-1", "https://relay.example", false},
                          Case{"http://relay.example/s/SESS-1", "https://relay.example", false},
                          Case{"", "https://relay.example", false}}) {
        EXPECT_EQ(HostJoinRefusal(c.ws_url, c.relay).empty(), c.allowed) << c.ws_url << " with " << c.relay;
    }
    EXPECT_EQ(CodeOnItsWayText("ann@example.com"),
              "If ann@example.com belongs to a Dovrane Review studio, a code is on its way. It is valid for 10 "
              "minutes.");
}

TEST(GuestStreamSwitch, StreamEnableChecksTheSeat) {
    SessionState outside;
    const nlohmann::json reply = nlohmann::json::parse(StreamEnableReply(outside, true, 1920, 1080));
    EXPECT_EQ(reply["status"], "error");
    EXPECT_EQ(reply["reason"], "not hosting or piloting a review session");
    EXPECT_TRUE(reply.contains("companion_state")) << "the full status follows";
    const nlohmann::json off = nlohmann::json::parse(StreamEnableReply(outside, false, 16, 4096));
    EXPECT_EQ(off["status"], "ok") << "switching off is never refused";
    EXPECT_FALSE(LocalSeatMayStream(outside));
}

}  // namespace online_review_window_test
