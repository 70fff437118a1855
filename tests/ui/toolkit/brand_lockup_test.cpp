/*
 * Checks the brand lockup from its numbers up to its drawing: first the rectangles of the mark,
 * then the placing of mark and words, then the colours, and last the vertices that reach an ImGui
 * draw list. Layout is measured through two function pointers, so fixed character widths and
 * capital heights replace a real font and the expected positions can be worked out by hand. The
 * drawing test needs a live frame, as it counts vertices in the window's draw list before and
 * after each call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/toolkit/brand_lockup.h"
#include "ui/toolkit/brand_mark_geometry.h"

namespace {

void ExpectRect(const BrandRect& rect, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(rect.left, left);
    EXPECT_FLOAT_EQ(rect.top, top);
    EXPECT_FLOAT_EQ(rect.right, right);
    EXPECT_FLOAT_EQ(rect.bottom, bottom);
}

// Half the size a character, the capital's middle at 0.4 of the size.
float HalfWidth(ImFont*, float size, const char* text) { return 0.5f * size * static_cast<float>(std::strlen(text)); }
float CapitalAtFourTenths(ImFont*, float size, char) { return 0.4f * size; }
// Zero is the answer for a face whose capital cannot be measured; the layout then falls back to
// half the text size.
float NoCapital(ImFont*, float, char) { return 0.0f; }

}  // namespace

// The bar shares the frame's centre line, which needs frame width and stroke of the same parity:
// at size 56 the frame runs from 11 to 66 and the 3 px bar from 37 to 40, both centred on 38.5.
TEST(BrandMarkGeometry, FrameAndBarForSizesOfBothParities) {
    struct Case {
        float left, top, size;
        float stroke;
        BrandRect frame, bar;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 26.0f, 2.0f, {0.0f, 3.0f, 26.0f, 23.0f}, {12.0f, 1.0f, 14.0f, 25.0f}},
        {10.0f, 20.0f, 56.0f, 3.0f, {11.0f, 27.0f, 66.0f, 69.0f}, {37.0f, 22.0f, 40.0f, 74.0f}},
        // Frame width 20 against stroke 1 is made odd (19), so the bar sits in the middle.
        {0.0f, 0.0f, 20.0f, 1.0f, {1.0f, 3.0f, 20.0f, 18.0f}, {10.0f, 1.0f, 11.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const BrandMarkShape shape = BrandMarkGeometry(c.left, c.top, c.size);
        EXPECT_FLOAT_EQ(shape.stroke, c.stroke);
        ExpectRect(shape.frame, c.frame.left, c.frame.top, c.frame.right, c.frame.bottom);
        ExpectRect(shape.bar, c.bar.left, c.bar.top, c.bar.right, c.bar.bottom);
        // The three pieces are the bar without the parts that cross the frame's stroke. At size 26
        // they cover y 1 to 3, 5 to 21 and 23 to 25, leaving the two 2 px strokes to the frame.
        ExpectRect(shape.bar_above, c.bar.left, c.bar.top, c.bar.right, c.frame.top);
        ExpectRect(shape.bar_inside, c.bar.left, c.frame.top + c.stroke, c.bar.right, c.frame.bottom - c.stroke);
        ExpectRect(shape.bar_below, c.bar.left, c.frame.bottom, c.bar.right, c.bar.bottom);
    }
    EXPECT_FLOAT_EQ(BrandMarkGeometry(0.0f, 0.0f, 26.0f).radius, 2.0f);
    EXPECT_FLOAT_EQ(BrandMarkGeometry(0.0f, 0.0f, 5.0f).radius, 0.5f);  // half the stroke beats 2u
}

// With height 40 the text size is 26, so a character is 13 wide and the words take 91 + 13 + 78 =
// 182. Mark and gap add 40 + 22, giving a box of 244 that starts at 200 - 122 = 78.
TEST(MeasureBrandLockup, LinesTheCapitalUpWithTheMarksMiddle) {
    const BrandTextMeasure measure{HalfWidth, CapitalAtFourTenths};
    const BrandLockupLayout full = MeasureBrandLockup(200.0f, 100.0f, 40.0f, {}, 0.0f, measure);
    EXPECT_FALSE(full.compact);
    EXPECT_FLOAT_EQ(full.mark_size, 40.0f);
    EXPECT_FLOAT_EQ(full.text_size, 26.0f);
    EXPECT_FLOAT_EQ(full.first_word_width, 91.0f);
    EXPECT_FLOAT_EQ(full.space_width, 13.0f);
    EXPECT_FLOAT_EQ(full.second_word_width, 78.0f);
    EXPECT_FLOAT_EQ(full.box_width, 244.0f);
    EXPECT_FLOAT_EQ(full.box_left, 78.0f);
    EXPECT_FLOAT_EQ(full.box_top, 80.0f);
    EXPECT_FLOAT_EQ(full.mark_left, 78.0f);
    // The capital's middle lies 0.4 x 26 = 10.4 below the text's top, so the top is 100 - 10.4 =
    // 89.6, rounded to a whole pixel.
    EXPECT_FLOAT_EQ(full.text_top, 90.0f);
    EXPECT_FLOAT_EQ(full.first_word_x, 140.0f);
    // First word's start, its width and the space: 140 + 91 + 13.
    EXPECT_FLOAT_EQ(full.second_word_x, 244.0f);
    // The same width limit is wide enough.
    EXPECT_FALSE(MeasureBrandLockup(200.0f, 100.0f, 40.0f, {}, 244.0f, measure).compact);
}

// A limit of 100 is less than the 244 the full lockup needs, so the box shrinks to the mark and is
// centred anew: 200 - 20 = 180. A limit of 0, as in the test above, means no limit.
TEST(MeasureBrandLockup, TooNarrowKeepsOnlyTheMarkCentred) {
    const BrandLockupLayout compact =
        MeasureBrandLockup(200.0f, 100.0f, 40.0f, {}, 100.0f, BrandTextMeasure{HalfWidth, CapitalAtFourTenths});
    EXPECT_TRUE(compact.compact);
    EXPECT_FLOAT_EQ(compact.box_width, 40.0f);
    EXPECT_FLOAT_EQ(compact.box_left, 180.0f);
    EXPECT_FLOAT_EQ(compact.text_top, 87.0f);  // the capital's middle taken as half the text size
}

TEST(MeasureBrandLockup, TinyHeightsAndUnknownCapitals) {
    const BrandLockupLayout tiny =
        MeasureBrandLockup(0.0f, 0.0f, 0.3f, {}, 0.0f, BrandTextMeasure{HalfWidth, NoCapital});
    // A height below one pixel is raised to 1, so the mark keeps a usable size.
    EXPECT_FLOAT_EQ(tiny.mark_size, 1.0f);
    const BrandLockupLayout unknown =
        MeasureBrandLockup(200.0f, 100.0f, 40.0f, {}, 0.0f, BrandTextMeasure{HalfWidth, NoCapital});
    // Half of the text size 26 is 13, hence 100 - 13.
    EXPECT_FLOAT_EQ(unknown.text_top, 87.0f);
}

TEST(BrandLockupColours, OpacityBytesAndThemeColours) {
    struct Case {
        float opacity;
        uint32_t alpha;
    };
    // Opacity is clamped to 0..1 before it is scaled to a byte and rounded: 0.35 x 255 = 89.25
    // gives 89, and 0.5 x 255 = 127.5 gives 128.
    for (const Case& c :
         {Case{-1.0f, 0}, Case{0.0f, 0}, Case{0.35f, 89}, Case{0.5f, 128}, Case{1.0f, 255}, Case{3.0f, 255}}) {
        EXPECT_EQ(BrandOpacityAlpha(c.opacity), c.alpha) << c.opacity;
    }
    EXPECT_EQ(BrandLockupColoursFor(kThemeDark).mark_and_first_word, IM_COL32(0xEC, 0xEE, 0xF0, 0xFF));
    EXPECT_EQ(BrandLockupColoursFor(kThemeDark).second_word, IM_COL32(0x8B, 0x93, 0x9C, 0xFF));
    EXPECT_EQ(BrandLockupColoursFor(kThemeLight).mark_and_first_word, IM_COL32(0x11, 0x13, 0x16, 0xFF));
    EXPECT_EQ(BrandLockupColoursFor(kThemeLight).second_word, IM_COL32(0x3A, 0x40, 0x47, 0xFF));
    EXPECT_EQ(BrandLockupColoursFor(kThemeNeon).mark_and_first_word, IM_COL32(0xEA, 0xF0, 0xF7, 0xFF));
    EXPECT_EQ(BrandLockupColoursFor(kThemeNeon).second_word, IM_COL32(0x87, 0x90, 0xA3, 0xFF));
    EXPECT_EQ(BrandLockupColoursFor(kThemeClassic).second_word, BrandLockupColoursFor(kThemeDark).second_word);
}

TEST(DrawBrandLockup, DrawsTheMarkAndWordsInTheirColoursOrOnlyTheMark) {
    testsupport::HeadlessFrames frames;
    std::set<uint32_t> full_colours;
    int full_vertices = 0;
    int compact_vertices = 0;
    int mark_vertices = 0;
    frames.Step(ImVec2(0.0f, 0.0f), false, [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        int before = list->VtxBuffer.Size;
        const BrandLockupLayout layout = DrawBrandLockup(list, 400.0f, 200.0f, 56.0f, 0.35f, {}, 0.0f, kThemeLight);
        EXPECT_FALSE(layout.compact);
        full_vertices = list->VtxBuffer.Size - before;
        // Colours are gathered from the vertices this call added. The set may hold more than the
        // two text colours, since ImGui gives anti-aliased edges a transparent variant, so the
        // checks below look for members and not for equality.
        for (int i = before; i < list->VtxBuffer.Size; ++i) full_colours.insert(list->VtxBuffer[i].col);

        before = list->VtxBuffer.Size;
        // The limit of 60 has room for the 56 px mark but not for the words.
        EXPECT_TRUE(DrawBrandLockup(list, 400.0f, 200.0f, 56.0f, 1.0f, {}, 60.0f, kThemeLight).compact);
        compact_vertices = list->VtxBuffer.Size - before;

        before = list->VtxBuffer.Size;
        // The compact lockup centred on (400, 200) puts its mark at 400 - 28 and 200 - 28, so
        // drawing the mark there alone must add the same number of vertices.
        DrawBrandMark(list, 372.0f, 172.0f, 56.0f, IM_COL32_WHITE);
        mark_vertices = list->VtxBuffer.Size - before;
        before = list->VtxBuffer.Size;
        // A zero size and a null draw list are both accepted and add no vertices.
        DrawBrandMark(list, 0.0f, 0.0f, 0.0f, IM_COL32_WHITE);
        DrawBrandMark(nullptr, 0.0f, 0.0f, 10.0f, IM_COL32_WHITE);
        EXPECT_EQ(list->VtxBuffer.Size, before);
        // Without a draw list it only measures.
        EXPECT_FALSE(DrawBrandLockup(nullptr, 400.0f, 200.0f, 56.0f, 1.0f, {}, 0.0f, -1).compact);
    });
    // The theme's colour keeps its red, green and blue, while the alpha comes from the opacity
    // 0.35.
    EXPECT_EQ(full_colours.count(IM_COL32(0x11, 0x13, 0x16, 89)), 1u);
    EXPECT_EQ(full_colours.count(IM_COL32(0x3A, 0x40, 0x47, 89)), 1u);
    EXPECT_GT(mark_vertices, 0);
    EXPECT_EQ(compact_vertices, mark_vertices);
    EXPECT_GT(full_vertices, mark_vertices);
}
