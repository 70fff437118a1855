/*
 * Checks the counting of review decisions, the texts built from the counts and the split of a
 * bar's width among the three statuses. Counts are ordered pending, approved, not approved
 * throughout, matching statuses 0, 1 and 2.
 */
#include "playlist/decision_counts.h"

#include <gtest/gtest.h>

#include "playlist/playlist_manager.h"

namespace {

PlaylistItem RowWithStatus(int32_t status) {
    PlaylistItem row;
    row.path = "/media/shot.mov";
    row.status = status;
    return row;
}

TEST(DecisionCountsTest, CountsEachKnownStatusAndSkipsOthers) {
    PlaylistManager playlist;
    // Three 0s, two 1s and one 2 give {3, 2, 1}; the 7 and the -1 land in no count.
    for (int32_t status : {0, 1, 1, 2, 0, 0, 7, -1}) playlist.AppendRowAsIs(RowWithStatus(status));
    EXPECT_EQ(CountDecisions(playlist), (DecisionCountsRecord{3, 2, 1}));
    EXPECT_EQ(CountDecisions(PlaylistManager{}), DecisionCountsRecord{});
    const DecisionCountsRecord counts{3, 2, 1};
    for (auto [status, count] : {std::pair{0, 3}, {1, 2}, {2, 1}, {3, 0}, {-1, 0}})
        EXPECT_EQ(DecisionCountOf(counts, status), count) << status;
}

TEST(DecisionCountsTest, TextNamesEveryStatusWithMiddleDots) {
    EXPECT_EQ(ReviewStatusCountsText({4, 12, 0}), "Pending 4 \xC2\xB7 Approved 12 \xC2\xB7 Not Approved 0");
}

struct SplitCase {
    DecisionCountsRecord counts;
    float width;
    float gap;
    DecisionBarWidths expected;
};

TEST(DecisionCountsTest, SplitsTheWidthInProportionAndFillsItExactly) {
    // In the first row one gap leaves 198, and 198 * 3 / 4 = 148.5. In the 101 row two gaps leave
    // 97, so each share is 32.33, rounded to 32, and the last part gets 97 - 64 = 33.
    const SplitCase cases[] = {
        // Approved round(148.5) = 149 (halves away from zero), not approved takes the rest.
        {{0, 3, 1}, 200.0f, 2.0f, {0.0f, 149.0f, 49.0f}},
        // One status alone takes the whole width, no gap.
        {{5, 0, 0}, 300.0f, 2.0f, {300.0f, 0.0f, 0.0f}},
        // Two gaps come off first; the last non-empty part takes the remainder.
        {{1, 1, 1}, 100.0f, 2.0f, {32.0f, 32.0f, 32.0f}},
        {{1, 1, 1}, 101.0f, 2.0f, {32.0f, 32.0f, 33.0f}},
        // Nothing to show.
        {{0, 0, 0}, 200.0f, 2.0f, {0.0f, 0.0f, 0.0f}},
        {{2, 1, 0}, 0.0f, 2.0f, {0.0f, 0.0f, 0.0f}},
        {{2, 1, 0}, -5.0f, 2.0f, {0.0f, 0.0f, 0.0f}},
        // Negative counts are not parts.
        {{-4, 2, 0}, 50.0f, 2.0f, {0.0f, 50.0f, 0.0f}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counts.pending << "/" << c.counts.approved << "/" << c.counts.not_approved
                                        << " width " << c.width);
        EXPECT_EQ(SplitDecisionBarWidths(c.counts, c.width, c.gap), c.expected);
    }
}

TEST(DecisionCountsTest, SplitNeverGoesNegativeOnASliver) {
    // Two gaps leave 1.5. The first two shares are about 0.64 and each rounds to 1, so an
    // unclamped remainder would be -0.5.
    const DecisionBarWidths widths = SplitDecisionBarWidths({3, 3, 1}, 5.5f, 2.0f);
    for (float part : widths) EXPECT_GE(part, 0.0f);
}

}  // namespace

// Decided means approved plus not approved. Two of three is 66.67%, shown as 66; a total of one
// takes the singular "shot", and an empty playlist gives 0% instead of dividing by zero.
TEST(DecisionProgressText, CountsTheDecidedShareTruncated) {
    struct Case {
        DecisionCountsRecord counts;  // pending, approved, not approved
        const char* expected;
    };
    for (const Case& c : {Case{{0, 0, 0}, "0 / 0 shots decided (0%)"}, Case{{0, 1, 0}, "1 / 1 shot decided (100%)"},
                          Case{{2, 0, 1}, "1 / 3 shots decided (33%)"}, Case{{1, 1, 1}, "2 / 3 shots decided (66%)"}})
        EXPECT_EQ(DecisionProgressText(c.counts), c.expected);
}
