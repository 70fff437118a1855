/*
 * Exercises the text and card helpers inside headless ImGui frames, because fonts, draw lists and
 * item rectangles exist there without a window on screen. Expected widths are measured with the
 * same font the helpers draw with, so the cut tests hold whatever the glyph widths are. Results
 * that must outlive a frame are captured into locals set to impossible values such as -1, and are
 * checked after the step. What was drawn is judged by the vertices a call added to the window's
 * draw list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/cards.h"
#include "ui/toolkit/caption_text.h"

namespace {

// Measures in the current font at its current size and without wrapping, so it has to be called
// inside a frame and after any font push that should count.
float WidthOf(const char* text) { return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, text).x; }

TEST(CaptionTextTest, TrimsTailAndUppercasesAscii) {
    // Colons and spaces are stripped from the end in any mix, so "a: :" loses three characters and
    // " :: " becomes empty.
    EXPECT_EQ(CaptionText("Memory: "), "MEMORY");
    EXPECT_EQ(CaptionText("a: :"), "A");
    EXPECT_EQ(CaptionText(" :: "), "");
    EXPECT_EQ(CaptionText("caf\xC3\xA9 x1"), "CAF\xC3\xA9 X1");  // other bytes unchanged
}

TEST(CaptionTextTest, AnEmptyCaptionDrawsNothingButKeepsItsLine) {
    testsupport::HeadlessFrames frames;
    float drawn = -1, empty_drawn = -1, section_width = 0;
    int vertices_for_empty = -1;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        // The return value is the drawn width, which is why the caption made of separators alone
        // has to give 0.
        drawn = DrawSpacedCaption(list, ImVec2(40, 30), "Player ram:", nullptr, 1.5f);
        const int before = list->VtxBuffer.Size;
        empty_drawn = DrawSpacedCaption(list, ImVec2(40, 30), " : ", nullptr, 1.5f);
        vertices_for_empty = list->VtxBuffer.Size - before;
        DrawSectionCaption(":");
        section_width = ImGui::GetItemRectSize().x;
    });
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(empty_drawn, 0);
    EXPECT_EQ(vertices_for_empty, 0);
    // The width of 1 comes from the item the caption submits even when there is no text, so the
    // layout below it does not move up.
    EXPECT_FLOAT_EQ(section_width, 1);  // an empty caption still reserves its line
}

// The row takes the width and the caption's height + round(6 s); the
// secondary text ends at the row's right edge.
TEST(CaptionTextTest, CaptionRowReservesItsRowAndRightAlignsTheSecondText) {
    testsupport::HeadlessFrames frames;
    ImVec2 row_size, row_min;
    float text_right = 0.0f;
    int vertices_without = -1, vertices_with = -1;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const float width = ImGui::GetContentRegionAvail().x;
        int before = list->VtxBuffer.Size;
        CaptionRow("Theme", "", 2.0f);
        vertices_without = list->VtxBuffer.Size - before;
        // Item size and position are read before the second row is submitted, as that row replaces
        // ImGui's last item.
        row_size = ImGui::GetItemRectSize();
        row_min = ImGui::GetItemRectMin();
        before = list->VtxBuffer.Size;
        CaptionRow("Theme", "Ctrl+E", 2.0f);
        vertices_with = list->VtxBuffer.Size - before;
        // The right edge of the text is taken from the rightmost vertex of the second row, which
        // is the end of "Ctrl+E".
        for (int i = before; i < list->VtxBuffer.Size; ++i) text_right = std::max(text_right, list->VtxBuffer[i].pos.x);
        EXPECT_FLOAT_EQ(row_size.x, width);
    });
    // At scale 2 the caption is 10 x 2 = 20 high and the extra is round(6 x 2) = 12.
    EXPECT_FLOAT_EQ(row_size.y, 20.0f + 12.0f);
    EXPECT_GT(vertices_with, vertices_without) << "the secondary text is drawn";
    // The glyph's own side bearing can leave a small gap at the edge, hence the tolerance of 2 px.
    EXPECT_NEAR(text_right, row_min.x + row_size.x, 2.0f);
}

// The caption is uppercased first, so "ab" is as wide as A plus B. Two letters have one gap
// between them, 0.14 x 10 = 1.4, with none after the last letter, and the sum is rounded as a
// whole.
TEST(CaptionTextTest, SpacingIsFourteenHundredthsOfTheSize) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImFont* font = ImGui::GetFont();
        const float size = 10.0f;
        const float a = font->CalcTextSizeA(size, FLT_MAX, 0, "A").x;
        const float b = font->CalcTextSizeA(size, FLT_MAX, 0, "B").x;
        EXPECT_FLOAT_EQ(DrawSpacedCaption(ImGui::GetWindowDrawList(), ImVec2(40, 30), "ab", font, 1),
                        std::round(a + b + 0.14f * size));
    });
}

TEST(TextCutTest, CutsWholeCharactersBeforeTheEllipsis) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImFont* font = ImGui::GetFont();
        const float size = ImGui::GetFontSize();
        const std::string dots_text = "\xE2\x80\xA6";  // the ellipsis
        const float dots = WidthOf(dots_text.c_str());
        // Text that just fits its room comes back unchanged, without an ellipsis.
        EXPECT_EQ(TextCutToWidth(font, size, "short", WidthOf("short")), "short");
        // A slot sized to the text, handed back as right − left, may come out a
        // hair narrower: the text still fits (the viewer's size label was cut so).
        EXPECT_EQ(TextCutToWidth(font, size, "1920x1080", WidthOf("1920x1080") - 0.001f), "1920x1080");
        // Longer than "abc…" even in a face where every glyph is as wide as the ellipsis.
        EXPECT_EQ(TextCutToWidth(font, size, "abcdefgh", dots + WidthOf("abc")), "abc" + dots_text);
        // The room is narrower than the ellipsis, yet by default the ellipsis is still returned;
        // CutOverflow::Nothing below turns this case into an empty string.
        EXPECT_EQ(TextCutToWidth(font, size, "abcdef", dots - 1), dots_text);
        EXPECT_EQ(TextCutToWidth(font, size, "", 0), "");
        // Removing "y" from "xΩy…" leaves the two bytes of Ω before it whole:
        // one character goes, never half of one nor the one before it.
        const std::string omega = "x\xCE\xA9yzzzzzz";
        // Half a pixel is missing for "xΩy…", so the y goes; with the full width in the next check
        // it stays.
        EXPECT_EQ(TextCutToWidth(font, size, omega, dots + WidthOf("x\xCE\xA9y") - 0.5f), "x\xCE\xA9" + dots_text);
        EXPECT_EQ(TextCutToWidth(font, size, omega, dots + WidthOf("x\xCE\xA9y")), "x\xCE\xA9y" + dots_text);
        // The same cut with another ellipsis, and with nothing where even it is too wide.
        EXPECT_EQ(TextCutToWidth(font, size, "abcdefgh", WidthOf("abc..."), "...", CutOverflow::Nothing), "abc...");
        EXPECT_EQ(TextCutToWidth(font, size, "abcdef", WidthOf(".."), "...", CutOverflow::Nothing), "");
        EXPECT_EQ(TextCutToWidth(font, size, "abcdef", WidthOf(".."), "..."), "...");
        // The drawing variant returns the string it drew, here with three full stops instead of
        // the single ellipsis character.
        const std::string drawn =
            DrawTextFitWidth(ImGui::GetWindowDrawList(), ImVec2(0, 0), 0xFFFFFFFFu, "abcdef", WidthOf("ab..."));
        EXPECT_EQ(drawn, "ab...");
    });
}

// A cut ends on the last whole part, never on the mark between two parts
// nor inside a number: "1001 ·" or "712 MB · 10" read as a whole text.
TEST(TextCutTest, ACutNeverEndsOnASeparator) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float size = ImGui::GetFontSize();
        const std::string dots = "\xE2\x80\xA6";
        struct Case {
            // The room is given as text so that each case says where a plain cut by width would
            // end. For "712 MB · 10" that is inside 1024: the partial number goes, then the mark
            // before it, which leaves "712 MB".
            const char* text;
            const char* room;  // the cut is given this text's width and the ellipsis's
            const char* shown;
        };
        const Case cases[] = {
            {"1001 \xC2\xB7 12 / 48", "1001 \xC2\xB7 ", "1001"},
            {"712 MB \xC2\xB7 1024 px", "712 MB \xC2\xB7 10", "712 MB"},
            {"sq010_sh020_comp", "sq010_", "sq010"},
            {"Pending - Approved", "Pending - ", "Pending"},
        };
        for (const Case& c : cases) {
            // The null font stands for the current one, so its widths agree with those from
            // WidthOf.
            const std::string shown = TextCutToWidth(nullptr, size, c.text, WidthOf(c.room) + WidthOf(dots.c_str()));
            EXPECT_EQ(shown, c.shown + dots) << c.text;
        }
    });
}

TEST(TextCutTest, TrackTitlesEndInThreeDotsAndNeverInHalfACharacter) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float size = ImGui::GetFontSize();
        // Binds the options used for titles: three full stops, and nothing at all when even those
        // do not fit.
        const auto cut = [size](const std::string& text, float width) {
            return TextCutToWidth(nullptr, size, text, width, "...", CutOverflow::Nothing);
        };
        EXPECT_EQ(cut("b_v007.mov", WidthOf("b_v007.mov")), "b_v007.mov");
        EXPECT_EQ(cut("abcdefgh", WidthOf("abc...")), "abc...");
        EXPECT_EQ(cut("abcdef", WidthOf("..")), "");
        // "é" is two bytes: a cut inside it would leave a byte the font cannot draw.
        const std::string shown = cut("x\xC3\xA9zzzzzz", WidthOf("x\xC3\xA9..."));
        // The room equals the width of "xé..." exactly, so either result is accepted; what matters
        // is that é is kept or dropped whole.
        EXPECT_TRUE(shown == "x\xC3\xA9..." || shown == "x...") << shown;
        // Looks for the first byte of é directly followed by a full stop, which is how a split
        // character would show.
        EXPECT_EQ(shown.find("\xC3."), std::string::npos);
    });
}

// The ellipsized text draws nothing left of its start, ends in three dots
// (alone when narrower), cuts whole characters, and draws at whole pixels.
TEST(CaptionTextTest, EllipsizedTextKeepsWithinItsRightLimit) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImFont* font = ImGui::GetFont();
        const float size = ImGui::GetFontSize();
        const std::string dots = "...";
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        // The last argument is a right limit in screen coordinates, not a width: with the text
        // starting at 50, limits of 50 and 20 leave no room.
        EXPECT_EQ(DrawTextEllipsized(list, font, size, ImVec2(50, 10), 0xFFFFFFFFu, "abc", 50.0f), "");
        EXPECT_EQ(DrawTextEllipsized(list, font, size, ImVec2(50, 10), 0xFFFFFFFFu, "abc", 20.0f), "");
        EXPECT_EQ(list->VtxBuffer.Size, before) << "a limit at or left of the start draws nothing";
        // One pixel of room is enough to draw something, and then the dots appear even though they
        // run past the limit.
        EXPECT_EQ(DrawTextEllipsized(list, font, size, ImVec2(50, 10), 0xFFFFFFFFu, "abcdef", 51.0f), dots);
        EXPECT_EQ(DrawTextEllipsized(list, nullptr, size, ImVec2(10, 10), 0xFFFFFFFFu, "abc", 10.0f + WidthOf("abc")),
                  "abc");
        // "\xCE\xA9" is two bytes: a cut just short of it removes both.
        const std::string omega = "ab\xCE\xA9zzzz";
        // The limit is half a pixel short of "abΩ...", so Ω has to go with both of its bytes.
        const float short_of_omega = 10.0f + WidthOf("ab\xCE\xA9") + WidthOf(dots.c_str()) - 0.5f;
        EXPECT_EQ(DrawTextEllipsized(list, font, size, ImVec2(10, 10), 0xFFFFFFFFu, omega, short_of_omega),
                  "ab" + dots);
        const int drawn_at = list->VtxBuffer.Size;
        DrawTextEllipsized(list, font, size, ImVec2(10.4f, 20.6f), 0xFFFFFFFFu, "x", 400.0f);
        ASSERT_GT(list->VtxBuffer.Size, drawn_at);
        // The start 20.6 is rounded to 21, so no vertex may lie above that; the small tolerance
        // absorbs float error.
        for (int i = drawn_at; i < list->VtxBuffer.Size; ++i) EXPECT_GE(list->VtxBuffer[i].pos.y, 21.0f - 0.01f);
    });
}

// The row runs from 100 to 120, so its middle is 110. At 13 px the terms are floor(110 + 3.55 +
// 0.5) = 114 and ceil(10.05) = 11, which puts the text at 103.
TEST(TextRowOffsetTest, CentresTheFaceInTheRow) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImFont* font = ImGui::GetFont();  // the default face, 13 px
        ASSERT_GT(font->ConfigDataCount, 0);
        // The font exposes its configuration as const, but the test has to vary the glyph offset.
        // That data belongs to the font in use, so the old value is put back before the frame
        // ends.
        ImFontConfig* config = const_cast<ImFontConfig*>(font->ConfigData);
        const float saved = config->GlyphOffset.y;
        const float f = 13.0f;
        const float expected =
            std::floor(10.0f + 100.0f + f * 355.0f / 1300.0f + 0.5f) - std::ceil(f * 1005.0f / 1300.0f);
        config->GlyphOffset.y = 0.0f;
        // The size 13.2 gives the same result as 13, because the calculation works with a whole
        // pixel size.
        EXPECT_FLOAT_EQ(TextRowOffsetY(font, 13.2f, 100.0f, 120.0f), expected);
        // A face's own offset is cancelled at the drawn size.
        config->GlyphOffset.y = 2.0f;
        // The offset is stored for the size the face was built at, so at 26 px it grows by this
        // ratio before it is rounded and subtracted.
        const float ratio = 26.0f / config->SizePixels;
        EXPECT_FLOAT_EQ(TextRowOffsetY(font, 26.0f, 100.0f, 120.0f),
                        std::floor(110.0f + 26.0f * 355.0f / 1300.0f + 0.5f) - std::ceil(26.0f * 1005.0f / 1300.0f) -
                            std::floor(ratio * 2.0f + 0.5f));
        config->GlyphOffset.y = saved;
        // A face without sources has no offset term.
        ImFont bare;
        // Equals the result with a zero offset, and shows that a font without configuration data
        // is accepted.
        EXPECT_FLOAT_EQ(TextRowOffsetY(&bare, 13.0f, 100.0f, 120.0f), expected);
    });
}

TEST(FontPushTest, ScaledPushIsRelativeAndRestored) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float base = ImGui::GetFontSize();
        // The face's own scale is saved because the font object is shared: a push that left it
        // changed would resize later text drawn with that face.
        const float face_scale = ImGui::GetFont()->Scale;
        // A null font keeps the current face, and the factor applies to the size in force.
        PushFontScaled(nullptr, 0.5f);
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), base * 0.5f);
        PopFontScaled();
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), base);
        EXPECT_FLOAT_EQ(ImGui::GetFont()->Scale, face_scale);
    });
}

TEST(FontPushTest, PixelSizePushIgnoresTheGlobalScale) {
    testsupport::HeadlessFrames frames;
    // Set before the step so that the whole frame runs with it; an ordinary push would come out
    // 1.5 times too large.
    frames.Io().FontGlobalScale = 1.5f;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float base = ImGui::GetFontSize();
        PushFontAtPixelSize(nullptr, 15.0f);
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 15.0f);
        PushFontScaled(nullptr, 2.0f);  // nested: relative to the unscaled size of the 15 px face
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 30.0f);
        // The same pop ends both kinds of push, so two are needed here, the inner one first.
        PopFontScaled();
        PopFontScaled();
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), base);
    });
}

// A row has as many places as fit with gaps between them: 3 x 24 + 2 x 4 = 80 fits in 100, while
// four would need 108. When items are left over, the last place goes to the marker, so two of the
// five are shown.
TEST(FitItemsInRowTest, KeepsTheLastPlaceForTheMarker) {
    const std::vector<int32_t> five = {4, 1, 0, 2, 3};
    const FitRow cut = FitItemsInRow(five, 100, 24, 4);  // 3 places
    EXPECT_EQ(cut.shown, (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(cut.left_out, 3);
    const FitRow two = FitItemsInRow({7, 8}, 100, 24, 4);
    EXPECT_EQ(two.shown, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(two.left_out, 0);
    // The single place is taken by the marker, so no item is shown and all five count as left out.
    const FitRow one_place = FitItemsInRow(five, 30, 24, 4);
    EXPECT_TRUE(one_place.shown.empty());
    EXPECT_EQ(one_place.left_out, 5);
    // An item size of 0 gives no places instead of dividing by zero or fitting everything.
    EXPECT_EQ(FitItemsInRow(five, 100, 0, 4).left_out, 5);
    EXPECT_EQ(FitItemsInRow(five, 20, 24, 4).left_out, 5);
    // Exactly five places (5 x 24 + 4 x 4 = 136): all shown.
    EXPECT_EQ(FitItemsInRow(five, 136, 24, 4).left_out, 0);
}

// Shares are clamped to what is left of the track, which starts at 10 and is 200 wide. A share of
// 0.4 ends at 10 + 80 = 90; 1.3 fills the track to 210 and leaves nothing for the second segment.
TEST(MeterTest, SegmentsAreClampedToTheTrack) {
    const MeterSegments over = MeterSegmentsFor(10, 200, 1.3f, 0.5f);
    EXPECT_FLOAT_EQ(over.first_end, 210);
    EXPECT_FLOAT_EQ(over.second_end, 210);  // no second segment
    const MeterSegments both = MeterSegmentsFor(10, 200, 0.4f, 0.8f);
    EXPECT_FLOAT_EQ(both.first_end, 90);
    EXPECT_FLOAT_EQ(both.second_end, 210);  // the second covers the 0.6 left
    const MeterSegments negative = MeterSegmentsFor(10, 200, -1, -1);
    EXPECT_FLOAT_EQ(negative.first_end, 10);
    EXPECT_FLOAT_EQ(negative.second_end, 10);
}

TEST(CardTest, FrameSpansTheContentAndLeavesTheStyleAlone) {
    testsupport::HeadlessFrames frames(ImVec2(400, 300));
    ItemRect frame;
    ImVec2 content_min;
    float indent_after = -1;
    int channels_after = -1;
    bool marked = false;
    frames.Step(ImVec2(-1, -1), false, [&] {
        // Taken before the card begins, as the frame has to start exactly where the cursor stood.
        const ImVec2 start = ImGui::GetCursorScreenPos();
        BeginCard("memory", 1.0f);
        ImGui::Button("inside", ImVec2(50, 20));
        content_min = ImGui::GetItemRectMin();
        SettingCard card;
        // Records whether the label's text reaches the marking callback, which the card calls
        // while it draws the setting.
        card.mark_item = [&](const char* label, float) {
            marked = std::string(label) == "Player RAM";
            return true;
        };
        EXPECT_TRUE(DrawSettingLabel(card, "Player RAM", "4.0 GB", 0.4f, 247, 0.2f, 248, "hint", "tip"));
        frame = EndCard(1.0f);
        indent_after = ImGui::GetCursorPosX();
        // A card draws its frame behind content submitted earlier, which ImGui does with draw list
        // channels. They must be merged again by the end, or later drawing would land in the wrong
        // layer.
        channels_after = ImGui::GetWindowDrawList()->_Splitter._Count;
        EXPECT_FLOAT_EQ(frame.min_x, start.x);
        EXPECT_FLOAT_EQ(frame.min_y, start.y);
    });
    EXPECT_TRUE(frame.drawn);
    // The content is inset by 12 on the left; above it lie 4 px of padding and one item spacing.
    EXPECT_FLOAT_EQ(content_min.x - frame.min_x, 12);
    EXPECT_FLOAT_EQ(content_min.y - frame.min_y, 4 + ImGui::GetStyle().ItemSpacing.y);
    EXPECT_FLOAT_EQ(frame.max_x, 400 - ImGui::GetStyle().WindowPadding.x);
    // The cursor is back at the window's own padding, so the card's indent does not leak to what
    // follows.
    EXPECT_FLOAT_EQ(indent_after, ImGui::GetStyle().WindowPadding.x);
    EXPECT_LE(channels_after, 1);
    EXPECT_TRUE(marked);
}

TEST(CardTest, InitialsAreCentredInTheCircle) {
    testsupport::HeadlessFrames frames;
    ImVec2 at, start, size;
    frames.Step(ImVec2(-1, -1), false, [&] {
        start = ImGui::GetCursorScreenPos();
        at = DrawCardTitle("AB", ImVec4(1, 0, 0, 1), 30, nullptr);
        // Measures the initials at the factor the title uses, so half their size can be taken from
        // the circle's centre at 15, 15.
        PushFontScaled(nullptr, 0.72f);
        size = ImGui::CalcTextSize("AB");
        PopFontScaled();
        // Measuring submits no item, so the last item is still the title's 30 px circle.
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 30);
    });
    EXPECT_FLOAT_EQ(at.x, start.x + 15 - size.x / 2);
    EXPECT_FLOAT_EQ(at.y, start.y + 15 - size.y / 2);
}

}  // namespace
