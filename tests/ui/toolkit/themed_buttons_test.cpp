/*
 * Runs themed button widgets in headless frames and judges them by the vertices they add to the
 * window's draw list. Draw plays one frame and records colours, vertex count, result and style
 * stack balance; Click chains three such frames into a press and release. Expected colours are
 * looked up by slot in the active theme, which is shared state, so the fixture sets it to dark
 * around each test. Because widgets are drawn at the screen origin, the same two pointer positions
 * serve as inside and outside.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>

#include <imgui.h>
#include <imgui_internal.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

// Lies within a button of kSize placed at (0, 0), which covers x 0 to 100 and y 0 to 32; kOutside
// lies well beyond it.
const ImVec2 kInside(50.0f, 20.0f);
const ImVec2 kOutside(900.0f, 300.0f);
const ImVec2 kSize(100.0f, 32.0f);

// What one widget call added to the window: the colours of its vertices, how
// many there were, and whether it left the style stacks as it found them.
struct Drawn {
    std::set<uint32_t> colours;
    int vertices = 0;
    bool result = false;
    bool stacks_balanced = true;
};

class ThemedButtons : public ::testing::Test {
protected:
    void SetUp() override { SetActiveThemeId(kThemeDark); }
    void TearDown() override { SetActiveThemeId(kThemeDark); }

    // Plays one frame with the widget at the origin. The draw list already holds the window's own
    // vertices, so its size is noted first and only what follows is attributed to the widget. The
    // pointer state applies to this frame, and hovering also needs the window to exist from an
    // earlier one.
    Drawn Draw(ImVec2 mouse, bool down, const std::function<bool()>& widget) {
        Drawn drawn;
        frames_.Step(mouse, down, [&] {
            ImGui::SetCursorScreenPos(ImVec2(0.0f, 0.0f));
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int first = list->VtxBuffer.Size;
            const int colours = GImGui->ColorStack.Size;
            const int vars = GImGui->StyleVarStack.Size;
            drawn.result = widget();
            // A push without its pop would leave a stack longer than before and restyle whatever
            // is drawn next.
            drawn.stacks_balanced = colours == GImGui->ColorStack.Size && vars == GImGui->StyleVarStack.Size;
            for (int i = first; i < list->VtxBuffer.Size; ++i) drawn.colours.insert(list->VtxBuffer[i].col);
            drawn.vertices = list->VtxBuffer.Size - first;
        });
        return drawn;
    }

    // A press and a release over the widget: the result of the releasing frame.
    bool Click(const std::function<bool()>& widget) {
        // The pointer first rests on the widget with the button up, so that the next frame is a
        // fresh press on something already hovered.
        Draw(kInside, false, widget);
        const bool on_press = Draw(kInside, true, widget).result;
        // A result on the press counts as well, so a disabled widget that reacts at either moment
        // is caught. The release frame stands left of the ||, so it runs in any case and the mouse
        // is not left down for the next call.
        return Draw(kInside, false, widget).result || on_press;
    }

    static float TextWidth(float size, const char* text) {
        // FLT_MAX and a wrap width of 0 measure the text as one unbroken line at the given size.
        return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
    }

    testsupport::HeadlessFrames frames_;
};

}  // namespace

TEST_F(ThemedButtons, PrimaryButtonClicksOnlyWhileEnabled) {
    EXPECT_TRUE(Click([] { return PrimaryButton("Go", kSize, true); }));
    EXPECT_FALSE(Click([] { return PrimaryButton("Go", kSize, false); }));
    const Drawn disabled = Draw(kInside, false, [] { return PrimaryButton("Go", kSize, false); });
    EXPECT_TRUE(disabled.stacks_balanced);
    // The accent face at the library's disabled alpha.
    const uint32_t accent = ThemeColorU32(12);
    // The accent's alpha is replaced by the disabled alpha here, not multiplied by it; the two
    // agree as long as slot 12 is opaque.
    const uint32_t faded = ImGui::ColorConvertFloat4ToU32(
        ImVec4(ThemeStyleColor(12).r, ThemeStyleColor(12).g, ThemeStyleColor(12).b, ImGui::GetStyle().DisabledAlpha));
    EXPECT_TRUE(disabled.colours.count(faded));
    EXPECT_FALSE(disabled.colours.count(accent));
}

// A main action that cannot run leaves the accent: outlined, at the disabled alpha.
TEST_F(ThemedButtons, AMainActionThatCannotRunIsOutlinedNotAccented) {
    EXPECT_TRUE(Click([] { return MainActionButton("Export 1 file", kSize, true); }));
    EXPECT_FALSE(Click([] { return MainActionButton("Export 0 files", kSize, false); }));
    const Drawn disabled = Draw(kOutside, false, [] { return MainActionButton("Export 0 files", kSize, false); });
    EXPECT_TRUE(disabled.stacks_balanced);
    const ThemeColour border = ThemeStyleColor(6);
    // The border keeps its own alpha as a factor, so a translucent border fades further.
    const uint32_t faded_border = ImGui::ColorConvertFloat4ToU32(
        ImVec4(border.r, border.g, border.b, border.a * ImGui::GetStyle().DisabledAlpha));
    EXPECT_TRUE(disabled.colours.count(faded_border)) << disabled.colours.size();
    for (const uint32_t colour : disabled.colours) {
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
        const ThemeColour accent = ThemeStyleColor(12);
        // Alpha is left out of the comparison so that a faded accent is caught too. A colour
        // counts as the accent when red, green and blue are all within 0.01, about 2.5 steps out
        // of 255.
        EXPECT_FALSE(std::abs(c.x - accent.r) < 0.01f && std::abs(c.y - accent.g) < 0.01f &&
                     std::abs(c.z - accent.b) < 0.01f)
            << "no accent face";
    }
}

TEST_F(ThemedButtons, OutlineButtonsHaveATransparentFaceAndASlotSixBorder) {
    for (const int32_t theme : {kThemeDark, kThemeLight, kThemeNeon}) {
        SetActiveThemeId(theme);
        const Drawn plain = Draw(kOutside, false, [] { return OutlineButton("Plain", kSize); });
        EXPECT_TRUE(plain.stacks_balanced);
        // The border and the text only: the face is transparent.
        EXPECT_EQ(plain.colours, (std::set<uint32_t>{ThemeColorU32(6), ThemeColorU32(8)})) << theme;
        // Being selected changes the text from slot 8 to slot 7 and keeps the slot 6 border.
        // Comparing the whole set also rules out a fill.
        const Drawn selected = Draw(kOutside, false, [] { return OutlineToggleButton("On", kSize, true); });
        EXPECT_EQ(selected.colours, (std::set<uint32_t>{ThemeColorU32(6), ThemeColorU32(7)})) << theme;
        EXPECT_TRUE(selected.stacks_balanced);
    }
    EXPECT_TRUE(Click([] { return OutlineButton("Plain", kSize); }));
}

TEST_F(ThemedButtons, IconLabelButtonVariantsDrawTheirLook) {
    const uint32_t danger_wash = ThemeColorWithAlpha(25, 0.12f);
    const Drawn danger_idle = Draw(kOutside, false, [] { return IconLabelButton("Leave", kSize, 2, 1.0f); });
    EXPECT_FALSE(danger_idle.colours.count(danger_wash));
    EXPECT_TRUE(danger_idle.colours.count(ThemeColorU32(25)));
    // The danger fill, slot 25 at 12% opacity, appears only under the pointer; the idle button
    // above shows slot 25 at its own strength.
    const Drawn danger_hovered = Draw(kInside, false, [] { return IconLabelButton("Leave", kSize, 2, 1.0f); });
    EXPECT_TRUE(danger_hovered.colours.count(danger_wash));

    // The pointer is inside on purpose: this variant must stay bare even when hovered.
    const Drawn plain = Draw(kInside, false, [] { return IconLabelButton("Plain", kSize, 7, 1.0f); });
    EXPECT_EQ(plain.colours, std::set<uint32_t>{ThemeColorU32(8)});  // text only: no fill, no border

    const Drawn primary = Draw(kOutside, false, [] { return IconLabelButton("Join", kSize, 0, 1.0f); });
    EXPECT_TRUE(primary.colours.count(ThemeColorU32(11)));
    EXPECT_TRUE(primary.colours.count(ThemeColorU32(13)));
    const Drawn secondary = Draw(kInside, false, [] { return IconLabelButton("Copy", kSize, 1, 1.0f); });
    EXPECT_TRUE(secondary.colours.count(ThemeColorU32(29)));
    EXPECT_TRUE(secondary.colours.count(ThemeColorU32(6)));
    EXPECT_TRUE(secondary.colours.count(ThemeColorU32(7)));
}

TEST_F(ThemedButtons, DisabledIconLabelButtonUsesDisabledTextAndNeverClicks) {
    // The pointer rests on the button, so a missing fill is due to the disabled state and not to a
    // lack of hover.
    const Drawn drawn = Draw(kInside, false, [] { return IconLabelButton("Leave", kSize, 2, 1.0f, false); });
    EXPECT_TRUE(drawn.colours.count(ThemeColorU32(10)));
    EXPECT_FALSE(drawn.colours.count(ThemeColorWithAlpha(25, 0.12f)));  // no hover fill
    EXPECT_FALSE(Click([] { return IconLabelButton("Leave", kSize, 2, 1.0f, false); }));
    // The same button enabled does click, which shows that the refusal above comes from the flag.
    EXPECT_TRUE(Click([] { return IconLabelButton("Leave", kSize, 2, 1.0f, true); }));
}

TEST_F(ThemedButtons, HiddenLabelPartsIdentifyButDoNotDraw) {
    // Variant 7 draws text alone, so the vertex count measures the visible glyphs: "Go##second"
    // has to match "Go", and a label that is hidden entirely adds none.
    const int shown = Draw(kOutside, false, [] { return IconLabelButton("Go", kSize, 7, 1.0f); }).vertices;
    EXPECT_EQ(Draw(kOutside, false, [] { return IconLabelButton("Go##second", kSize, 7, 1.0f); }).vertices, shown);
    EXPECT_EQ(Draw(kOutside, false, [] { return IconLabelButton("##nothing", kSize, 7, 1.0f); }).vertices, 0);
    // Two buttons with the same visible text are told apart by the hidden part.
    bool first = false;
    bool second = false;
    const auto both = [&] {
        // The call stands left of the || so that the button is still submitted in the frames after
        // it has reported a click. The flag keeps a result from any of the three frames.
        first = IconLabelButton("Go##a", kSize, 7, 1.0f) || first;
        ImGui::SetCursorScreenPos(ImVec2(0.0f, 200.0f));
        second = IconLabelButton("Go##b", kSize, 7, 1.0f) || second;
        return false;
    };
    // The same hover, press and release as in Click, played by hand because two results are
    // collected. At y 20 the pointer is over the first button; the second starts at y 200.
    Draw(kInside, false, both);
    Draw(kInside, true, both);
    Draw(kInside, false, both);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST_F(ThemedButtons, CustomColorButtonHoverBorderAndRect) {
    const uint32_t fill = IM_COL32(200, 10, 10, 255);
    const uint32_t text = IM_COL32(255, 255, 255, 255);
    const uint32_t clear = IM_COL32(0, 0, 0, 0);
    ItemRect rect;
    // The window must exist for a frame before the pointer can hover it.
    Draw(kOutside, false, [&] { return CustomColorButton("##c", "Tag", kSize, clear, text, clear, 4.0f); });
    const Drawn hovered = Draw(
        kInside, false, [&] { return CustomColorButton("##c", "Tag", kSize, clear, text, clear, 4.0f, true, &rect); });
    EXPECT_TRUE(hovered.colours.count(ThemeColorU32(2)));  // a transparent fill shows slot 2 on hover
    // At the origin the button's size and its lower right corner are the same numbers, so this
    // holds for either reading of the third and fourth fields.
    EXPECT_EQ(rect, (ItemRect{0.0f, 0.0f, kSize.x, kSize.y, true}));
    // No outline for a transparent border: only the fill (with its
    // anti-aliased fringe, the fill's colour at alpha 0) and the text.
    EXPECT_EQ(
        Draw(kOutside, false, [&] { return CustomColorButton("##c", "Tag", kSize, fill, text, clear, 4.0f); }).colours,
        (std::set<uint32_t>{fill, fill & ~IM_COL32_A_MASK, text}));
    const Drawn fill_hovered =
        Draw(kInside, false, [&] { return CustomColorButton("##c", "Tag", kSize, fill, text, clear, 4.0f); });
    EXPECT_TRUE(fill_hovered.colours.count(IM_COL32(200, 10, 10, 217)));  // 255 x 0.85
    const Drawn disabled = Draw(kOutside, false, [&] {
        return CustomColorButton("##c", "Tag", kSize, fill, text, IM_COL32(1, 2, 3, 255), 4.0f, false);
    });
    // 255 x 0.45 = 114.75 rounds to 115. The border checked next keeps its full alpha, so
    // disabling does not fade the whole button alike.
    EXPECT_TRUE(disabled.colours.count(IM_COL32(255, 255, 255, 115)));  // text at 0.45
    EXPECT_TRUE(disabled.colours.count(IM_COL32(1, 2, 3, 255)));
    EXPECT_FALSE(Click([&] { return CustomColorButton("##c", "Tag", kSize, fill, text, clear, 4.0f, false); }));
    EXPECT_TRUE(Click([&] { return CustomColorButton("##c", "Tag", kSize, fill, text, clear, 4.0f, true); }));
}

TEST_F(ThemedButtons, PillStyleFollowsTheRowHeightAndPopsWhole) {
    Draw(kOutside, false, [] {
        const float font_size = ImGui::GetFontSize();
        // Has to be a copy: pushing a style variable overwrites the live style, so a reference
        // would follow the change and the final comparison would prove nothing.
        const ImVec2 padding_before = ImGui::GetStyle().FramePadding;
        PushPillButtonStyle(36.0f, 1.5f);
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.FramePadding.x, 18.0f);
        // The height left over by the font is shared between top and bottom and floored to a whole
        // pixel: a 13 pixel font would give (36 - 13) / 2 = 11.5, so 11.
        EXPECT_EQ(style.FramePadding.y, std::floor((36.0f - font_size) * 0.5f));
        EXPECT_EQ(style.FrameRounding, 12.0f);
        EXPECT_EQ(style.FrameBorderSize, 1.0f);
        EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_FrameBg]), ThemeColorU32(3));
        PopPillButtonStyle();
        PushPillButtonStyle(4.0f, 1.0f);  // a row lower than the font: no negative padding
        EXPECT_EQ(ImGui::GetStyle().FramePadding.y, 0.0f);
        PopPillButtonStyle();
        // Checked after two push and pop pairs, so one entry left behind by either would show
        // here.
        EXPECT_EQ(ImGui::GetStyle().FramePadding.x, padding_before.x);
        EXPECT_EQ(ImGui::GetStyle().FramePadding.y, padding_before.y);
        return true;
    });
}

TEST_F(ThemedButtons, WidthsFollowTheirRules) {
    // The widths are measured inside a frame, where ImGui has a current font.
    Draw(kOutside, false, [] {
        EXPECT_EQ(IconLabelButtonWidth("Join", 1.0f, nullptr, 13.0f, 12.0f),
                  std::round(TextWidth(13.0f, "Join") + 24.0f));
        // The scale applies to font and padding alike: 12 x 1.5 = 18 for the text and 2 x 10 x 1.5
        // = 30 for both sides. The part from ## on adds no width.
        EXPECT_EQ(IconLabelButtonWidth("Join##x", 1.5f, nullptr, 12.0f, 10.0f),
                  std::round(TextWidth(18.0f, "Join") + 30.0f));
        // The fixed parts add up to 47 around the text, and rounding happens once, on the total.
        EXPECT_EQ(PillWidthForText("Not Approved", nullptr, 12.0f, 1.0f),
                  std::round(4.0f + 10.0f + TextWidth(12.0f, "Not Approved") + 6.0f + 7.0f + 20.0f));
        return true;
    });
}
