/*
 * Draws icon buttons in headless imgui frames and compares the record each draw fills in (shapes,
 * colours, sizes, hover state) with expected values, so no pixels are read. The fixture's Draw
 * runs one frame per call and returns that record, and GlyphOnly drops the leading fills so a test
 * can look at the glyph alone. Theme id, UI scale and the sound flag live outside the fixture and
 * affect the result, so they are reset around each test. Tests that need hover draw the same
 * button twice, and those that need a mouse press call Step themselves, frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "playback/timeline/track_view_flags.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

// Theme ids for SetActiveThemeId. In the expectations below, dark and neon share one rule, a
// product of two theme slots, while light uses its slots directly and adds an overlay when active.
constexpr int32_t kDark = 1;
constexpr int32_t kLight = 2;
constexpr int32_t kNeon = 4;

// "RRGGBBAA" as written in the colour table, to the library's packed form.
uint32_t Rgba(uint32_t v) { return IM_COL32(v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// A fake texture id: nothing is uploaded, the draw list only keeps the id.
const IconTextures kWidePicture{{7u, 96, 48}, {}};

// gtest builds a new fixture for each test, so a test may change the shared settings freely as
// long as they are among those reset here.
class IconButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetActiveThemeId(kDark);
        SetUiScale(1.0f);
        TimelineTracks().sound_on = true;
    }
    // Runs even when an ASSERT ends the test body early, so a scale of 2.0 or a light theme does
    // not leak into whatever test runs next in the same process.
    void TearDown() override {
        SetActiveThemeId(kDark);
        SetUiScale(1.0f);
        TimelineTracks().sound_on = true;
    }

    // One frame with the mouse far away; the button drawn at `at`.
    IconButtonDrawn Draw(const char* id, int kind, ImVec2 size, bool active, bool has_menu, uint32_t background,
                         const IconTextures& picture = {}, ImVec2 at = ImVec2(10.0f, 10.0f),
                         ImVec2 mouse = ImVec2(1500.0f, 390.0f)) {
        // Filled through the pointer inside the lambda, which captures by reference. This relies
        // on Step running the lambda before it returns.
        IconButtonDrawn drawn;
        frames_.Step(mouse, false, [&] {
            // An absolute position, so tests can work out corners and centres by hand: 40 x 40 at
            // the default (10, 10) ends at (50, 50) with its centre at (30, 30).
            ImGui::SetCursorScreenPos(at);
            DrawIconButton(id, kind, size, active, has_menu, background, picture, &drawn);
        });
        return drawn;
    }

    // The shapes after the state fills (background, and overlay when there is one).
    static std::vector<GlyphShape> GlyphOnly(const IconButtonDrawn& drawn, size_t fills) {
        // The fill count must not exceed the number of recorded shapes, or the range starts past
        // the end. It is 1 for a plain surface and 2 for an active button in the light theme. A
        // picture button records no fill, so it must not come through here with 1.
        return {drawn.shapes.begin() + static_cast<long>(fills), drawn.shapes.end()};
    }

    // Kept for the whole test, so repeated Draw calls with one id are successive frames of the
    // same button. The hover tests depend on that.
    testsupport::HeadlessFrames frames_;
};

TEST_F(IconButtonTest, ToggleColoursFollowTheStateInEveryTheme) {
    // Colours are written as RRGGBBAA, and an overlay of 0 means that no wash is expected.
    struct Case {
        int32_t theme;
        bool active, hovered, disabled;
        uint32_t background, overlay, glyph;
    };
    // The light glyphs carry alpha 0x80, about half opacity, in every state, while the dark and
    // neon ones are opaque. The light wash has alpha 0x29, 41 of 255, so the surface shows through
    // it.
    const Case cases[] = {
        {kDark, false, false, false, 0x27282AFF, 0, 0x676C71FF},
        {kDark, false, true, false, 0x373738FF, 0, 0x919394FF},
        {kDark, true, false, false, 0x21293BFF, 0, 0x586C9DFF},
        {kDark, false, false, true, 0x27282AFF, 0, 0x373C42FF},
        {kLight, false, false, false, 0xC6C9CDFF, 0, 0x23272C80},
        {kLight, false, true, false, 0xA3A8AEFF, 0, 0x11131680},
        {kLight, true, false, false, 0xC6C9CDFF, 0x1F43A829, 0x1F43A880},
        {kLight, false, false, true, 0xC6C9CDFF, 0, 0x5E646B80},
        {kNeon, false, false, false, 0x282B2EFF, 0, 0x6B717BFF},
        {kNeon, false, true, false, 0x363839FF, 0, 0x909498FF},
        {kNeon, true, false, false, 0x0A3435FF, 0, 0x1C8B8EFF},
        {kNeon, false, false, true, 0x282B2EFF, 0, 0x373C42FF},
        // Disabled wins over hovered and active: no hover surface, no wash.
        {kLight, true, true, true, 0xC6C9CDFF, 0, 0x5E646B80},
    };
    for (const Case& c : cases) {
        // Must come before ToggleColors, which takes no theme argument and answers for the active
        // one.
        SetActiveThemeId(c.theme);
        const ToggleColorSet set = ToggleColors(c.active, c.hovered, c.disabled);
        // The table's byte order is not imgui's: with the default packing 0x27282AFF becomes
        // 0xFF2A2827, so the raw table value would not match.
        const ToggleColorSet want{Rgba(c.background), c.overlay == 0 ? 0u : Rgba(c.overlay), Rgba(c.glyph)};
        EXPECT_EQ(set, want) << "theme " << c.theme << " active " << c.active << " hovered " << c.hovered
                             << " disabled " << c.disabled;
    }
}

// Ties the same colours to theme slots instead of literal values, which shows which slot a state
// reads when a theme is edited.
TEST_F(IconButtonTest, ToggleColoursPickTheSlotsOfTheState) {
    // Dark and neon: the surface and glyph factors times the state colour.
    for (int32_t theme : {kDark, kNeon}) {
        SetActiveThemeId(theme);
        struct Case {
            bool active, hovered, disabled;
            int base, glyph;
        };
        // The rows also fix the precedence. Active with hovered takes the active slot 11 for both
        // parts; with disabled added, the surface returns to the idle slot 17 and the glyph moves
        // to 67.
        for (const Case& c : {Case{false, false, false, 17, 17}, Case{false, true, false, 7, 7},
                              Case{true, true, false, 11, 11}, Case{true, true, true, 17, 67}}) {
            const ToggleColorSet set = ToggleColors(c.active, c.hovered, c.disabled);
            EXPECT_EQ(set.background, MultiplyPackedColors(ThemeColorU32(100), ThemeColorU32(c.base))) << theme;
            EXPECT_EQ(set.glyph, MultiplyPackedColors(ThemeColorU32(101), ThemeColorU32(c.glyph))) << theme;
            EXPECT_EQ(set.overlay, 0u);
        }
    }
    // Light: the hover or idle surface, the wash while active and enabled,
    // and the state colour keeping its red, green and blue.
    SetActiveThemeId(kLight);
    // Keeps red, green and blue. The light glyph has its own alpha, so comparing whole values with
    // the slot would test the wrong thing.
    const uint32_t rgb = ~IM_COL32_A_MASK;
    EXPECT_EQ(ToggleColors(false, true, false).background, ThemeColorU32(91));
    // Hovered but disabled: the surface stays at the idle slot 90 instead of the hover slot 91.
    EXPECT_EQ(ToggleColors(false, true, true).background, ThemeColorU32(90));
    EXPECT_EQ(ToggleColors(true, false, false).overlay, ThemeColorU32(15));
    EXPECT_EQ(ToggleColors(true, false, true).overlay, 0u);
    EXPECT_EQ(ToggleColors(true, false, false).glyph & rgb, ThemeColorU32(11) & rgb);
    EXPECT_EQ(ToggleColors(false, false, true).glyph & rgb, ThemeColorU32(67) & rgb);
}

TEST_F(IconButtonTest, SizeFollowsTheRequestTheScaleAndThePicture) {
    struct Case {
        float scale;
        ImVec2 size;
        IconTextures picture;
        ImVec2 want;
    };
    // With no size given the side is 34 times the scale, so 1.5 gives 51. A scale of 0 counts as
    // 1, and a negative side counts as not given. With only a height, the picture's shape sets the
    // width: 30 * 96 / 48 = 60.
    const Case cases[] = {
        {1.5f, {0, 0}, {}, {51, 51}},
        {0.0f, {0, 0}, {}, {34, 34}},
        {1.0f, {0, 30}, kWidePicture, {60, 30}},
        {1.0f, {0, 30}, {{7u, 0, 48}, {}}, {30, 30}},  // a picture without a width keeps the square
        {1.0f, {40, 30}, kWidePicture, {40, 30}},      // both sides given: used as they are
        {1.0f, {-5, 0}, {}, {34, 34}},
    };
    for (const Case& c : cases) {
        SetUiScale(c.scale);
        const IconButtonDrawn drawn = Draw("##Size", kIconGlyphPlay, c.size, false, false, 0, c.picture);
        EXPECT_FLOAT_EQ(drawn.size.x, c.want.x) << c.scale << " " << c.size.x << "x" << c.size.y;
        EXPECT_FLOAT_EQ(drawn.size.y, c.want.y) << c.scale << " " << c.size.x << "x" << c.size.y;
        EXPECT_FLOAT_EQ(drawn.max.x - drawn.min.x, c.want.x);
    }
}

TEST_F(IconButtonTest, GlyphUnitFollowsTheRequestedSizeNotTheTruncatedRectangle) {
    const IconButtonDrawn drawn =
        Draw("##Unit", kIconGlyphPlay, ImVec2(40, 30), false, false, 0, {}, ImVec2(10.5f, 20.75f));
    // 0.42 times 30, the shorter side of the request. A 50 x 50 button gives 21 by the same ratio.
    EXPECT_FLOAT_EQ(drawn.unit, 12.6f);
    EXPECT_EQ(drawn.min.x, 10.0f);
    EXPECT_EQ(drawn.min.y, 20.0f);
    EXPECT_EQ(drawn.max.x, 50.0f);  // 50.5 truncated
    // Play: tri (0.6, 0) (-0.5, -0.7) (-0.5, 0.7) around the truncated centre.
    const std::vector<GlyphShape> glyph = GlyphOnly(drawn, 1);
    ASSERT_EQ(glyph.size(), 1u);
    EXPECT_EQ(glyph[0].type, GlyphShapeType::kTriangle);
    // The corners (10.5, 20.75) and (50.5, 50.75) truncate to (10, 20) and (50, 50), so the centre
    // is (30, 35). Left untruncated it would be (30.5, 35.75) and the glyph would sit off these
    // values.
    EXPECT_FLOAT_EQ(glyph[0].points[0].x, 30.0f + 0.6f * 12.6f);
    EXPECT_FLOAT_EQ(glyph[0].points[1].y, 35.0f - 0.7f * 12.6f);
    EXPECT_EQ(glyph[0].colour, ToggleColors(false, false, false).glyph);
}

TEST_F(IconButtonTest, EachKindDrawsItsShapes) {
    using T = GlyphShapeType;
    struct Case {
        int kind;
        std::vector<T> types;
    };
    // The order inside each list matters, since the vectors are compared element by element and
    // later shapes paint over earlier ones. An empty list means that the kind leaves just the
    // button surface. The volume row holds while the sound is on, as SetUp leaves it.
    const std::vector<Case> cases = {
        {kIconGlyphSelect, {T::kTriangle, T::kTriangle, T::kLine}},
        {kIconGlyphBrush, {T::kBezier}},
        {kIconGlyphText, {T::kLine, T::kLine}},
        {kIconGlyphArrow, {T::kLine, T::kTriangle}},
        {kIconGlyphRectangles, {T::kRectOutline, T::kRectOutline}},
        {kIconGlyphGoToStart, {T::kLine, T::kTriangle, T::kTriangle}},
        {kIconGlyphPlayBackwards, {T::kTriangle}},
        {kIconGlyphStepBack, {T::kTriangle, T::kLine}},
        {kIconGlyphStepForward, {T::kLine, T::kTriangle}},
        {kIconGlyphGoToEnd, {T::kTriangle, T::kTriangle, T::kLine}},
        {kIconGlyphNote, {T::kRectOutline, T::kTriangle}},
        {kIconGlyphNoteToo, {T::kRectOutline, T::kTriangle}},
        {kIconGlyphMirrorVertical, {T::kLine, T::kLine, T::kTriangle, T::kLine, T::kTriangle}},
        {kIconGlyphMirrorHorizontal, {T::kLine, T::kLine, T::kTriangle, T::kLine, T::kTriangle}},
        {kIconGlyphFullScreen, std::vector<T>(8, T::kLine)},
        {kIconGlyphVolume, {T::kRectFilled, T::kTriangle, T::kTriangle, T::kArc}},
        {kIconGlyphCompare, {T::kText}},
        {kIconGlyphZoom, {T::kRing, T::kLine}},
        {kIconGlyphFocus, {T::kRing, T::kDot, T::kLine, T::kLine, T::kLine, T::kLine}},
        {kIconGlyphRing, {T::kRing}},
        {kIconGlyphLaser,
         {T::kLine, T::kLine, T::kLine, T::kLine, T::kLine, T::kLine, T::kLine, T::kLine, T::kLine, T::kDot}},
        {kIconGlyphEraserBlock, {T::kRectFilled, T::kRectFilled, T::kRectOutline}},
        {kIconGlyphPipette, {T::kLine, T::kDot, T::kLine}},
        {23, {}},
        {24, {}},
        {25, {}},
        {kIconGlyphClear, {T::kLine, T::kLine}},
        {kIconGlyphWatermark, {T::kText}},
        {28, {}},
        {-2, {}},
    };
    for (const Case& c : cases) {
        const IconButtonDrawn drawn = Draw("##Kind", c.kind, ImVec2(40, 40), false, false, 0);
        std::vector<T> types;
        for (const GlyphShape& shape : GlyphOnly(drawn, 1)) types.push_back(shape.type);
        EXPECT_EQ(types, c.types) << "kind " << c.kind;
    }
}

TEST_F(IconButtonTest, GlyphGeometryScalesWithTheUnit) {
    // A 50 x 50 button at (0, 0): centre (25, 25), unit 21.
    const IconButtonDrawn full = Draw("##Full", kIconGlyphFullScreen, ImVec2(50, 50), false, false, 0, {}, {0, 0});
    const std::vector<GlyphShape> lines = GlyphOnly(full, 1);
    ASSERT_EQ(lines.size(), 8u);
    // The top-left corner's two strokes: along the top edge, then down the left edge.
    EXPECT_FLOAT_EQ(lines[0].points[0].x, 25.0f - 0.7f * 21.0f);
    // The stroke runs from 25 - 14.7 = 10.3 to 25 - 5.25 = 19.75, so it covers part of the edge
    // and leaves the middle open.
    EXPECT_FLOAT_EQ(lines[0].points[1].x, 25.0f - 0.25f * 21.0f);
    EXPECT_FLOAT_EQ(lines[0].points[1].y, 25.0f - 0.7f * 21.0f);
    EXPECT_FLOAT_EQ(lines[1].points[1].y, 25.0f - 0.25f * 21.0f);
    EXPECT_FLOAT_EQ(lines[1].points[1].x, 25.0f - 0.7f * 21.0f);
    // Thickness is in pixels and is not multiplied by the unit, unlike the positions and the dot's
    // radius below.
    for (const GlyphShape& line : lines) EXPECT_FLOAT_EQ(line.thickness, 2.0f);

    const IconButtonDrawn laser = Draw("##Laser", kIconGlyphLaser, ImVec2(50, 50), false, false, 0, {}, {0, 0});
    const std::vector<GlyphShape> shapes = GlyphOnly(laser, 1);
    // Spoke 2 points straight down (a = pi/2) from the dot at (0, 0.15).
    EXPECT_NEAR(shapes[3].points[0].x, 25.0f, 1e-4f);
    // Screen y grows downwards, so the spoke runs from 25 + 7.77 = 32.77 to 25 + 16.8 = 41.8. The
    // tolerance is there because the cosine of a float pi/2 is not exactly zero.
    EXPECT_NEAR(shapes[3].points[0].y, 25.0f + (0.15f + 0.22f) * 21.0f, 1e-4f);
    EXPECT_NEAR(shapes[3].points[1].y, 25.0f + (0.15f + 0.65f) * 21.0f, 1e-4f);
    EXPECT_FLOAT_EQ(shapes[3].thickness, 1.5f);
    EXPECT_FLOAT_EQ(shapes.back().radius, 0.16f * 21.0f);
}

// The flag is not an argument of the button; it is read from the shared timeline state while
// drawing, so it has to be set before Draw. The strike is looked up as the last shape because it
// must lie on top of the speaker.
TEST_F(IconButtonTest, VolumeGlyphShowsTheStrikeWhileTheSoundIsOff) {
    TimelineTracks().sound_on = false;
    const IconButtonDrawn drawn = Draw("##Vol", kIconGlyphVolume, ImVec2(40, 40), false, false, 0);
    const GlyphShape& last = drawn.shapes.back();
    EXPECT_EQ(last.type, GlyphShapeType::kLine);
    EXPECT_EQ(last.colour, ThemeColorU32(89));
    EXPECT_FLOAT_EQ(last.thickness, 2.0f);
}

// The slot depends on hover alone: 107 at rest and 108 under the mouse, with active making no
// difference.
TEST_F(IconButtonTest, ClearGlyphStaysRedWhateverTheState) {
    struct Case {
        bool active;
        bool hovered;
        int slot;
    };
    const ImVec2 centre(30.0f, 30.0f);  // the button at (10, 10), 40 x 40
    for (const Case& c :
         {Case{false, false, 107}, Case{true, false, 107}, Case{false, true, 108}, Case{true, true, 108}}) {
        IconButtonDrawn drawn;
        // Two frames, because imgui picks the hovered window at the start of a frame from windows
        // it already knows. The very first frame has none to find, so a single draw could report
        // no hover.
        for (int i = 0; i < 2; ++i)
            drawn = Draw("##cs_clear", kIconGlyphClear, ImVec2(40, 40), c.active, false, 0, {}, {10, 10},
                         c.hovered ? centre : ImVec2(1500, 390));
        // Stops here if the hover did not take effect, since the slot check below would then judge
        // the wrong state.
        ASSERT_EQ(drawn.hovered, c.hovered);
        for (const GlyphShape& line : GlyphOnly(drawn, 1)) {
            EXPECT_EQ(line.colour, ThemeColorU32(c.slot)) << c.active << c.hovered;
            EXPECT_FLOAT_EQ(line.thickness, 2.5f);
        }
    }
}

// A background of 0 asks for the themed surface; any other colour here is used as the fill itself.
// The glyph then comes from slots 94 idle, 95 hovered and 96 active instead of from ToggleColors.
TEST_F(IconButtonTest, GivenBackgroundUsesTheFixedGlyphSlots) {
    const uint32_t fill = IM_COL32(10, 20, 30, 255);
    IconButtonDrawn idle = Draw("##Given", kIconGlyphPlay, ImVec2(40, 40), false, false, fill);
    EXPECT_EQ(idle.shapes[0].colour, fill);
    EXPECT_FLOAT_EQ(idle.shapes[0].rounding, 4.0f);
    EXPECT_EQ(idle.glyph_colour, ThemeColorU32(94));
    EXPECT_EQ(Draw("##Given", kIconGlyphPlay, ImVec2(40, 40), true, false, fill).glyph_colour, ThemeColorU32(96));
    IconButtonDrawn hovered;
    for (int i = 0; i < 2; ++i) {
        hovered = Draw("##Given", kIconGlyphPlay, ImVec2(40, 40), false, false, fill, {}, {10, 10}, {30, 30});
    }
    EXPECT_EQ(hovered.glyph_colour, ThemeColorU32(95));
}

TEST_F(IconButtonTest, ActiveLightButtonLaysTheAccentWashOverItsSurface) {
    SetActiveThemeId(kLight);
    const IconButtonDrawn drawn = Draw("##Wash", kIconGlyphPlay, ImVec2(40, 40), true, false, 0);
    // Guards the indexing below. The order is surface, wash, glyph: a wash recorded after the
    // glyph would tint it too.
    ASSERT_GE(drawn.shapes.size(), 3u);
    EXPECT_EQ(drawn.shapes[0].colour, ThemeColorU32(90));
    EXPECT_EQ(drawn.shapes[1].colour, ThemeColorU32(15));
    EXPECT_EQ(drawn.shapes[2].colour, ToggleColors(true, false, false).glyph);
}

TEST_F(IconButtonTest, WatermarkLetterIsDrawnOnceThemedAndTwiceOnAGivenBackground) {
    SetUiScale(2.0f);
    const IconButtonDrawn themed = Draw("##WatermarkTimeline", kIconGlyphWatermark, ImVec2(40, 40), false, false, 0);
    const std::vector<GlyphShape> once = GlyphOnly(themed, 1);
    ASSERT_EQ(once.size(), 1u);
    // 40 * 0.915 = 36.6, rounded to 37. The given-background variant uses 40 * 1.08 = 43.2 and
    // keeps the fraction. The scale of 2 changes neither, because the button size was passed
    // explicitly.
    EXPECT_FLOAT_EQ(once[0].font_size, std::round(40.0f * 0.915f));
    EXPECT_EQ(once[0].colour, themed.glyph_colour);

    const IconButtonDrawn given =
        Draw("##WatermarkTimeline", kIconGlyphWatermark, ImVec2(40, 40), false, false, IM_COL32(1, 2, 3, 255));
    const std::vector<GlyphShape> twice = GlyphOnly(given, 1);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_FLOAT_EQ(twice[0].font_size, 40.0f * 1.08f);
    // The second letter is shifted sideways by U and not down, so the pair reads as one heavier
    // letter.
    EXPECT_FLOAT_EQ(twice[1].points[0].x - twice[0].points[0].x, 2.0f);  // U = round(scale)
    EXPECT_FLOAT_EQ(twice[1].points[0].y, twice[0].points[0].y);
    EXPECT_EQ(twice[0].colour, ThemeColorU32(98));
    // Centred: the pair spans the text width plus U around the centre.
    const float width = ImGui::GetFont()->CalcTextSizeA(twice[0].font_size, 1e9f, 0.0f, "W").x;
    // The pair is U wider than one letter, so the first starts half of (width + 2) left of the
    // centre. Centring a single letter would push the pair 1 pixel to the right.
    EXPECT_NEAR(twice[0].points[0].x, given.centre.x - (width + 2.0f) / 2.0f, 1e-3f);
}

TEST_F(IconButtonTest, MenuTriangleSitsInTheCornerBeforeTheGlyph) {
    SetUiScale(2.0f);
    // Kind 23 has no glyph: the background and the triangle only.
    const IconButtonDrawn drawn = Draw("##Menu", 23, ImVec2(40, 40), false, true, 0, {}, {10, 10});
    ASSERT_EQ(drawn.shapes.size(), 2u);
    const GlyphShape& triangle = drawn.shapes[1];
    EXPECT_EQ(triangle.type, GlyphShapeType::kTriangle);
    EXPECT_EQ(triangle.colour, ThemeColorU32(104));
    // The button's lower right corner is (50, 50), and the offsets are taken back from it at scale
    // 2: the first point is (34, 38) and the third is (39, 44).
    EXPECT_FLOAT_EQ(triangle.points[0].x, 50.0f - 16.0f);
    EXPECT_FLOAT_EQ(triangle.points[0].y, 50.0f - 12.0f);
    EXPECT_FLOAT_EQ(triangle.points[2].x, 50.0f - 11.0f);
    EXPECT_FLOAT_EQ(triangle.points[2].y, 50.0f - 6.0f);

    // With a glyph present, the triangle still comes directly after the surface and the glyph
    // stays last. Active moves the triangle from slot 104 to 106.
    const IconButtonDrawn with_glyph = Draw("##Menu", kIconGlyphPlay, ImVec2(40, 40), true, true, 0);
    EXPECT_EQ(with_glyph.shapes[1].colour, ThemeColorU32(106));
    EXPECT_EQ(with_glyph.shapes.back().colour, with_glyph.glyph_colour);
}

TEST_F(IconButtonTest, MutedPicturesAreTintedAndStruckOnlyForTheirButtons) {
    struct Case {
        const char* id;
        bool sound_on;
        bool struck;
    };
    // All rows use the volume kind, so the id is what decides: "##Other" keeps the normal tint and
    // gets no strike even with the sound off.
    const Case cases[] = {
        {"##Volume", false, true},
        {"##Volume", true, false},
        {"##Other", false, false},
    };
    for (const Case& c : cases) {
        TimelineTracks().sound_on = c.sound_on;
        const IconButtonDrawn drawn =
            Draw(c.id, kIconGlyphVolume, ImVec2(0, 30), false, false, 0, kWidePicture, {0, 0});
        EXPECT_TRUE(drawn.drew_picture);
        EXPECT_EQ(drawn.tint, ThemeColorU32(c.struck ? 88 : 17)) << c.id;
        if (c.struck) {
            // The strike is the sole recorded shape, as a picture button adds no surface fill to
            // the list.
            ASSERT_EQ(drawn.shapes.size(), 1u) << c.id;
            const GlyphShape& strike = drawn.shapes[0];
            EXPECT_EQ(strike.colour, ThemeColorU32(89));
            EXPECT_FLOAT_EQ(strike.thickness, 2.0f);
            // The picture is 60 x 30 at the origin. The strike is inset by a fifth of each side,
            // which puts its start at x = 12 and its end at y = 24.
            EXPECT_FLOAT_EQ(strike.points[0].x, 0.2f * 60.0f);
            EXPECT_FLOAT_EQ(strike.points[1].y, 30.0f - 0.2f * 30.0f);
        } else {
            EXPECT_TRUE(drawn.shapes.empty()) << c.id;  // a picture draws no glyph
        }
    }
}

TEST_F(IconButtonTest, DisabledScopeDrawsTheDisabledColoursAndNeverClicks) {
    bool clicked = false;
    IconButtonDrawn drawn;
    // Hover, press, release over the button: a full click if it were enabled. Results are
    // collected over all three frames because a click could be reported on any of them.
    for (bool down : {false, true, false}) {
        frames_.Step(ImVec2(30, 30), down, [&] {
            ImGui::SetCursorScreenPos(ImVec2(10, 10));
            ImGui::BeginDisabled();
            clicked |= DrawIconButton("##Off", kIconGlyphPlay, ImVec2(40, 40), false, false, 0, {}, &drawn);
            ImGui::EndDisabled();
        });
    }
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(drawn.disabled);
    // The mouse is over the button in this last frame, so this also shows that disabled outranks
    // hover in a real draw.
    EXPECT_EQ(drawn.glyph_colour, ToggleColors(false, false, true).glyph);
}

TEST_F(IconButtonTest, ClickReportsOnceAndTheStyleIsLeftAsFound) {
    int clicks = 0;
    bool balanced = true;
    // Hover, press, release, then one idle frame. The last frame would catch a click that is
    // reported again after the release.
    for (bool down : {false, true, false, false}) {
        frames_.Step(ImVec2(30, 30), down, [&] {
            ImGuiContext& g = *GImGui;
            // Stack depths are taken before the call and compared after it, inside the same frame.
            // A push without its pop would restyle whatever is drawn after the button.
            const int colours = g.ColorStack.Size;
            const int vars = g.StyleVarStack.Size;
            const int flags = g.ItemFlagsStack.Size;
            const ImVec4 button = ImGui::GetStyle().Colors[ImGuiCol_Button];
            ImGui::SetCursorScreenPos(ImVec2(10, 10));
            if (DrawIconButton("##Click", kIconGlyphPlay, ImVec2(40, 40), false, true, 0, {})) ++clicks;
            // Accumulates over the frames, so one unbalanced state such as the pressed one fails
            // the test even if the later frames balance. The button colour is compared as well,
            // since a direct write to the style would not show in the stack sizes.
            balanced = balanced && colours == g.ColorStack.Size && vars == g.StyleVarStack.Size &&
                       flags == g.ItemFlagsStack.Size && button.x == ImGui::GetStyle().Colors[ImGuiCol_Button].x;
        });
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(balanced);
}

}  // namespace
