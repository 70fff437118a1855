/*
 * Checks the wording of the sentence about note-takers still writing and of the log line for a
 * finish-review send.
 */
#include <gtest/gtest.h>

#include "session/review_finish_texts.h"

namespace {

TEST(ReviewFinishTexts, StillWritingSentencesAndTheSendLines) {
    EXPECT_EQ(StillWritingText({{"Ann", "shot.mov"}, {"", ""}}),
              "Ann is still writing (shot.mov). A note-taker is still writing.");
    EXPECT_EQ(StillWritingText({{"Bob", ""}}), "Bob is still writing.");
    EXPECT_EQ(StillWritingText({}), "");
    // Step 0 reads "ending" and 2 "finished"; the second number is the round.
    EXPECT_EQ(FinishReviewSendLine(0, 2, true), "[Session] Finish review: ending sent (round 2)");
    EXPECT_EQ(FinishReviewSendLine(2, 1, false),
              "[Session] Finish review: finished not sent (round 1): the session link is down")
        << "a failed send is never logged as sent";
}

}  // namespace
