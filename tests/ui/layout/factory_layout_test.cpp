#include <gtest/gtest.h>

#include "ui/layout/factory_layout.h"

namespace {

FactoryLayoutInput Input(float w, float h, float scale = 1.0f, float timeline = 0.0f) {
    FactoryLayoutInput input;
    input.work_area = {0.0f, 20.0f, w, h};
    input.scale = scale;
    input.window_border_size = 1.0f;
    input.frame_height = 19.0f;
    input.window_padding_y = 8.0f;
    input.timeline_wanted_height = timeline;
    return input;
}

TEST(FactoryLayoutTest, SideWidthFollowsTheWindowWithinItsBounds) {
    struct Case {
        float width, scale, expected;
    };
    const Case cases[] = {
        {1920.0f, 1.0f, 352.0f},  // clamp(352.1, 300, 360)
        {2560.0f, 1.0f, 360.0f},  // capped at 360 s
        {1280.0f, 1.0f, 256.0f},  // a fifth of the width is less than 300 s
        {3840.0f, 2.0f, 704.0f},
        {1920.0f, 0.0f, 352.0f},  // scale 0 counts as 1
        {0.0f, 1.0f, 0.0f},
        {-5.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(SidePanelWidth(c.width, c.scale), c.expected) << c.width;
}

TEST(FactoryLayoutTest, TimelineShareIsAtMostAQuarterAndAFraction) {
    EXPECT_FLOAT_EQ(TimelineFraction(0.0f, 19.0f, 8.0f, 1.0f), 0.26f);
    EXPECT_FLOAT_EQ(TimelineFraction(-3.0f, 19.0f, 8.0f, 1.0f), 0.26f);
    // 0.26 x 1037 = 269.62, less the frame height and the padding beyond 6.
    EXPECT_FLOAT_EQ(TimelineFraction(1037.0f, 19.0f, 8.0f, 1.0f), (269.62f - 21.0f) / 1037.0f);
    // A short window keeps round(200 s) when the trimmed share would be less.
    EXPECT_FLOAT_EQ(TimelineFraction(800.0f, 19.0f, 8.0f, 1.0f), 200.0f / 800.0f);
    EXPECT_FLOAT_EQ(TimelineFraction(500.0f, 19.0f, 8.0f, 1.0f), 0.26f);
    EXPECT_EQ(TopBarHeight(1.0f, 1.0f), 43.0f);
    EXPECT_EQ(TopBarHeight(1.5f, 0.0f), 63.0f);
}

TEST(FactoryLayoutTest, FullHdWindowGetsTheBuiltInArrangement) {
    const FactoryLayout layout = ComputeFactoryLayout(Input(1920.0f, 1080.0f));
    EXPECT_EQ(layout.top, (PanelRect{0.0f, 20.0f, 1920.0f, 43.0f}));
    EXPECT_EQ(layout.bottom, (PanelRect{0.0f, 20.0f + 43.0f + 788.0f, 1920.0f, 249.0f}));
    EXPECT_EQ(layout.left, (PanelRect{0.0f, 63.0f, 352.0f, 788.0f}));
    EXPECT_EQ(layout.right, (PanelRect{1568.0f, 63.0f, 352.0f, 788.0f}));
    EXPECT_EQ(layout.centre, (PanelRect{352.0f, 63.0f, 1216.0f, 788.0f}));

    EXPECT_EQ(FactoryPanelRect(layout, PanelKind::ReviewSession), layout.top);
    for (PanelKind kind : {PanelKind::MediaSession, PanelKind::SessionReview, PanelKind::Chat}) {
        EXPECT_EQ(FactoryPanelRect(layout, kind), layout.left);
    }
    EXPECT_EQ(FactoryPanelRect(layout, PanelKind::Inspector), layout.right);
    EXPECT_EQ(FactoryPanelRect(layout, PanelKind::ContactSheet), layout.bottom);
    EXPECT_EQ(FactoryPanelRect(layout, PanelKind::Viewport), layout.centre);
    EXPECT_FALSE(FactoryPanelRect(layout, PanelKind::Console).has_value());
}

TEST(FactoryLayoutTest, TheTimelinesWantedHeightOnlyShrinksTheStrip) {
    EXPECT_EQ(ComputeFactoryLayout(Input(1920.0f, 1080.0f, 1.0f, 180.0f)).bottom.h, 180.0f);
    EXPECT_EQ(ComputeFactoryLayout(Input(1920.0f, 1080.0f, 1.0f, 600.0f)).bottom.h, 249.0f);
}

// Whatever the size, the five areas tile the work area without gaps or overlaps.
TEST(FactoryLayoutTest, AreasTileTheWorkAreaAtEverySize) {
    const float sizes[][3] = {{1920, 1080, 1}, {1280, 720, 1}, {3840, 2160, 2}, {640, 60, 1}, {300, 40, 1.25f},
                              {1, 1, 1},        {0, 0, 1},       {0, 500, 1},     {500, 0, 0}};
    for (const auto& size : sizes) {
        const FactoryLayout l = ComputeFactoryLayout(Input(size[0], size[1], size[2]));
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        for (const PanelRect& r : {l.top, l.left, l.right, l.bottom, l.centre}) {
            EXPECT_GE(r.w, 0.0f);
            EXPECT_GE(r.h, 0.0f);
        }
        EXPECT_EQ(l.top.h + l.left.h + l.bottom.h, size[1]);
        EXPECT_EQ(l.left.w + l.centre.w + l.right.w, size[0]);
        EXPECT_EQ(l.left.x + l.left.w, l.centre.x);
        EXPECT_EQ(l.centre.x + l.centre.w, l.right.x);
        EXPECT_EQ(l.top.y + l.top.h, l.centre.y);
        EXPECT_EQ(l.centre.y + l.centre.h, l.bottom.y);
    }
}

TEST(FactoryLayoutTest, SplitsAreCappedAtHalfAndFallBackWhenNothingFits) {
    // 60 high: the 43-pixel bar would take more than half.
    EXPECT_EQ(ComputeFactoryLayout(Input(640.0f, 60.0f)).top.h, 30.0f);
    // 0 wide: each side column falls back to a fifth of nothing.
    const FactoryLayout empty = ComputeFactoryLayout(Input(0.0f, 500.0f));
    EXPECT_EQ(empty.left.w, 0.0f);
    EXPECT_EQ(empty.right.w, 0.0f);
    // The two ratios behind those splits, with their own fallbacks.
    EXPECT_FLOAT_EQ(TopSplitRatio(43.0f, 860.0f), 0.05f);
    EXPECT_FLOAT_EQ(TopSplitRatio(43.0f, 60.0f), 0.5f);
    EXPECT_FLOAT_EQ(TopSplitRatio(0.0f, 600.0f), 0.05f);
    EXPECT_FLOAT_EQ(SplitRatio(352.0f, 1920.0f), 352.0f / 1920.0f);
    EXPECT_FLOAT_EQ(SplitRatio(352.0f, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ(SplitRatio(900.0f, 1000.0f), 0.5f);
}

}  // namespace
