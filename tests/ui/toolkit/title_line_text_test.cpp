/*
 * Checks how a title line is split into two tones, placed and drawn. Splitting and placement are
 * tested without a frame; drawing runs in a headless one, where the colours of the added vertices
 * show which tones were used.
 */
#include "ui/toolkit/title_line_text.h"

#include <set>

#include <gtest/gtest.h>
#include <imgui.h>

#include "tests/ui/headless_frame.h"

namespace {

// The split counts from the start of the text. A negative one, or one at or past the end, leaves
// everything in the first part, while 0 moves everything to the rest.
TEST(TitleLineText, TheSplitCutsTheFittedTextOnlyInsideIt) {
    struct Case {
        const char* text;
        int32_t split;
        const char* first;
        const char* rest;
    };
    const Case cases[] = {
        {"shot_010 v003", 8, "shot_010", " v003"}, {"shot_010 v003", -1, "shot_010 v003", ""},
        {"shot_010", 8, "shot_010", ""},   // at the end: nothing after it
        {"shot_010", 40, "shot_010", ""},  // cut off with the ellipsis: one tone
        {"shot_010", 0, "", "shot_010"},
    };
    for (const Case& c : cases) {
        const TwoToneParts parts = SplitTwoTone(c.text, c.split);
        EXPECT_EQ(parts.first, c.first) << c.text << " at " << c.split;
        EXPECT_EQ(parts.rest, c.rest) << c.text << " at " << c.split;
    }
}

TEST(TitleLineText, HeadsUpTextsSitAtTheirEdgesOrCentred) {
    EXPECT_FLOAT_EQ(HudTextX(HudAlign::Left, 100.0f, 500.0f, 8.0f, 60.0f), 108.0f);
    // The centre is (100 + 500) / 2 - 60 / 2 = 270, without the margin of 8. The right edge takes
    // both off: 500 - 8 - 60 = 432.
    EXPECT_FLOAT_EQ(HudTextX(HudAlign::Centre, 100.0f, 500.0f, 8.0f, 60.0f), 270.0f);
    EXPECT_FLOAT_EQ(HudTextX(HudAlign::Right, 100.0f, 500.0f, 8.0f, 60.0f), 432.0f);
}

// The colours of the draw list's vertices from `from` on.
std::set<ImU32> VertexColours(const ImDrawList* list, int32_t from) {
    std::set<ImU32> colours;
    for (int32_t i = from; i < list->VtxBuffer.Size; ++i) colours.insert(list->VtxBuffer[i].col);
    return colours;
}

TEST(TitleLineText, TheTwoTonesAreDrawn) {
    testsupport::HeadlessFrames frames;
    constexpr ImU32 kGiven = IM_COL32(10, 200, 30, 255);
    std::set<ImU32> one_tone, two_tones;
    frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const int32_t before = draw->VtxBuffer.Size;
        DrawTwoToneLine({draw, 10.0f, 10.0f, 2.0f, 1000.0f}, "shot_010 v003", kGiven, -1);
        one_tone = VertexColours(draw, before);
        // The second line is appended to the same draw list, so its vertices are counted from
        // here; otherwise the first line's colours would be mixed in.
        const int32_t middle = draw->VtxBuffer.Size;
        DrawTwoToneLine({draw, 10.0f, 40.0f, 2.0f, 1000.0f}, "shot_010 v003", kGiven, 8);
        two_tones = VertexColours(draw, middle);
    });
    EXPECT_EQ(one_tone, std::set<ImU32>{kGiven});
    EXPECT_EQ(two_tones.size(), 2u) << "the given colour, then slot 303 faded";
    EXPECT_TRUE(two_tones.count(kGiven));
}

}  // namespace
