/*
 * Checks how drawings are paced and recorded on their way into a session: the throttle for steps
 * of a stroke, the catch-up of frames already drawn, and the book of proposals. The clock is a
 * plain number passed to each call, so no test waits. The throttle and the catch-up each belong to
 * one playlist row at a time, and what waits for another row is dropped, not sent.
 */
#include "app/session/drawing/session_drawing_sends.h"

#include <gtest/gtest.h>

namespace session_drawing_sends_test {

TEST(DrawingSendThrottleTest, StepsWithin50msWaitAndAFinalCommitGoesAtOnce) {
    DrawingSendThrottle throttle;
    EXPECT_TRUE(TakeDrawingSendTurn(throttle, 10.00, false, 0, 4, 2));
    EXPECT_FALSE(TakeDrawingSendTurn(throttle, 10.01, false, 0, 4, 2));
    // Only one step waits at a time, and the newest wins: frame 5 takes the place of frame 4.
    EXPECT_FALSE(TakeDrawingSendTurn(throttle, 10.03, false, 0, 5, 2));
    ASSERT_TRUE(throttle.pending);
    EXPECT_EQ(throttle.pending_frame, 5);
    // Not yet due; due once 50 ms have passed since the last send.
    EXPECT_FALSE(TakeDuePendingSend(throttle, 10.04, 2));
    // Taking the waiting step clears it and counts as a send, so the next 50 ms run from 10.06 and
    // not from 10.00.
    EXPECT_TRUE(TakeDuePendingSend(throttle, 10.06, 2));
    EXPECT_FALSE(throttle.pending);

    EXPECT_FALSE(TakeDrawingSendTurn(throttle, 10.08, false, 0, 4, 2)) << "within 50 ms of the waiting step's send";
    EXPECT_TRUE(TakeDrawingSendTurn(throttle, 10.09, true, 0, 4, 2));
    EXPECT_FALSE(throttle.pending) << "the final commit carries the waiting step";
}

TEST(DrawingSendThrottleTest, AClockGoingBackSendsAndAWaitingStepOfAnotherRowIsDropped) {
    DrawingSendThrottle throttle;
    TakeDrawingSendTurn(throttle, 10.0, false, 0, 1, 0);
    // Waiting for the clock to pass 10.0 again could hold drawings back for long. A time before
    // the last send therefore goes at once and becomes the new start, which is why 9.01 has to
    // wait.
    EXPECT_TRUE(TakeDrawingSendTurn(throttle, 9.0, false, 0, 1, 0));
    EXPECT_FALSE(TakeDrawingSendTurn(throttle, 9.01, false, 0, 1, 0));
    // The step is long due at 20.0, but it was made on row 0 and the row is now 3.
    EXPECT_FALSE(TakeDuePendingSend(throttle, 20.0, 3));
    EXPECT_FALSE(throttle.pending);
}

TEST(DrawingCatchUpTest, ManyDrawnFramesGoAtTheRoomsPaceAndAnotherRowDropsWhatWaits) {
    DrawingCatchUp catch_up;
    std::vector<std::pair<int32_t, int32_t>> frames;
    for (int32_t frame = 0; frame < 400; ++frame) frames.emplace_back(0, frame);
    StartDrawingCatchUp(catch_up, 3, frames);
    const auto first = TakeDueCatchUpFrames(catch_up, 10.0, 3);
    ASSERT_EQ(first.size(), kCatchUpFramesPerSecond);
    EXPECT_EQ(first.front(), std::make_pair(0, 0));
    EXPECT_TRUE(TakeDueCatchUpFrames(catch_up, 10.5, 3).empty()) << "within the second";
    const auto second = TakeDueCatchUpFrames(catch_up, 11.0, 3);
    ASSERT_EQ(second.size(), kCatchUpFramesPerSecond);
    // The second batch begins exactly where the first ended, so no frame is skipped or repeated
    // between them.
    EXPECT_EQ(second.front(), std::make_pair(0, static_cast<int32_t>(kCatchUpFramesPerSecond)));

    size_t sent = first.size() + second.size();
    // Eight more turns follow the first two. Once the frames run out a turn adds nothing, so the
    // sum also shows that none goes twice.
    for (double now = 12.0; now < 20.0; now += 1.0) sent += TakeDueCatchUpFrames(catch_up, now, 3).size();
    EXPECT_EQ(sent, 400u) << "every frame goes in the end";

    StartDrawingCatchUp(catch_up, 3, frames);
    EXPECT_TRUE(TakeDueCatchUpFrames(catch_up, 30.0, 4).empty());
    EXPECT_TRUE(catch_up.frames.empty()) << "the new row's own catch-up follows";
}

Stroke StrokeAt(float x) {
    Stroke stroke;
    stroke.points.push_back({x, 0.5f, 1.0f});
    return stroke;
}

TEST(ProposalBookTest, TheSameStrokeIsNeverProposedTwiceOnTheSameFrame) {
    ProposalBook book;
    const Stroke stroke = StrokeAt(0.1f);
    EXPECT_TRUE(StrokeIsNewProposal(book, 0, 0, 4, stroke));
    EXPECT_EQ(RecordProposal(book, 0, {1, "", 0, 0, 4, "/a.mov", "a.mov", stroke}), 1);
    // Row, frame and stroke count together: the recorded stroke is refused only where all of them
    // match, and a change in one of them makes it new again.
    EXPECT_FALSE(StrokeIsNewProposal(book, 0, 0, 4, stroke));
    EXPECT_TRUE(StrokeIsNewProposal(book, 1, 0, 4, stroke)) << "another row";
    EXPECT_TRUE(StrokeIsNewProposal(book, 0, 0, 5, stroke)) << "another frame";
    EXPECT_TRUE(StrokeIsNewProposal(book, 0, 0, 4, StrokeAt(0.2f))) << "another stroke";
}

TEST(ProposalBookTest, TheSeventeenthPendingProposalEvictsTheFirst) {
    ProposalBook book;
    // The same stroke on the same frame is recorded 17 times, and each one is taken:
    // RecordProposal does not look for duplicates, so a caller has to ask StrokeIsNewProposal
    // first.
    for (int64_t seq = 1; seq <= 17; ++seq) RecordProposal(book, 0, {seq, "", 0, 0, 0, "", "a", StrokeAt(0.0f)});
    ASSERT_EQ(book.pending.size(), kMostPendingProposals);
    EXPECT_EQ(book.pending.front().seq, 2);
    EXPECT_EQ(book.pending.back().seq, 17);
    // The count covers everything recorded, including the evicted proposal, so it can exceed the
    // size of the pending list.
    EXPECT_EQ(book.proposals_sent, 17u);
}

}  // namespace session_drawing_sends_test
