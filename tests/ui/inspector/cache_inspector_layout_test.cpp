#include "ui/inspector/cache_inspector_layout.h"

#include <gtest/gtest.h>

namespace {

// Each fold level needs less room than the one before: the widest row of
// levels 0 to 5 is 678 (meters side by side), 342 (footer summary beside its
// label), 280 (decode value beside its label), 260 (tier segments), 250
// (health pill beside the title) and 220 (the widest meter stacked). A text
// under its label wraps, so only the label counts then.
InspectorMeasures Measures(float panel_width) {
    InspectorMeasures m;
    m.panel_width = panel_width;
    m.card_padding = 22.0f;
    m.spacing = 10.0f;
    m.title_width = 60.0f;
    m.pill_width = 180.0f;
    m.value_label_width = 70.0f;
    m.value_width = 200.0f;
    m.meter_widths = {200.0f, 220.0f, 210.0f};
    m.meter_stacked_width = 220.0f;
    m.meter_gap = 24.0f;
    m.footer_label_width = 110.0f;
    m.footer_summary_width = 200.0f;  // 500 would not matter from level 2 on
    m.footer_arrow = 12.0f;
    m.segments_width = 260.0f;
    m.combo_width = 60.0f;
    return m;
}

TEST(LayoutCacheInspector, EachNarrowerPanelFoldsOneStepFurther) {
    // The content is the panel less the cards' padding (44).
    struct Case {
        float width;
        int32_t fold;
    } cases[] = {{900.0f, 0}, {700.0f, 1}, {360.0f, 2}, {310.0f, 3}, {300.0f, 4}, {280.0f, 5}};
    for (const Case& c : cases) {
        const InspectorLayout layout = LayoutCacheInspector(Measures(c.width));
        EXPECT_EQ(layout.fold, c.fold) << c.width;
        EXPECT_EQ(layout.meters_side_by_side, c.fold == 0) << c.width;
        EXPECT_EQ(layout.summary_under, c.fold > 1) << c.width;
        EXPECT_EQ(layout.values_under, c.fold > 2) << c.width;
        EXPECT_EQ(layout.tier_combo, c.fold > 3) << c.width;
        EXPECT_EQ(layout.pill_under, c.fold > 4) << c.width;
        EXPECT_FALSE(layout.overflows) << c.width;
    }
}

TEST(LayoutCacheInspector, HalfAPixelShortStillFitsAndNarrowerOverflowsAtTheLastLevel) {
    EXPECT_EQ(LayoutCacheInspector(Measures(721.5f)).fold, 0);  // content 677.5 for 678
    EXPECT_EQ(LayoutCacheInspector(Measures(721.0f)).fold, 1);
    const InspectorLayout narrow = LayoutCacheInspector(Measures(200.0f));
    EXPECT_EQ(narrow.fold, 5);
    EXPECT_TRUE(narrow.overflows);
    EXPECT_TRUE(narrow.pill_under);
    EXPECT_FLOAT_EQ(LayoutCacheInspector(Measures(0.0f)).content_width, 1.0f);
}

}  // namespace
