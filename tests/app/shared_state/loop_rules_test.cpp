/*
 * Decides small yes or no questions of the main loop from plain values: which frame to take, when
 * to let a held frame go, when a pending load may run, and whether closing the window must wait or
 * ask. Each rule gets its facts as arguments, so the tests mostly change one fact at a time from a
 * case that holds. The two rules about closing are the ones with case tables. One of them takes a
 * callback for its costly test, and the number of times it runs is checked too.
 */
#include "app/shared_state/loop_rules.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Minus one stands for no frame, so the fallback 12 is returned and the timer keeps its 0.4. Frame
// 0 is a real frame: it is returned and the timer is set to -1, which drops the seek.
TEST(LoopRules, ThePilotsFrameCancelsThePendingSeekOnlyWhenItIsAFrame) {
    double timer = 0.4;
    EXPECT_EQ(TakeTransportFrame(timer, -1, 12), 12);
    EXPECT_EQ(timer, 0.4) << "no frame: the seek still waits";
    EXPECT_EQ(TakeTransportFrame(timer, 0, 12), 0);
    EXPECT_EQ(timer, -1.0);
}

TEST(LoopRules, AHeldFrameIsReleasedOnlyWhilePlayingWithItsTextureAndNoHold) {
    // The one case that releases; each line below changes a single argument of it, and any one of
    // them is enough to keep the frame held.
    EXPECT_TRUE(ReleaseHeldFrame(true, 3, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(false, 3, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, -1, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, 3, true, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, 3, false, false));
}

// The arguments are a pending replace, a pending append and a probe still out. The same
// outstanding probe stops the first and lets the second through.
TEST(LoopRules, APendingReplaceWaitsForItsProbeAnAppendDoesNot) {
    EXPECT_TRUE(PendingLoadReady(true, false, false));
    EXPECT_FALSE(PendingLoadReady(true, false, true));
    EXPECT_TRUE(PendingLoadReady(false, true, true));
    EXPECT_FALSE(PendingLoadReady(false, false, false)) << "nothing pending";
}

TEST(LoopRules, AKindFlipIsTheSamePathExactlyProbedAsTheOtherKind) {
    EXPECT_TRUE(SameClipKindFlipped(true, false, "/shots/a.mov", true, "/shots/a.mov"));
    EXPECT_FALSE(SameClipKindFlipped(false, false, "/shots/a.mov", true, "/shots/a.mov")) << "rule off";
    EXPECT_FALSE(SameClipKindFlipped(true, true, "/shots/a.mov", true, "/shots/a.mov")) << "same kind";
    // The paths differ only in the case of one letter, so the comparison is exact.
    EXPECT_FALSE(SameClipKindFlipped(true, false, "/shots/a.mov", true, "/shots/A.mov")) << "another file";
}

}  // namespace

TEST(CloseNeedsPrompt, AsksOnlyForUnsavedChangedContentWithoutAReviewFolder) {
    // The last field says whether the content test may run at all, which is checked apart from the
    // answer.
    struct Case {
        bool unsaved, no_review_folder, content_changed, asks, tested;
    };
    const Case cases[] = {
        {true, true, true, true, true},
        {true, true, false, false, true},
        {false, true, true, false, false},
        {true, false, true, false, false},  // the review folder is published at close instead
    };
    for (const Case& c : cases) {
        int tests = 0;
        // The callback counts its own calls; when either flag already rules the question out, it
        // must not be called.
        const bool asks = CloseNeedsPrompt(c.unsaved, c.no_review_folder, [&] {
            ++tests;
            return c.content_changed;
        });
        EXPECT_EQ(asks, c.asks) << c.unsaved << c.no_review_folder << c.content_changed;
        EXPECT_EQ(tests, c.tested ? 1 : 0) << "the content is worked out only when it can matter";
    }
    // Both flags ask for the test, but with no callback there is nothing to call and the answer is
    // no.
    EXPECT_FALSE(CloseNeedsPrompt(true, true, nullptr));
}

namespace {

TEST(LoopRules, SameNonEmptyTextNeedsTextAndNoSuppression) {
    EXPECT_TRUE(SameNonEmptyText("/m/a.mov", "/m/a.mov", false));
    EXPECT_FALSE(SameNonEmptyText("/m/a.mov", "/m/a.mov", true));
    // Two empty texts are equal, yet they don't count as the same clip, since nothing is named by
    // either.
    EXPECT_FALSE(SameNonEmptyText("", "", false));
    EXPECT_FALSE(SameNonEmptyText("/m/a.mov", "/m/A.mov", false));
}

}  // namespace

TEST(HoldsClose, HoldsOnceForWorkNotYetAcceptedAndNeverAForcedClose) {
    struct Case {
        const char* what;
        CloseHoldFacts facts;
        bool holds;
    };
    // Builds the facts of a close with two unpublished rows and then applies one change, so each
    // case shows only what sets it apart from the one that holds.
    const auto with = [](auto change) {
        CloseHoldFacts f;
        f.rows = 2;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"unpublished rows", with([](CloseHoldFacts&) {}), true},
        {"undecided drafts alone", with([](CloseHoldFacts& f) { f.rows = 0, f.drafts = 1; }), true},
        {"nothing to publish", with([](CloseHoldFacts& f) { f.rows = 0; }), false},
        {"these rows were accepted", with([](CloseHoldFacts& f) { f.acknowledged_rows = 2; }), false},
        {"one more row since", with([](CloseHoldFacts& f) { f.acknowledged_rows = 1; }), true},
        {"a forced close", with([](CloseHoldFacts& f) { f.forced = true; }), false},
        {"a review folder", with([](CloseHoldFacts& f) { f.review_folder = true; }), false},
        {"a publish under way", with([](CloseHoldFacts& f) { f.publishing = true; }), false},
        {"a second close while the question is up", with([](CloseHoldFacts& f) { f.question_pending = true; }), false},
    };
    // The accepted rows are compared by number: 2 accepted of 2 lets the window close, while 1 of
    // 2 holds it again for the row added since. Drafts hold it even with no rows at all.
    for (const Case& c : cases) EXPECT_EQ(HoldsClose(c.facts), c.holds) << c.what;
}
