/*
 * Checks the small decisions of the player's main loop and of closing the window, each a function
 * that gets all it needs as arguments or callbacks. Most tests start from inputs that give one
 * answer and then change a single input, so a failure points at one condition. Where a function
 * takes callbacks, the tests supply their own, either to count the calls or to describe a clip
 * without any media.
 */
#include "app/shared/loop_rules.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

TEST(LoopRules, ThePilotsFrameCancelsThePendingSeekOnlyWhenItIsAFrame) {
    double timer = 0.4;
    // A frame of -1 means none was given: the current frame, 12, is returned and the timer is left
    // alone. Frame 0 is a real frame, so it is returned and the timer drops to -1, which marks no
    // seek as waiting.
    EXPECT_EQ(TakeTransportFrame(timer, -1, 12), 12);
    EXPECT_EQ(timer, 0.4) << "no frame: the seek still waits";
    EXPECT_EQ(TakeTransportFrame(timer, 0, 12), 0);
    EXPECT_EQ(timer, -1.0);
}

TEST(LoopRules, AHeldFrameIsReleasedOnlyWhilePlayingWithItsTextureAndNoHold) {
    // Here all four conditions allow the release. Each line below spoils one of them, and any one
    // is enough to keep the frame held.
    EXPECT_TRUE(ReleaseHeldFrame(true, 3, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(false, 3, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, -1, false, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, 3, true, true));
    EXPECT_FALSE(ReleaseHeldFrame(true, 3, false, false));
}

TEST(LoopRules, APendingReplaceWaitsForItsProbeAnAppendDoesNot) {
    EXPECT_TRUE(PendingLoadReady(true, false, false));
    EXPECT_FALSE(PendingLoadReady(true, false, true));
    // The last argument says a probe is still running. It held back the replace above, but the
    // append is ready in spite of it.
    EXPECT_TRUE(PendingLoadReady(false, true, true));
    EXPECT_FALSE(PendingLoadReady(false, false, false)) << "nothing pending";
}

TEST(LoopRules, AKindFlipIsTheSamePathExactlyProbedAsTheOtherKind) {
    EXPECT_TRUE(SameClipKindFlipped(true, false, "/shots/a.mov", true, "/shots/a.mov"));
    EXPECT_FALSE(SameClipKindFlipped(false, false, "/shots/a.mov", true, "/shots/a.mov")) << "rule off";
    EXPECT_FALSE(SameClipKindFlipped(true, true, "/shots/a.mov", true, "/shots/a.mov")) << "same kind";
    // Paths are compared letter by letter, so a difference in case makes it another file.
    EXPECT_FALSE(SameClipKindFlipped(true, false, "/shots/a.mov", true, "/shots/A.mov")) << "another file";
}

}  // namespace

TEST(CloseNeedsPrompt, AsksOnlyForUnsavedChangedContentWithoutAReviewFolder) {
    struct Case {
        bool unsaved, no_review_folder, content_changed, asks, tested;
    };
    // The last column tells whether the content test may run at all. The middle two rows have
    // changed content and still expect no call, because the first two flags already settle the
    // answer.
    const Case cases[] = {
        {true, true, true, true, true},
        {true, true, false, false, true},
        {false, true, true, false, false},
        {true, false, true, false, false},  // the review folder is published at close instead
    };
    for (const Case& c : cases) {
        int tests = 0;
        const bool asks = CloseNeedsPrompt(c.unsaved, c.no_review_folder, [&] {
            ++tests;
            return c.content_changed;
        });
        EXPECT_EQ(asks, c.asks) << c.unsaved << c.no_review_folder << c.content_changed;
        EXPECT_EQ(tests, c.tested ? 1 : 0) << "the content is worked out only when it can matter";
    }
    // With no content test supplied the answer is no prompt, and the empty function must not be
    // called.
    EXPECT_FALSE(CloseNeedsPrompt(true, true, nullptr));
}

namespace {

TEST(LoopRules, SameNonEmptyTextNeedsTextAndNoSuppression) {
    EXPECT_TRUE(SameNonEmptyText("/m/a.mov", "/m/a.mov", false));
    EXPECT_FALSE(SameNonEmptyText("/m/a.mov", "/m/a.mov", true));
    // Two empty texts are equal but name nothing, so they do not count as the same.
    EXPECT_FALSE(SameNonEmptyText("", "", false));
    EXPECT_FALSE(SameNonEmptyText("/m/a.mov", "/m/A.mov", false));
}

// A ten-frame clip: frames listed in `old_scale` are cached at the previous
// scale 0.5, every other frame at the wanted scale 1.
struct ScaleFixture {
    std::vector<int32_t> old_scale;
    std::vector<int32_t> pending;
    int32_t settled = -1;  // the frame whose state is 2
    // The lambdas keep a pointer to this fixture, so it must outlive the lookups and any copy of
    // them.
    NeighbourhoodScaleLookups Lookups() const {
        NeighbourhoodScaleLookups l;
        l.state = [this](int32_t f) { return f == settled ? 2 : 1; };
        l.cached = [this](int32_t f, float& scale) {
            scale = std::count(old_scale.begin(), old_scale.end(), f) ? 0.5f : 1.0f;
            // Every frame counts as cached, so the scale alone tells the frames apart.
            return true;
        };
        l.pending = [this](int32_t f) { return std::count(pending.begin(), pending.end(), f) > 0; };
        l.wanted_scale = 1.0f;
        l.previous_scale = 0.5f;
        return l;
    }
};

TEST(LoopRules, TheNeighbourhoodIsAtScaleUntilAFrameAheadShowsThePreviousScale) {
    struct Case {
        ScaleFixture fixture;
        bool look_ahead, reverse;
        int32_t frame;
        bool expected;
        const char* why;
    };
    // A twenty-frame clip, so the twelve frames looked at are not all of it.
    const Case cases[] = {
        {{{}, {}, -1}, true, false, 3, true, "every frame at the wanted scale"},
        {{{3}, {}, -1}, false, false, 3, false, "the frame itself at the old scale"},
        {{{5}, {}, -1}, false, false, 3, true, "without look-ahead only the frame counts"},
        {{{5}, {}, -1}, true, false, 3, false, "a frame ahead at the old scale"},
        {{{15}, {}, -1}, true, false, 3, true, "frame 15 lies beyond the twelve looked at"},
        {{{1}, {}, -1}, true, false, 15, false, "wrapping past the end reaches frame 1"},
        {{{1}, {}, -1}, true, true, 15, true, "backward from 15 never reaches frame 1"},
        {{{15}, {}, -1}, true, true, 3, false, "backward, wrapping, reaches frame 15"},
        {{{5}, {5}, -1}, true, false, 3, true, "a pending frame does not count"},
        {{{5}, {}, 3}, true, false, 23, true, "the wrapped frame 3 is settled"},
    };
    // The twelve frames include the starting one. Forward from 3 they are 3 to 14, which leaves
    // out 15; forward from 15 they are 15 to 19 and then 0 to 6, which takes in 1. Backward from
    // 15 they end at 4, and backward from 3 they pass 0 and go on from 19 down to 12. Frame 23 of
    // 20 wraps to 3, whose settled state outweighs the old scale at 5.
    for (const Case& c : cases) {
        EXPECT_EQ(IsNeighbourhoodAtScale(c.look_ahead, c.reverse, c.frame, 20, c.fixture.Lookups()), c.expected)
            << c.why;
    }
    // A clip with no frames has nothing to wrap around or look ahead to. State 2 gives true here,
    // and state 0 gives false below.
    ScaleFixture empty;
    empty.settled = 0;
    EXPECT_TRUE(IsNeighbourhoodAtScale(true, false, 0, 0, empty.Lookups())) << "no frames: the frame's own state";
    empty.settled = -1;
    NeighbourhoodScaleLookups unset = empty.Lookups();
    unset.state = [](int32_t) { return 0; };
    EXPECT_FALSE(IsNeighbourhoodAtScale(true, false, 0, 0, unset));
}

}  // namespace

TEST(HoldsClose, HoldsOnceForWorkNotYetAcceptedAndNeverAForcedClose) {
    struct Case {
        const char* what;
        CloseHoldFacts facts;
        bool holds;
    };
    // The starting facts are two unpublished rows, which hold the close. Each case below states
    // just what it changes.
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
    // Acceptance is compared with the number of rows: 2 accepted of 2 lets the close through,
    // while 1 of 2 holds it again. A forced close, a review folder, a running publish or an open
    // question each let it through although both rows are unpublished.
    for (const Case& c : cases) EXPECT_EQ(HoldsClose(c.facts), c.holds) << c.what;
}
