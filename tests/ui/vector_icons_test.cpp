/*
 * Checks the transport icons from their shape table up to the finished button. IconShape gives
 * primitives in units around a centre, DrawVectorIconPrimitives stretches them to a rectangle,
 * DrawVectorIcon adds backgrounds, state colours and the menu mark, and VectorIconButton makes a
 * sized ImGui item of it. The drawing calls also write what they draw into a GlyphShapes log, and
 * the tests read that log in drawing order instead of looking at pixels. Theme, scale and the
 * transport button log are shared by the whole process, so the fixture sets them before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/transport_button_log.h"
#include "ui/vector_icons.h"

namespace {

class VectorIconsTest : public ::testing::Test {
protected:
    // Expected colours are looked up in the active theme and the log test needs empty slots, so
    // each test starts from theme 1, scale 1 and a cleared log.
    void SetUp() override {
        SetActiveThemeId(1);
        SetUiScale(1.0f);
        detail::ClearTransportButtonLogForTest();
    }
    void TearDown() override {
        SetUiScale(1.0f);
        detail::ClearTransportButtonLogForTest();
    }

    // Hover is an argument here and is not taken from the pointer, which rests at a fixed place.
    // The log is filled while the frame's callback runs and is complete when Step returns.
    GlyphShapes DrawIcon(int kind, ImVec2 min, ImVec2 max, bool active, bool hovered, bool disabled, bool has_menu,
                         float scale = 1.0f) {
        GlyphShapes log;
        frames_.Step(ImVec2(1500, 390), false, [&] {
            DrawVectorIcon(ImGui::GetWindowDrawList(), kind, min, max, active, hovered, disabled, has_menu, scale,
                           &log);
        });
        return log;
    }

    testsupport::HeadlessFrames frames_;
};

TEST_F(VectorIconsTest, ShapeTableHoldsEveryTransportKindAndNothingElse) {
    for (int kind : {4, 5, 6, 7, 8, 9, 14, 16, 100, 101, 102}) {
        EXPECT_FALSE(IconShape(kind, true).primitives.empty()) << kind;
        EXPECT_FALSE(IconShape(kind, true).text.has_value()) << kind;
    }
    // These kinds include the direct neighbours of the valid runs, such as 3 and 10 around 4 to 9,
    // and 99 and 103 around 100 to 102. An unknown kind gives an empty shape, not an error.
    for (int kind : {-1, 0, 3, 10, 13, 17, 99, 103}) {
        EXPECT_TRUE(IconShape(kind, true).primitives.empty()) << kind;
        EXPECT_FALSE(IconShape(kind, true).text.has_value()) << kind;
    }
    // Compare is the kind made of text alone, so code that looks only at primitives would draw
    // nothing for it.
    const IconShapeData compare = IconShape(kVectorIconCompare, true);
    EXPECT_TRUE(compare.primitives.empty());
    EXPECT_EQ(compare.text.value_or(""), "A|B");
}

TEST_F(VectorIconsTest, VolumeShapeEndsInTheSoundArcOrTheStrike) {
    const IconShapeData on = IconShape(kVectorIconVolume, true);
    // Three primitives form the speaker and the fourth depends on the state: the arc when on, the
    // strike when off. Later tests rely on that order when they read the last shape.
    ASSERT_EQ(on.primitives.size(), 4u);
    const IconPrimitive& arc = on.primitives.back();
    EXPECT_EQ(arc.type, kIconPrimitivePolyline);
    ASSERT_EQ(arc.points.size(), 9u);
    // First point at a = -0.7, middle at a = 0, last at a = 0.7.
    EXPECT_NEAR(arc.points[0].x, (0.55f * std::cos(-0.7f) + 0.1f) * 0.6f, 1e-6f);
    EXPECT_NEAR(arc.points[0].y, 0.55f * std::sin(-0.7f) * 0.6f, 1e-6f);
    // At a = 0 the cosine is 1, so x is (0.55 + 0.1) x 0.6 = 0.39, the point of the arc farthest
    // to the right.
    EXPECT_NEAR(arc.points[4].x, 0.65f * 0.6f, 1e-6f);
    EXPECT_NEAR(arc.points[4].y, 0.0f, 1e-6f);
    EXPECT_NEAR(arc.points[8].y, 0.55f * std::sin(0.7f) * 0.6f, 1e-6f);

    const IconShapeData off = IconShape(kVectorIconVolume, false);
    ASSERT_EQ(off.primitives.size(), 4u);
    EXPECT_EQ(off.primitives.back().points.size(), 2u);
    EXPECT_FLOAT_EQ(off.primitives.back().points[0].x, -0.36f);
    EXPECT_FLOAT_EQ(off.primitives.back().points[1].y, 0.36f);
    // The speaker itself is the same either way.
    EXPECT_EQ(off.primitives[0].points[0].x, on.primitives[0].points[0].x);
}

TEST_F(VectorIconsTest, ShapesStretchToTheRectangle) {
    // A 2:1 rectangle: x spans the width, y the height.
    GlyphShapes log;
    // With a null draw list nothing is painted and the shapes go to the log alone, so this needs
    // no frame.
    DrawVectorIconPrimitives(nullptr, kVectorIconPause, ImVec2(0, 0), ImVec2(200, 100), 0xFFFFFFFF, 1.0f, true, 0,
                             &log);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].type, GlyphShapeType::kRectFilled);
    // A table value is multiplied by half the side and added to the centre: x = 100 - 38 = 62 and
    // y = 50 - 23 = 27. The right bar ends at 138 and 73.
    EXPECT_FLOAT_EQ(log[0].points[0].x, 100.0f - 0.38f * 100.0f);
    EXPECT_FLOAT_EQ(log[0].points[0].y, 50.0f - 0.46f * 50.0f);
    EXPECT_FLOAT_EQ(log[1].points[1].x, 100.0f + 0.38f * 100.0f);
    EXPECT_FLOAT_EQ(log[1].points[1].y, 50.0f + 0.46f * 50.0f);

    // Polylines become separate lines between consecutive points, at the thickness.
    log.clear();
    DrawVectorIconPrimitives(nullptr, kVectorIconLoop, ImVec2(10, 10), ImVec2(30, 30), 0xFF00FF00, 2.5f, true, 0, &log);
    ASSERT_EQ(log.size(), 6u);  // 2 lines, tri, 2 lines, tri
    EXPECT_EQ(log[0].type, GlyphShapeType::kLine);
    EXPECT_FLOAT_EQ(log[0].thickness, 2.5f);
    // The centre is (20, 20) and half the side is 10, so the second line starts at y = 17.8 and
    // ends at x = 23.3.
    EXPECT_FLOAT_EQ(log[1].points[0].y, 20.0f - 0.22f * 10.0f);
    EXPECT_FLOAT_EQ(log[1].points[1].x, 20.0f + 0.33f * 10.0f);
    EXPECT_EQ(log[2].type, GlyphShapeType::kTriangle);
}

TEST_F(VectorIconsTest, StrikeOfTheSilentVolumeTakesTheAccentWhenGiven) {
    const uint32_t ink = 0xFF111111;
    const uint32_t accent = 0xFF0000FF;
    struct Case {
        bool on;
        uint32_t accent;
        uint32_t last;
    };
    // The accent applies only to the strike and only when it is not 0. A zero accent leaves the
    // strike in the ink colour, and with the sound on there is no strike to colour.
    for (const Case& c : {Case{false, accent, accent}, Case{false, 0, ink}, Case{true, accent, ink}}) {
        GlyphShapes log;
        DrawVectorIconPrimitives(nullptr, kVectorIconVolume, ImVec2(0, 0), ImVec2(40, 40), ink, 1.0f, c.on, c.accent,
                                 &log);
        EXPECT_EQ(log.back().colour, c.last) << c.on << " " << c.accent;
        EXPECT_EQ(log.front().colour, ink);
    }
}

TEST_F(VectorIconsTest, CompareTextIsCentredOnlyWithAnInterfaceContext) {
    GlyphShapes log;
    // Text has to be measured with a font, so this icon is drawn inside a frame, unlike the shapes
    // above.
    frames_.Step(ImVec2(1500, 390), false, [&] {
        DrawVectorIconPrimitives(ImGui::GetWindowDrawList(), kVectorIconCompare, ImVec2(0, 0), ImVec2(40, 20),
                                 0xFFFFFFFF, 1.0f, true, 0, &log);
    });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "A|B");
    // The 10 and 20 are half the height and half the width of the 40 x 20 rectangle.
    EXPECT_FLOAT_EQ(log[0].font_size, 12.0f);  // min(10, 20) x 1.2
    // The text starts on a whole pixel.
    EXPECT_EQ(log[0].points[0].x, std::round(log[0].points[0].x));
}

TEST_F(VectorIconsTest, RoundPlayButtonFitsItsSquareAndShowsPauseWhileActive) {
    const GlyphShapes idle = DrawIcon(kVectorIconPlayPause, ImVec2(0, 0), ImVec2(40, 30), false, false, false, false);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0].type, GlyphShapeType::kDot);
    // The radius is half the shorter side, 30 / 2, and the centre is that of the rectangle, so a
    // wide button keeps a round disc.
    EXPECT_FLOAT_EQ(idle[0].radius, 15.0f);
    EXPECT_EQ(idle[0].segments, 48);
    EXPECT_FLOAT_EQ(idle[0].points[0].x, 20.0f);
    EXPECT_EQ(idle[0].colour, ThemeColorU32(12));
    // The play triangle inside the 30 x 30 square around (20, 15).
    EXPECT_EQ(idle[1].type, GlyphShapeType::kTriangle);
    // The third point is the tip of the triangle, at 20 + 6.615 = 26.615.
    EXPECT_FLOAT_EQ(idle[1].points[2].x, 20.0f + 0.441f * 15.0f);
    EXPECT_FLOAT_EQ(idle[1].points[0].y, 15.0f - 0.42f * 15.0f);
    EXPECT_EQ(idle[1].colour, ThemeColorU32(13));

    const GlyphShapes playing = DrawIcon(kVectorIconPlayPause, ImVec2(0, 0), ImVec2(40, 30), true, false, false, false);
    // The disc is followed by the two pause bars, where the idle button has one triangle.
    ASSERT_EQ(playing.size(), 3u);
    EXPECT_EQ(playing[1].type, GlyphShapeType::kRectFilled);
    EXPECT_FLOAT_EQ(playing[1].points[0].x, 20.0f - 0.38f * 15.0f);
}

TEST_F(VectorIconsTest, RoundPlayButtonFadesWhenHoveredOrDisabled) {
    // Alpha sits in the top byte of the packed colour, so the shift alone isolates it.
    const auto alpha = [](uint32_t colour) { return static_cast<int>(colour >> IM_COL32_A_SHIFT); };
    struct Case {
        bool hovered;
        bool disabled;
        float fill;
        float glyph;
    };
    // Hover fades only the disc, to 0.88. Disabled fades disc and glyph, and it wins over hover:
    // the last two cases expect the same values.
    for (const Case& c : {Case{false, false, 1.0f, 1.0f}, Case{true, false, 0.88f, 1.0f}, Case{false, true, 0.4f, 0.6f},
                          Case{true, true, 0.4f, 0.6f}}) {
        const GlyphShapes log =
            DrawIcon(kVectorIconPlayPause, ImVec2(0, 0), ImVec2(30, 30), false, c.hovered, c.disabled, false);
        EXPECT_EQ(log[0].colour, ThemeStyleColorU32(12, c.fill)) << c.hovered << c.disabled;
        EXPECT_EQ(log[1].colour, ThemeStyleColorU32(13, c.glyph)) << c.hovered << c.disabled;
        if (c.disabled) {
            // The expected colours come from ThemeStyleColorU32 too, so this compares with the
            // plain theme colour to prove that the factor really lowers the alpha.
            EXPECT_LT(alpha(log[0].colour), alpha(ThemeColorU32(12)));
        }
    }
}

TEST_F(VectorIconsTest, OtherKindsSitOnTheStateColours) {
    const float scale = 2.0f;
    const GlyphShapes log =
        DrawIcon(kVectorIconStepBack, ImVec2(0, 0), ImVec2(40, 40), false, true, false, false, scale);
    // The arguments are active, hovered and disabled, matching the call above; background and
    // glyph both come from this one set.
    const ToggleColorSet colours = ToggleColors(false, true, false);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, GlyphShapeType::kRectFilled);
    EXPECT_EQ(log[0].colour, colours.background);
    EXPECT_FLOAT_EQ(log[0].rounding, 8.0f);
    EXPECT_EQ(log[1].colour, colours.glyph);
    EXPECT_FLOAT_EQ(log[2].thickness, 3.0f);  // max(1.5 x scale, 1)

    // Not in the table: only the state background.
    EXPECT_EQ(DrawIcon(3, ImVec2(0, 0), ImVec2(40, 40), false, false, false, false).size(), 1u);
}

TEST_F(VectorIconsTest, VolumeIconShowsTheStrikeUnlessActive) {
    const GlyphShapes idle = DrawIcon(kVectorIconVolume, ImVec2(0, 0), ImVec2(40, 40), false, false, false, false);
    // The strike is the last shape and takes theme colour 89 instead of the glyph colour.
    EXPECT_EQ(idle.back().colour, ThemeColorU32(89));
    EXPECT_EQ(idle.back().points.size(), 2u);

    const GlyphShapes active = DrawIcon(kVectorIconVolume, ImVec2(0, 0), ImVec2(40, 40), true, false, false, false);
    const uint32_t glyph = ToggleColors(true, false, false).glyph;
    ASSERT_EQ(active.size(), 1u + 3u + 8u);  // background, speaker, 8 arc lines
    // Index 0 is the background and 1 to 3 are the speaker, so the arc's lines start at 4; its 9
    // points give 8 lines.
    for (size_t i = 4; i < active.size(); ++i) EXPECT_EQ(active[i].colour, glyph);
}

TEST_F(VectorIconsTest, MenuTriangleComesLast) {
    const GlyphShapes log = DrawIcon(kVectorIconLoop, ImVec2(0, 0), ImVec2(40, 40), false, false, false, true);
    // The loop icon itself ends in a triangle, so the type alone proves little; the colour and the
    // position show that the menu mark was drawn after it.
    EXPECT_EQ(log.back().type, GlyphShapeType::kTriangle);
    EXPECT_EQ(log.back().colour, ThemeColorU32(104));
    EXPECT_FLOAT_EQ(log.back().points[0].x, 32.0f);
}

TEST_F(VectorIconsTest, ButtonSizeFallsBackToASquare) {
    struct Case {
        ImVec2 size;
        float scale;
        ImVec2 want;
    };
    // A missing width takes the height, so {0, 20} becomes 20 x 20. A missing height gives a
    // square of 34 times the scale even when a width is set, so {50, 0} becomes 34 x 34. A scale
    // of 0 counts as 1.
    for (const Case& c : {Case{{0, 0}, 0.0f, {34, 34}}, Case{{0, 20}, 1.0f, {20, 20}}, Case{{0, 0}, 2.0f, {68, 68}},
                          Case{{50, 24}, 1.0f, {50, 24}}, Case{{50, 0}, 1.0f, {34, 34}}}) {
        ImVec2 got;
        GlyphShapes log;
        frames_.Step(ImVec2(1500, 390), false, [&] {
            VectorIconButton("##Transport", kVectorIconStepForward, c.size, false, false, c.scale, &log);
            // ImGui reports the size of the last item submitted, so it has to be read inside the
            // frame, right after the button.
            got = ImVec2(ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y);
        });
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.size.x << "x" << c.size.y << " @" << c.scale;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.size.x << "x" << c.size.y << " @" << c.scale;
        EXPECT_FALSE(log.empty());
    }
}

TEST_F(VectorIconsTest, LogKeepsItsFirstThirtyTwoIds) {
    // Fills every slot with a different id, so the next new id finds none free.
    for (int i = 0; i < kTransportButtonLogSlots; ++i) {
        EXPECT_TRUE(RecordTransportButton("##b" + std::to_string(i), 4, i));
    }
    // A full log refuses a new id and does not push out an old one.
    EXPECT_FALSE(RecordTransportButton("##late", 5, 99));
    EXPECT_TRUE(RecordTransportButton("##b31", 9, 100));  // a known id still updates
    // Slots follow the order of first recording, so "##b31" is still at index 31 after its update.
    EXPECT_EQ(TransportButtonLog()[31].icon_kind, 9);
    EXPECT_EQ(TransportButtonLog()[31].frame, 100);
    for (const TransportButtonSlot& slot : TransportButtonLog()) EXPECT_NE(slot.id, "##late");
}

}  // namespace
