// The cache inspector's report for scripts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "viewer/cache_inspector_report.h"

namespace {

using nlohmann::json;

TEST(CacheInspectorReport, ReportsHealthFoldsAndTheViewsDrawnLately) {
    CacheInspectorFacts facts;
    facts.verdict = 2;
    facts.clip_tier = 3;
    facts.settings_folded = facts.details_folded = true;
    // With the report at frame 100, the view drawn at 97 is 3 frames behind and is listed, while
    // the one from 96 is 4 behind and is left out.
    facts.frame = 100;
    CacheInspectorView recent;
    recent.window = "Inspector";
    recent.frame = 97;
    recent.verdict = 7;
    // Slot 5 comes out under the name ram_fit. No value was set for it, so detail_values holds
    // null under the same name.
    recent.details[5] = std::array<float, 4>{1, 2, 3, 4};
    CacheInspectorView stale = recent;
    stale.window = "Floating";
    stale.frame = 96;
    facts.views = {recent, stale};

    const json report = json::parse(CacheInspectorStateJson(facts));
    // The report and each view have their own verdict: 2 reads as frames_skipped here and the
    // view's 7 as idle.
    EXPECT_EQ(report["health"], "frames_skipped");
    EXPECT_EQ(report["health_words"], "Too slow: frames skipped");
    EXPECT_EQ(report["clip_tier"], 3);
    EXPECT_EQ(report["folded"], json::array({"settings", "details"}));
    ASSERT_EQ(report["views"].size(), 1u);
    const json& view = report["views"][0];
    EXPECT_EQ(view["window"], "Inspector");
    EXPECT_EQ(view["health"], "idle");
    EXPECT_EQ(view["details"]["ram_fit"], json::array({1, 2, 3, 4}));
    EXPECT_TRUE(view["detail_values"]["ram_fit"].is_null());
    EXPECT_TRUE(view["rects"]["memory_limit_plus"].is_null());
    // Every rectangle is listed by name, with null for those not drawn, so a script can look one
    // up without testing for the key.
    EXPECT_EQ(view["rects"].size(), 23u);
    for (const char* section : {"clip", "memory", "global_settings", "settings", "details"})
        EXPECT_TRUE(view["cards"].contains(section)) << section;
    // Sections run from 0 to 4. An index on either side gives an empty text and not a null
    // pointer.
    EXPECT_STREQ(InspectorSectionName(5), "");
    EXPECT_STREQ(InspectorSectionName(-1), "");

    facts.frame = 200;  // nothing drawn for a while: no views, health still told
    EXPECT_EQ(json::parse(CacheInspectorStateJson(facts))["views"], json::array());
}

TEST(CacheInspectorReport, EachWindowKeepsOneDrawingAndStaleOnesGo) {
    std::vector<CacheInspectorView> kept;
    // The result refers to an entry inside kept. A later call can add or drop entries and move the
    // rest, so use it at once and do not hold on to it.
    KeptViewForWindow(kept, "Inspector & Tools", 10).verdict = 1;
    KeptViewForWindow(kept, "Inspector & Tools (Copy 1)", 10).verdict = 2;
    EXPECT_EQ(KeptViewForWindow(kept, "Inspector & Tools", 12).verdict, 1);  // the same entry, stamped anew
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].frame, 12u);
    // The copy was last drawn at 10: at 13 it is 3 frames behind and stays, at 14 it goes.
    KeptViewForWindow(kept, "Inspector & Tools", 13);
    EXPECT_EQ(kept.size(), 2u);
    // The copy's last frame is 10, so it is now 4 behind and is dropped by a call made for the
    // other window.
    KeptViewForWindow(kept, "Inspector & Tools", 14);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].window, "Inspector & Tools");
}

}  // namespace
