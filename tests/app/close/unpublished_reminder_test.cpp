// What the close records of a review left unpublished.
#include <gtest/gtest.h>

#include "app/close/unpublished_reminder.h"

namespace {

TEST(UnpublishedReminder, RecordsWhatIsLeftClearsWhenNothingIsAndKeepsItForSingleShotOrReviewFolder) {
    UnpublishedReview record;
    // The fields in order: single-shot review, review folder, count left unpublished, review path.
    RecordUnpublishedReminder({false, false, 3, "/reviews/day1.qjl"}, record);
    EXPECT_EQ(record, (UnpublishedReview{3, "/reviews/day1.qjl"}));

    const UnpublishedReview kept = record;
    // A count of 0 would clear the record here if the single-shot flag did not win; the 5 below
    // would overwrite it instead.
    RecordUnpublishedReminder({true, false, 0, "/other.qjl"}, record);
    EXPECT_EQ(record, kept) << "a single-shot review leaves the record alone";
    RecordUnpublishedReminder({false, true, 5, "/other.qjl"}, record);
    EXPECT_EQ(record, kept) << "so does a review folder";

    // The path goes too, not just the count.
    RecordUnpublishedReminder({false, false, 0, "/reviews/day1.qjl"}, record);
    EXPECT_EQ(record, UnpublishedReview{}) << "nothing left to send, or no site connected";
}

}  // namespace
