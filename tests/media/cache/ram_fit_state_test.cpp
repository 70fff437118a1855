/*
 * Checks the arithmetic and wording behind the notice shown when a playlist does not fit RAM.
 * Hand-built rows go into the suggestion, and hand-built suggestions go into the notice text, so
 * the two steps are checked apart from each other. Between them stand the budget the rows are
 * weighed against and the lookup of one row's facts in a published plan. The apply request is the
 * one piece of state here that outlives a call: a request sets it and the next take clears it.
 */
#include "media/cache/ram_fit_state.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kFitGiB = 1ull << 30;

// plan_bytes comes from RamFitClipBytesAt, the function the tests also use to work out their
// budgets, so both sides round alike.
RamFitLadderItem Row(int32_t tier, bool adjustable) {
    RamFitLadderItem item;
    item.clip.width = 4096;
    item.clip.height = 2160;
    item.clip.bytes_per_pixel = 4;
    item.clip.frame_count = 100;
    item.clip.proxy_tier = tier;
    item.adjustable = adjustable;
    // The tier is the index into this table, so Row takes 0 to 3 only: tier 2 plans the clip at
    // 1/4.
    const float scales[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    item.plan_scale = scales[tier];
    item.plan_bytes = RamFitClipBytesAt(item.clip, item.plan_scale);
    return item;
}

// The budget is set one byte above what the rows need at 1/4, so tier 2 is the first step down
// that fits.
TEST(SuggestRamFitTier, LowersOnlyTheFixedRowsAndLeavesTheClipOnScreen) {
    // Three rows fixed at full size, the clip on screen at its screen scale 1/2.
    const std::vector<RamFitLadderItem> items = {Row(0, true), Row(0, true), Row(0, true), Row(1, false)};
    const int64_t row_at_half = RamFitClipBytesAt(items[0].clip, 0.5f);
    const int64_t row_at_quarter = RamFitClipBytesAt(items[0].clip, 0.25f);
    // The clip on screen is not adjustable: its bytes count in the sum as planned, whatever tier
    // the other rows are given.
    const int64_t screen = items[3].plan_bytes;
    // 1/4 fits and 1/2 does not.
    const uint64_t budget = static_cast<uint64_t>(3 * row_at_quarter + screen + 1);
    // Holds the premise of the test: if 1/2 also fitted, tier 1 would be the right answer and the
    // check below would mean nothing.
    ASSERT_GT(static_cast<uint64_t>(3 * row_at_half + screen), budget);
    const RamFitSuggestion suggestion = SuggestRamFitTier(items, budget);
    EXPECT_EQ(suggestion.tier, 2);
    // Only the three adjustable rows are counted, not the fourth.
    EXPECT_EQ(suggestion.lowered, 3);
}

TEST(SuggestRamFitTier, NoSuggestionWhenItFitsOrNothingCanBeLowered) {
    const std::vector<RamFitLadderItem> fixed = {Row(0, true)};
    // Tier 0 is a real tier (full size), so "no suggestion" is -1.
    EXPECT_EQ(SuggestRamFitTier(fixed, 100 * kFitGiB).tier, -1);
    // Only Auto rows: however far over, nothing to offer.
    const std::vector<RamFitLadderItem> automatic = {Row(0, false), Row(0, false)};
    EXPECT_EQ(SuggestRamFitTier(automatic, 1).tier, -1);
    // Streamed rows weigh nothing.
    RamFitLadderItem streamed = Row(0, true);
    // The same row unstreamed would be far over a budget of one byte and could be lowered, so the
    // flag alone decides this case.
    streamed.streamed = true;
    EXPECT_EQ(SuggestRamFitTier({streamed}, 1).tier, -1);
}

// The notice's Apply is carried out by one tick, never again by the next.
TEST(TakeRamFitApply, GivesTheAskedScaleOnce) {
    float scale = 0.0f;
    // The request lives outside the test, so this also needs that no earlier test in the process
    // left one pending.
    EXPECT_FALSE(TakeRamFitApply(scale));
    RequestRamFitApply(0.5f);
    EXPECT_TRUE(TakeRamFitApply(scale));
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_FALSE(TakeRamFitApply(scale));
}

TEST(RamFitBudget, TakesTheSmallerOfTheSystemCapAndMostOfTheLimit) {
    // 0.85 of 100 is 85, and a cap of UINT64_MAX never wins. With a cap of 50 the cap is the
    // smaller. A limit of 0 gives a budget of 0, not an unlimited one.
    EXPECT_EQ(RamFitBudget(100, UINT64_MAX), 85u);
    EXPECT_EQ(RamFitBudget(100, 50), 50u);
    EXPECT_EQ(RamFitBudget(0, UINT64_MAX), 0u);
}

TEST(LookupRamFitRowFacts, ReadsRowsOnlyNeverTrackB) {
    RamFitPublished state;
    state.paths = {"/a.mov", "/b.mov"};
    state.tier_settings = {kRamFitAutoTier, 0};
    // The vectors run in parallel, one entry per path, and rows_fitted bounds the search: index 1
    // has a full set of facts and must still not be found.
    state.rows_fitted = 1;  // "/b.mov" is track B's item
    state.plan.scales = {0.25f, 1.0f};
    state.plan.bytes = {1000, 2000};
    state.plan.streamed = {false, false};
    state.plan.measured = {true, true};
    const RowRamFitFacts a = LookupRamFitRowFacts(state, "/a.mov");
    EXPECT_TRUE(a.valid);
    EXPECT_TRUE(a.smart);
    // The tier is read back from the planned scale: 0.25 is tier 2.
    EXPECT_EQ(a.tier, 2);
    EXPECT_EQ(a.weight, 1000u);
    EXPECT_FALSE(LookupRamFitRowFacts(state, "/b.mov").valid);
    EXPECT_FALSE(LookupRamFitRowFacts(state, "/A.mov").valid);  // exact text
}

TEST(MemoryNoticeText, SaysWhatDoesNotFitAndWhatTheUserCanDo) {
    // A free_bytes or limit_gb of 0 means "not known" or "not set" to the texts: that part of the
    // advice is left out instead of being printed as 0.
    struct Case {
        const char* name;
        RamFitSuggestion suggestion;
        int32_t screen_state;
        uint64_t free_bytes;
        int32_t limit_gb;
        bool applies;
        const char* headline;
        const char* advice;
    };
    const Case cases[] = {
        {"fits, no advice", {-1, 0}, kScreenFits, 0, 0, false, "", ""},
        {"advice for the fixed rows",
         {2, 3},
         kScreenFits,
         0,
         0,
         true,
         "The playlist does not fit RAM. The clip on screen fits at 1/2.",
         "Set the 3 items you fixed to 1/4?"},
        {"one row, the clip on screen streams",
         {1, 1},
         kScreenStreams,
         0,
         0,
         true,
         "The playlist does not fit RAM. The clip on screen streams (a long film) at 1/2.",
         "Set the item you fixed to 1/2?"},
        {"the clip on screen does not fit",
         {-1, 0},
         kScreenDoesNotFit,
         2 * kFitGiB,
         8,
         true,
         "Not enough RAM to hold the clip on screen whole: it stays at 1/2, fewer frames ahead, the rest read from "
         "disk.",
         "2.0 GB free: close other applications, or raise the RAM Limit (8 GB)."},
        {"does not fit, with advice: the free-RAM advice joins the headline",
         {3, 2},
         kScreenDoesNotFit,
         0,
         0,
         true,
         "Not enough RAM to hold the clip on screen whole: it stays at 1/2, fewer frames ahead, the rest read from "
         "disk. Close other applications to free RAM.",
         "Set the 2 items you fixed to 1/8?"},
    };
    for (const Case& c : cases) {
        // The screen tier is 1 for each case, which is why the headlines that name a scale say
        // 1/2.
        const MemoryNotice notice = MemoryNoticeText(c.suggestion, c.screen_state, 1, c.free_bytes, c.limit_gb);
        // applies is also true with a suggestion of -1, as in the fourth case: it follows from
        // there being something to tell, not from there being a tier to set.
        EXPECT_EQ(notice.applies, c.applies) << c.name;
        EXPECT_EQ(notice.headline, c.headline) << c.name;
        EXPECT_EQ(notice.advice, c.advice) << c.name;
    }
}

// The form with both a free amount and a limit is checked through the notice test above.
TEST(FreeRamAdvice, FourForms) {
    EXPECT_EQ(FreeRamAdvice(kFitGiB, 0), "1.0 GB free: close other applications to free RAM.");
    EXPECT_EQ(FreeRamAdvice(0, 0), "Close other applications to free RAM.");
    EXPECT_EQ(FreeRamAdvice(0, 16), "Close other applications, or raise the RAM Limit (16 GB).");
}

}  // namespace
