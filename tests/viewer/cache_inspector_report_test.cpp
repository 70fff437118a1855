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
    facts.frame = 100;
    CacheInspectorView recent;
    recent.window = "Inspector";
    recent.frame = 97;
    recent.verdict = 7;
    recent.details[5] = std::array<float, 4>{1, 2, 3, 4};
    CacheInspectorView stale = recent;
    stale.window = "Floating";
    stale.frame = 96;
    facts.views = {recent, stale};

    const json report = json::parse(CacheInspectorStateJson(facts));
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
    EXPECT_EQ(view["rects"].size(), 23u);

    facts.frame = 200;  // nothing drawn for a while: no views, health still told
    EXPECT_EQ(json::parse(CacheInspectorStateJson(facts))["views"], json::array());
}

}  // namespace
