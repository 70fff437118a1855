#include "ui/toolkit/seat_disc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

struct DrawnLetters {
    ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
    ImU32 ink = 0;
};

// The letters' quads: the vertices the disc's text added after its fill.
DrawnLetters LettersOf(const ImDrawList& list, int first_text_vertex, ImU32 fill) {
    DrawnLetters letters;
    for (int i = first_text_vertex; i < list.VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list.VtxBuffer[i];
        if ((v.col | IM_COL32_A_MASK) == (fill | IM_COL32_A_MASK)) continue;  // the disc and its soft edge
        letters.ink = v.col;
        letters.min = ImVec2(std::min(letters.min.x, v.pos.x), std::min(letters.min.y, v.pos.y));
        letters.max = ImVec2(std::max(letters.max.x, v.pos.x), std::max(letters.max.y, v.pos.y));
    }
    return letters;
}

// Every list of people draws this one disc: the initials read on every seat
// colour in every theme (red letters on a green seat were unreadable in the
// dark theme), and they stand in the disc's middle at whole pixels.
TEST(SeatDisc, TheInitialsReadOnEverySeatColourAndStandInTheMiddle) {
    const std::array<std::array<float, 4>, 5> seats{{{0.13f, 0.77f, 0.37f, 1.0f},  // green
                                                     {0.94f, 0.27f, 0.27f, 1.0f},  // red
                                                     {0.98f, 0.80f, 0.08f, 1.0f},  // yellow
                                                     {0.23f, 0.51f, 0.96f, 1.0f},  // blue
                                                     {0.95f, 0.95f, 0.95f, 1.0f}}};
    for (const int32_t theme : {1, 2, 4}) {
        SetActiveThemeId(theme);
        for (const auto& seat : seats) {
            for (const float font_size : {13.0f, 19.5f}) {
                SCOPED_TRACE(testing::Message() << "theme " << theme << " red " << seat[0] << " size " << font_size);
                testsupport::HeadlessFrames frames;
                const ImU32 fill = SeatDiscFill(seat);
                const ImVec2 centre(40.3f, 30.6f);
                DrawnLetters letters;
                frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
                    ImDrawList* list = ImGui::GetWindowDrawList();
                    const int before = list->VtxBuffer.Size;
                    DrawSeatDisc(list, centre, 12.0f, fill, "AM", nullptr, font_size);
                    letters = LettersOf(*list, before, fill);
                });
                ASSERT_LT(letters.min.x, letters.max.x) << "no letters drawn";
                EXPECT_GE(PackedContrastRatio(letters.ink, fill), 3.0f);
                EXPECT_NEAR((letters.min.x + letters.max.x) / 2, centre.x, 1.5f);
                EXPECT_NEAR((letters.min.y + letters.max.y) / 2, centre.y, font_size * 0.2f);
            }
        }
    }
    SetActiveThemeId(1);
}

// Initials at the interface's size, even a large one, stay inside a small
// disc, as large as it leaves room for (two wide capitals on the session
// bar's disc were 7 px high), and a hand badge on it leaves them clear by a
// pixel: a badge that only touched them covered the smoothed edge of a round
// letter.
TEST(SeatDisc, TheInitialsFitInsideTheDiscAndTheBadgeLeavesThemClear) {
    SetActiveThemeId(1);
    const float radius = 10.0f, badge = 8.0f;
    for (const char* initials : {"AM", "WM", "MW"}) {
        for (const float font_size : {13.0f, 19.5f, 26.0f}) {
            SCOPED_TRACE(testing::Message() << initials << " size " << font_size);
            testsupport::HeadlessFrames frames;
            const ImU32 fill = SeatDiscFill({0.5f, 0.55f, 0.2f, 1.0f});
            const ImVec2 centre(40.0f, 30.0f);
            DrawnLetters letters;
            frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
                ImDrawList* list = ImGui::GetWindowDrawList();
                const int before = list->VtxBuffer.Size;
                DrawSeatDisc(list, centre, radius, fill, initials, nullptr, font_size);
                letters = LettersOf(*list, before, fill);
            });
            ASSERT_LT(letters.min.x, letters.max.x) << "no letters drawn";
            EXPECT_GE(letters.max.y - letters.min.y, 0.78f * radius) << "the initials are too small to read";
            for (const ImVec2 corner :
                 {letters.min, letters.max, ImVec2(letters.min.x, letters.max.y), ImVec2(letters.max.x, letters.min.y)})
                EXPECT_LE(std::hypot(corner.x - centre.x, corner.y - centre.y), radius + 0.5f)
                    << "a letter crosses the ring at " << corner.x << "," << corner.y;
            const ImVec2 hand = SeatBadgeCentre(centre, radius, badge);
            const float nearest_x = std::clamp(hand.x, letters.min.x, letters.max.x);
            const float nearest_y = std::clamp(hand.y, letters.min.y, letters.max.y);
            EXPECT_GE(std::hypot(hand.x - nearest_x, hand.y - nearest_y), badge + 1.0f) << "the badge touches a letter";
        }
    }
}

}  // namespace
