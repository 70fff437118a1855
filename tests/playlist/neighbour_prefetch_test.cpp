// The prefetch plan: the clip on screen, the start of its neighbours, the
// next clip whole when it plays next, and the whole playlist when precached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlist/neighbour_prefetch.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_scale_coarsen.h"
#include "playback/playlist_rows/playlist_access.h"
#include "tests/support/temp_dir.h"

namespace {

// Leaves every fact but the lengths and the current row at its default, so a case spells out only
// what it changes.
PrefetchInput Rows(std::vector<int32_t> frame_counts, int32_t current) {
    PrefetchInput input;
    input.frame_counts = std::move(frame_counts);
    input.current_row = current;
    return input;
}

// Works on its own copy of the input and returns it, so a case stays one expression in the table.
// Being a plain function pointer, the change accepts only lambdas that capture nothing.
PrefetchInput With(PrefetchInput input, void (*change)(PrefetchInput&)) {
    change(input);
    return input;
}

// An item is a row, a frame limit and a reason, where a limit of -1 means the whole clip. A
// neighbour gets the 48-frame limit only when it is longer than that: 30 and 48 frames are both
// kept whole, 100 is cut to 48. A count of 0 means the length is unknown and also gives 48.
TEST(BuildPrefetchPlan, ChoosesRowsLimitsAndReasons) {
    struct Case {
        const char* name;
        PrefetchInput input;
        std::vector<PrefetchItem> expected;
    };
    // With the playlist loop on, the row after the last is row 0, so current row 2 of three has 0
    // as next and 1 as previous. With two rows both neighbours are the same row, and it is listed
    // once, as next. A next clip is promoted to whole only when playback is both continuous and
    // running.
    const std::vector<Case> cases = {
        {"one row", Rows({100}, 0), {{0, -1, "on screen"}}},
        {"middle row",
         Rows({100, 100, 100}, 1),
         {{1, -1, "on screen"}, {2, 48, "next, start"}, {0, 48, "previous, start"}}},
        {"last row without loop", Rows({100, 100, 100}, 2), {{2, -1, "on screen"}, {1, 48, "previous, start"}}},
        {"last row with playlist loop",
         With(Rows({100, 100, 100}, 2), [](PrefetchInput& i) { i.playlist_loop = true; }),
         {{2, -1, "on screen"}, {0, 48, "next, start"}, {1, 48, "previous, start"}}},
        {"two rows wrap keep only next",
         With(Rows({100, 100}, 0), [](PrefetchInput& i) { i.playlist_loop = true; }),
         {{0, -1, "on screen"}, {1, 48, "next, start"}}},
        {"short neighbours whole",
         Rows({30, 100, 48}, 1),
         {{1, -1, "on screen"}, {2, -1, "next, start"}, {0, -1, "previous, start"}}},
        {"unknown length keeps start",
         Rows({0, 100, 0}, 1),
         {{1, -1, "on screen"}, {2, 48, "next, start"}, {0, 48, "previous, start"}}},
        {"next plays next",
         With(Rows({100, 100, 100}, 1), [](PrefetchInput& i) { i.continuous_playback = i.playing = true; }),
         {{1, -1, "on screen"}, {2, -1, "next, plays next"}, {0, 48, "previous, start"}}},
        {"continuous but paused",
         With(Rows({100, 100}, 0), [](PrefetchInput& i) { i.continuous_playback = true; }),
         {{0, -1, "on screen"}, {1, 48, "next, start"}}},
        {"whole playlist",
         With(Rows({100, 100, 100, 100, 100}, 1), [](PrefetchInput& i) { i.precache_whole_playlist = true; }),
         {{1, -1, "on screen"},
          {2, -1, "next, start"},
          {0, -1, "previous, start"},
          {3, -1, "whole playlist"},
          {4, -1, "whole playlist"}}},
        {"current outside", Rows({100, 100}, 2), {}},
        {"no current", Rows({100, 100}, -1), {}},
    };
    // Whole vectors are compared, so the order of the items counts too: the clip on screen, then
    // next, then previous, then the remaining rows.
    for (const Case& c : cases) EXPECT_EQ(BuildPrefetchPlan(c.input).items, c.expected) << c.name;
}

// The flag follows the user's hand alone and does not depend on the items, so a drag counts even
// with no rows and no current row.
TEST(BuildPrefetchPlan, InteractiveWhileScrubbingOrDraggingEvenWithoutRows) {
    EXPECT_FALSE(BuildPrefetchPlan(Rows({100}, 0)).interactive);
    EXPECT_TRUE(BuildPrefetchPlan(With(Rows({100}, 0), [](PrefetchInput& i) { i.scrubbing = true; })).interactive);
    EXPECT_TRUE(BuildPrefetchPlan(With(Rows({}, -1), [](PrefetchInput& i) { i.viewer_drag = true; })).interactive);
}

TEST(PublishPrefetchPlan, PublishesThePlanWithTheRowsPathsAndCounts) {
    testsupport::TempDir dir;
    PlaylistManager& playlist = Playlist();
    playlist.clear();
    // Marks the autosave thread as running; without it each added row would write the whole
    // autosave at once.
    playlist.autosave_thread_on = 1;
    PlaylistItem movie;
    movie.path = "C:/shots/a.mov";
    movie.duration = 120;
    playlist.AppendRowAsIs(movie);
    // A row without path or length is still published, as an empty string and 0. The items refer
    // to rows by index, so leaving it out would shift the rows behind it.
    PlaylistItem empty_row;
    playlist.AppendRowAsIs(empty_row);

    PrefetchTickFacts facts;
    facts.current_row = 0;
    facts.viewer_drag = true;
    PublishPrefetchPlan(facts);
    PublishedPrefetchPlan published;
    // The plan is lent to the callback by reference, so it is copied out for the checks that run
    // after the call.
    ReadPrefetchPlan([&](const PublishedPrefetchPlan& plan) { published = plan; });
    EXPECT_EQ(published.paths, (std::vector<std::string>{"C:/shots/a.mov", ""}));
    EXPECT_EQ(published.frame_counts, (std::vector<int32_t>{120, 0}));
    EXPECT_TRUE(published.plan.interactive);
    EXPECT_EQ(published.plan.items, (std::vector<PrefetchItem>{{0, -1, "on screen"}, {1, 48, "next, start"}}));
    playlist.clear();
}

// The rows are kept between ticks: each change of the rows or of the tick's
// facts must still reach the plan published next.
TEST(PublishPrefetchPlan, FollowsEachChangeOfTheRowsOrTheFacts) {
    PlaylistManager& playlist = Playlist();
    playlist.clear();
    playlist.autosave_thread_on = 1;
    for (const char* path : {"/m/a.mov", "/m/b.mov", "/m/c.mov"}) {
        PlaylistItem row;
        row.path = path;
        row.duration = 100;
        playlist.AppendRowAsIs(row);
    }
    // Reads the plan anew at each call, so every expectation sees the latest publish and not an
    // earlier copy.
    const auto published = [] {
        PublishedPrefetchPlan plan;
        ReadPrefetchPlan([&](const PublishedPrefetchPlan& p) { plan = p; });
        return plan;
    };
    PrefetchTickFacts facts;
    facts.current_row = 0;
    PublishPrefetchPlan(facts);
    // A second tick with nothing changed must leave the same plan standing.
    PublishPrefetchPlan(facts);
    EXPECT_EQ(published().plan.items, (std::vector<PrefetchItem>{{0, -1, "on screen"}, {1, 48, "next, start"}}));

    // Row 2 is the last and nothing loops, so there is no next row; row 1 turns from next into
    // previous and row 0 drops out.
    facts.current_row = 2;
    PublishPrefetchPlan(facts);
    EXPECT_EQ(published().plan.items, (std::vector<PrefetchItem>{{2, -1, "on screen"}, {1, 48, "previous, start"}}))
        << "the current row moved, the rows did not";
    EXPECT_EQ(published().paths, (std::vector<std::string>{"/m/a.mov", "/m/b.mov", "/m/c.mov"}));

    {
        // A row's clip replaced in place, as a tracker download does.
        std::lock_guard lock(playlist.RowMutex);
        playlist.at(1).path = "/m/b_v002.mov";
        playlist.at(1).duration = 30;
        // Writing through the reference from at() tells the playlist nothing, so the generation is
        // raised by hand, still under the row lock. It marks the rows kept from the last tick as
        // out of date.
        BumpPlaylistGeneration(playlist);
    }
    PublishPrefetchPlan(facts);
    EXPECT_EQ(published().paths, (std::vector<std::string>{"/m/a.mov", "/m/b_v002.mov", "/m/c.mov"}));
    EXPECT_EQ(published().plan.items, (std::vector<PrefetchItem>{{2, -1, "on screen"}, {1, -1, "previous, start"}}))
        << "the 30-frame neighbour is kept whole";

    // No generation is raised by hand here, so erase has to make the change known itself. Rows 0
    // and 1 remain while the facts still say 2: the counts are published, but the plan is empty.
    playlist.erase(0);
    PublishPrefetchPlan(facts);
    EXPECT_EQ(published().frame_counts, (std::vector<int32_t>{30, 100}));
    EXPECT_TRUE(published().plan.items.empty()) << "the current row is past the rows left";
    playlist.clear();
}

// What the window tells a fill of a movie that is not on screen.
TEST(PreloadWindowEntry, AnswersForTheRowOfThePath) {
    PublishedPrefetchPlan published;
    published.paths = {"/m/a.mov", "/m/b.mov", "/m/c.mov", "/m/d.mov"};
    published.frame_counts = {100, 100, 100, 100};
    // Built by hand, without the playlist; the first number of each item is an index into paths.
    // Row 2 is there twice and row 3 not at all.
    published.plan.items = {
        {0, -1, "on screen"}, {1, 48, "next, start"}, {2, 48, "previous, start"}, {2, -1, "whole playlist"}};
    // A budget of -1 is ambiguous alone: c.mov has it because the whole clip is wanted, d.mov
    // because the window leaves it out. The return value tells these apart, and listed separates a
    // row left out from a path that has no row.
    struct Case {
        const char* path;
        bool in_window, listed;
        int32_t budget;
    };
    const Case cases[] = {
        {"/m/b.mov", true, true, 48},    // a neighbour's start
        {"/m/c.mov", true, true, -1},    // twice in the window: the whole clip outweighs the start
        {"/m/d.mov", false, true, -1},   // a row the window leaves out
        {"/m/e.mov", false, false, -1},  // no row at all
        {"", false, false, -1},
    };
    for (const Case& c : cases) {
        PreloadWindowEntry entry;
        entry.frame_budget = 7;  // stale out-values are replaced
        EXPECT_EQ(PreloadWindowEntryIn(published, c.path, entry), c.in_window) << c.path;
        EXPECT_EQ(entry.listed, c.listed) << c.path;
        EXPECT_EQ(entry.frame_budget, c.budget) << c.path;
        EXPECT_FALSE(entry.plays_next) << c.path;
    }

    // The reason text of the item decides plays_next, while user_interacts comes from the plan's
    // interactive flag. That flag does not take the row out of the window here.
    published.plan.items[1] = {1, -1, "next, plays next"};
    published.plan.interactive = true;
    PreloadWindowEntry entry;
    ASSERT_TRUE(PreloadWindowEntryIn(published, "/m/b.mov", entry));
    EXPECT_TRUE(entry.plays_next);
    EXPECT_TRUE(entry.user_interacts);
    EXPECT_EQ(entry.frame_budget, -1);
}

// The starter of the off-screen fills asks only for a frame count.
TEST(PreloadWindowEntry, FramesForAPathAreMinusTwoUnlessTheWindowKeepsIt) {
    // One number carries the whole answer: a positive count is the start to keep, -1 the whole
    // clip and -2 nothing to load.
    PublishedPrefetchPlan published;
    published.paths = {"/m/a.mov", "/m/b.mov", "/m/c.mov"};
    published.frame_counts = {100, 100, 100};
    published.plan.items = {{0, -1, "on screen"}, {1, 48, "next, start"}};
    EXPECT_EQ(PreloadFramesForPath(published, "/m/b.mov"), 48);
    EXPECT_EQ(PreloadFramesForPath(published, "\\m\\b.mov"), 48) << "backslashes are slashes";
    EXPECT_EQ(PreloadFramesForPath(published, "/m/a.mov"), -1) << "the whole clip";
    EXPECT_EQ(PreloadFramesForPath(published, "/m/c.mov"), -2) << "listed, outside the window";
    EXPECT_EQ(PreloadFramesForPath(published, ""), -2);
    // The same item gave 48 above; the flag alone turns the answer into -2.
    published.plan.interactive = true;
    EXPECT_EQ(PreloadFramesForPath(published, "/m/b.mov"), -2) << "paused while the user scrubs";
}

// Coarsening the rows' proxy scales is the other half of fitting the RAM cache.
TEST(CoarsenRowScales, NearestTierAndOnlyCoarser) {
    // 0.3 lies 0.05 from a quarter and 0.2 from a half, so it gives tier 2. Scales beyond either
    // end take the end tier: 0.05 the coarsest, 2.0 full size.
    EXPECT_EQ(NearestProxyTier(0.3f), 2);
    EXPECT_EQ(NearestProxyTier(0.75f), 0);  // a tie keeps the larger scale
    EXPECT_EQ(NearestProxyTier(0.05f), 3);
    EXPECT_EQ(NearestProxyTier(2.0f), 0);

    PlaylistManager& playlist = Playlist();
    playlist.clear();
    playlist.autosave_thread_on = 1;
    // Two rows finer than the quarter scale asked for below, one already coarser, and one whose
    // setting is not a fixed scale.
    const int32_t tiers[] = {kProxyFull, kProxyHalf, kProxyEighth, kProxySmartRamFit};
    for (int32_t tier : tiers) {
        PlaylistItem row;
        row.path = "/shots/t" + std::to_string(tier) + ".mov";
        row.proxy_idx = tier;
        playlist.AppendRowAsIs(row);
    }
    // The current row is told of its new scale through set_current_proxy, other changed rows
    // through recount_cached_runs. Making row 1 current lets one call exercise both.
    SetCurrentRowIndex(1);
    std::vector<std::pair<int32_t, float>> current;
    std::vector<int32_t> recounted;
    int32_t raised = 0;
    RowScaleHooks hooks;
    hooks.set_current_proxy = [&current](int32_t tier, float scale) { current.emplace_back(tier, scale); };
    hooks.recount_cached_runs = [&recounted](int32_t row, float) { recounted.push_back(row); };
    hooks.raise_ram_fit_flags = [&raised] { ++raised; };

    // A scale of 0 changes no row and raises no flags.
    EXPECT_EQ(CoarsenRowScales(playlist, 0.0f, hooks), 0);
    EXPECT_EQ(raised, 0);
    // 0.3 is rounded to the quarter tier first, and the result counts the rows changed: 0 and 1.
    EXPECT_EQ(CoarsenRowScales(playlist, 0.3f, hooks), 2);
    EXPECT_EQ(playlist.CopyItemAt(0).proxy_idx, kProxyQuarter);
    EXPECT_EQ(playlist.CopyItemAt(1).proxy_idx, kProxyQuarter);
    EXPECT_EQ(playlist.CopyItemAt(2).proxy_idx, kProxyEighth);       // never made finer
    EXPECT_EQ(playlist.CopyItemAt(3).proxy_idx, kProxySmartRamFit);  // not a fixed tier
    // The hook receives the tier's own scale, 0.25, and not the 0.3 asked for. The flags go up
    // once for the call, not once per row.
    EXPECT_EQ(current, (std::vector<std::pair<int32_t, float>>{{2, 0.25f}}));
    EXPECT_EQ(recounted, std::vector<int32_t>{0});
    EXPECT_EQ(raised, 1);
    // The current row index is shared by the whole process, so it is reset along with the rows to
    // keep it out of later tests.
    SetCurrentRowIndex(-1);
    playlist.clear();
}

}  // namespace
