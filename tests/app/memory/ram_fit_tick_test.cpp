// Smart RAM-Fit's tick keeps its weighing of the rows between turns and walks
// them again only when something they hold moved: every way a row's clip can
// change must still reach the published fit.
#include "app/memory/ram_fit_tick.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_state.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// The clip's size goes into a table keyed by path, not into the row. With measured set to false
// the row has no size until a test stores one.
PlaylistItem MovieRow(const std::string& path, int32_t tier, bool measured = true) {
    PlaylistItem row;
    row.path = path;
    row.is_video = true;
    row.duration = 48;
    row.proxy_idx = tier;
    if (measured) StoreMeasuredClipSize(ClipPathKey(path), {1920, 1080});
    return row;
}

// One way to change the playlist, and what the fit published by the next tick must show for it.
struct RowEdit {
    const char* name;
    std::function<void(PlaylistManager&, RAMCache&)> edit;
    std::function<void(const RamFitPublished&)> check;
};

// Two rows on a fixed full tier and one on the smart tier, which is also the clip on screen.
class RamFitTick : public testing::Test {
protected:
    void SetUp() override {
        playlist.AppendRowAsIs(MovieRow("/fit/a.mov", kProxyFull));
        playlist.AppendRowAsIs(MovieRow("/fit/b.mov", kProxyFull));
        playlist.AppendRowAsIs(MovieRow("/fit/c.mov", kProxySmartRamFit));
        in.screen_path = "/fit/c.mov";
        // Another case's playlist may have reached the same generation.
        RequestRamFitRecompute();
        // The first weighing happens here, so the tick that a test runs is a later one and must
        // notice by itself that something changed.
        UpdateRamFit(playlist, &cache, in);
    }

    PlaylistManager playlist;
    RAMCache cache{1ull << 30, nullptr};
    RamFitTickInputs in;
};

TEST_F(RamFitTick, EveryRowEditReachesThePublishedFit) {
    ASSERT_EQ(ReadRamFit().rows_fitted, 3u);
    const RowEdit edits[] = {
        {"a row appended", [](PlaylistManager& p, RAMCache&) { p.AppendRowAsIs(MovieRow("/fit/d.mov", kProxyFull)); },
         [](const RamFitPublished& fit) { EXPECT_EQ(fit.rows_fitted, 4u); }},
        {"a row removed", [](PlaylistManager& p, RAMCache&) { p.erase(0); },
         [](const RamFitPublished& fit) { EXPECT_EQ(fit.paths.front(), "/fit/b.mov"); }},
        {"rows moved", [](PlaylistManager& p, RAMCache&) { p.Move(1, 0); },
         [](const RamFitPublished& fit) { EXPECT_EQ(fit.paths.front(), "/fit/b.mov"); }},
        {"a row relinked to another clip",
         [](PlaylistManager& p, RAMCache&) {
             // The new clip's size is stored before the row points to it, so the tick can weigh it
             // at 3840 at once.
             StoreMeasuredClipSize(ClipPathKey("/fit/uhd.mov"), {3840, 2160});
             p.at(0).path = "/fit/uhd.mov";
             // The path is written straight into the row, so the generation is raised by hand to
             // tell the tick about it.
             BumpPlaylistGeneration(p);
         },
         [](const RamFitPublished& fit) {
             EXPECT_EQ(fit.paths.front(), "/fit/uhd.mov");
             EXPECT_EQ(fit.items.front().width, 3840) << "weighed at its new clip's size";
         }},
        {"Apply lowers the fixed tiers",
         [](PlaylistManager& p, RAMCache& c) { ASSERT_EQ(ApplyRamFitTier(p, &c, 0.5f), 2); },
         [](const RamFitPublished& fit) {
             // Rows a and b go from full to half. They are the two that Apply counts; c is on the
             // smart tier.
             EXPECT_EQ(fit.stored_tiers[0], kProxyHalf);
             EXPECT_EQ(fit.stored_tiers[1], kProxyHalf);
         }},
    };
    for (const RowEdit& e : edits) {
        // SetUp appends its rows, so the playlist must be emptied first, or each edit would start
        // with the rows of the last one.
        playlist.clear();
        SetUp();
        e.edit(playlist, cache);
        UpdateRamFit(playlist, &cache, in);
        e.check(ReadRamFit());
        // Ends the test at the first edit that fails and names it, since the checks themselves do
        // not say which edit they belong to.
        if (HasFailure()) FAIL() << e.name;
    }
}

TEST_F(RamFitTick, ASizeMeasuredLaterIsWeighed) {
    playlist.AppendRowAsIs(MovieRow("/fit/late.mov", kProxyFull, false));
    UpdateRamFit(playlist, &cache, in);
    ASSERT_EQ(ReadRamFit().items[3].width, 0) << "not measured yet";
    // No row changes between the two ticks, so the newly stored size alone has to bring about the
    // second weighing.
    StoreMeasuredClipSize(ClipPathKey("/fit/late.mov"), {3840, 2160});
    UpdateRamFit(playlist, &cache, in);
    EXPECT_EQ(ReadRamFit().items[3].width, 3840);
}

TEST_F(RamFitTick, ASmallerBudgetIsWeighedWithoutARowEdit) {
    const uint64_t before = ReadRamFit().plan.budget;
    // From 1 GiB down to 1 MiB, with the playlist untouched.
    cache.SetLimit(1ull << 20);
    UpdateRamFit(playlist, &cache, in);
    EXPECT_LT(ReadRamFit().plan.budget, before);
}

TEST(RamFitConsole, ACapLineOnlyWhenTheCapMovedMoreThanATenth) {
    constexpr uint64_t kGb = 1000000000;
    struct Case {
        const char* name;
        uint64_t last_logged;
        uint64_t cap;
        bool clip_opened;
        bool line;
    };
    // UINT64_MAX stands for no cap logged yet. The tenth is measured from the last logged cap and
    // must be exceeded: from 10 GB, exactly 9 GB gives no line and one byte less gives one.
    // Opening a clip gives a line whatever the cap.
    const Case cases[] = {
        {"the first cap", UINT64_MAX, 8 * kGb, false, true},
        {"the same cap again", 8 * kGb, 8 * kGb, false, false},
        {"a creep of a few megabytes", 8 * kGb, 8 * kGb + 5000000, false, false},
        {"within a tenth below", 10 * kGb, 9 * kGb, false, false},
        {"more than a tenth below", 10 * kGb, 9 * kGb - 1, false, true},
        {"more than a tenth above", 10 * kGb, 11 * kGb + 1, false, true},
        {"a clip opened with the same cap", 8 * kGb, 8 * kGb, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CapWorthALine(c.last_logged, c.cap, c.clip_opened), c.line) << c.name;
}

// Taking the waiting lines empties the store, so each call sees only what was written since the
// last one.
std::vector<std::string> CapLines() {
    std::vector<std::string> lines;
    for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines)
        if (line.text.rfind("[RamFit] system cap", 0) == 0) lines.push_back(line.text);
    return lines;
}

// While paused the cap follows the machine's free memory, which other
// programs swing by more than a tenth every few seconds: the fit takes each
// swing, and the console gets no line for any of them.
TEST_F(RamFitTick, APausedCapFollowsFreeMemoryWithoutAConsoleLine) {
    constexpr uint64_t kGb = 1000000000;
    testsupport::TempDir profile;
    // Declared after the folder and so undone before it: the variable has its old value again by
    // the time the folder goes.
    testsupport::ScopedEnv app_data{"APPDATA", profile.Path().string()};
    detail::ResetDebugLogForTest();
    cache.SetShortageCap(8 * kGb);
    // The fixture's tick ran with c on screen, so the next one sees b as a newly opened clip.
    in.screen_path = "/fit/b.mov";
    (void)ConsoleStore().TakeWaiting();
    UpdateRamFit(playlist, &cache, in);
    EXPECT_EQ(CapLines().size(), 1u) << "the clip's opening states its cap";
    // Each step is well over a tenth, from 8 to 10, then 7, then 12. It would earn a line by size
    // alone, yet the clip on screen stays the same and only the published cap moves.
    for (const uint64_t swing : {10 * kGb, 7 * kGb, 12 * kGb}) {
        cache.SetShortageCap(swing);
        UpdateRamFit(playlist, &cache, in);
        EXPECT_EQ(RamFitSystemCap().load(), swing);
    }
    EXPECT_TRUE(CapLines().empty());
    detail::ResetDebugLogForTest();
}

}  // namespace
