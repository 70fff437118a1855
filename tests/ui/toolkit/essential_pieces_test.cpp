/*
 * Draws the toolbar, transport and inspector pieces in headless ImGui frames and checks the
 * rectangles, clicks, colours and tooltips that come out. Step runs a lambda as one frame with a
 * given mouse position and button; the lambda writes what it saw into captured variables, and the
 * checks read them once the frame is over. A click takes several frames (hover, press, release),
 * so state has to survive from one Step to the next. Colours and shapes are read back from the
 * vertices a piece added to the window's draw list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/command_table.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/essential_headings.h"
#include "ui/toolkit/essential_strip_pieces.h"
#include "ui/toolkit/inspector_row_pieces.h"

namespace {

// ImGui keeps its window objects from frame to frame, tooltips included, so the flag alone would
// also match a tooltip shown earlier. Active is set when a window is submitted in the current
// frame, so call this inside the frame and after the piece under test.
bool PieceTooltipUp() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if ((window->Flags & ImGuiWindowFlags_Tooltip) != 0 && window->Active) return true;
    return false;
}

// Take `first` from the same window's list, in the same frame, before drawing: the vertex buffer
// starts over with a new frame. Anti-aliased edges add transparent variants of a colour, so ask
// whether one colour is in the set instead of comparing whole sets.
std::set<uint32_t> PieceColoursSince(int first) {
    std::set<uint32_t> colours;
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = first; i < list->VtxBuffer.Size; ++i) colours.insert(list->VtxBuffer[i].col);
    return colours;
}

// The right and bottom edges are outside: with min_x 0 and max_x 20, x = 0 is held and x = 20 is
// not. A rectangle that was not drawn holds no point.
bool RectHolds(const ItemRect& rect, ImVec2 point) {
    return rect.drawn && point.x >= rect.min_x && point.x < rect.max_x && point.y >= rect.min_y && point.y < rect.max_y;
}

class EssentialPieces : public ::testing::Test {
protected:
    // The colour checks look their expected values up in the active theme, so it is set again
    // before each test.
    void SetUp() override { SetActiveThemeId(kThemeDark); }

    // Hover, press and release at `at`: whether any frame reported the click.
    bool Click(ImVec2 at, const std::function<bool()>& widget) {
        bool clicked = false;
        // The widget is called before `clicked` is looked at; the other way round, the short
        // circuit would stop drawing it after a reported click.
        for (const bool down : {false, true, false}) frames_.Step(at, down, [&] { clicked = widget() || clicked; });
        return clicked;
    }

    // One set of frames per test: hover and pressed state carry over between the Click and Step
    // calls of a test.
    testsupport::HeadlessFrames frames_;
};

// The cursor starts at 10,10 with buttons of 30, so a first button spans 10 to 40 and has its
// centre at 25,25. A `frames` of 0 stands for no clip.
TransportPieceContext TransportAt(int32_t frames) {
    TransportPieceContext context;
    context.x = 10.0f;
    context.y = 10.0f;
    context.pill_height = 24.0f;
    context.button_size = 30.0f;
    context.frame_count = frames;
    return context;
}

// Without a clip the transport's pills and buttons are drawn but never report
// a click, and still explain themselves on hover.
TEST_F(EssentialPieces, TransportPiecesWithoutAClipAreDisabledButKeepTheirTooltips) {
    for (const int32_t frames : {0, 48}) {
        // The flags live across all the frames below. The pill is clicked before the play button,
        // so its flag must outlast the later frames in which it is not clicked.
        bool pill_clicked = false, play_clicked = false, tooltip = false;
        ItemRect pill, play;
        float pill_width = 0.0f, end_x = 0.0f;
        const auto draw = [&](ImVec2 mouse, bool down) {
            frames_.Step(mouse, down, [&] {
                // Built anew in each frame because the pieces move its x; a kept context would
                // push the row further right every frame.
                TransportPieceContext context = TransportAt(frames);
                pill_width = MeasureTransportPill(context, "In");
                DrawTransportPill(context, "##in", "In", "Set In Point [I]", pill_clicked, pill);
                end_x = DrawTransportIconButton(context, 4, "##play", false, "Play [Space]", play_clicked, play);
                tooltip = PieceTooltipUp();
            });
        };
        // A first frame with the mouse off the pieces fills in their rectangles, from which the
        // two centres to click are worked out.
        draw(ImVec2(0, 0), false);
        const ImVec2 on_pill((pill.min_x + pill.max_x) / 2, (pill.min_y + pill.max_y) / 2);
        const ImVec2 on_play((play.min_x + play.max_x) / 2, (play.min_y + play.max_y) / 2);
        for (const ImVec2 at : {on_pill, on_play}) {
            // `tooltip` is overwritten by every frame, so it is checked after the second hover
            // frame and before the press.
            draw(at, false);
            draw(at, false);
            EXPECT_TRUE(tooltip) << frames;
            draw(at, true);
            draw(at, false);
        }
        EXPECT_EQ(pill_clicked, frames > 0);
        EXPECT_EQ(play_clicked, frames > 0);
        EXPECT_FLOAT_EQ(pill.max_x - pill.min_x, pill_width);
        EXPECT_FLOAT_EQ(play.min_x, 10.0f + pill_width) << "the pill advanced the cursor";
        EXPECT_FLOAT_EQ(end_x, 10.0f + pill_width + 30.0f);
    }
}

TEST_F(EssentialPieces, TransportButtonsUseTheirIconKindsAndReportAClick) {
    // Elements 0 and 8 have no icon and give -1, and so does 11, the first index past the table.
    const int kinds[11] = {-1, 4, 100, 6, 7, 8, 101, 9, -1, 16, 14};
    for (int32_t element = 0; element < 11; ++element) EXPECT_EQ(TransportIconKind(element), kinds[element]);
    EXPECT_EQ(TransportIconKind(11), -1);
    for (const int32_t frames : {10, 0}) {
        bool clicked = false;
        ItemRect rect;
        float end_x = 0.0f;
        // Click's own result is of no use here, as the lambda returns false; the button reports
        // through `clicked`. The rectangle and the advance are expected with 0 frames too.
        Click(ImVec2(25, 25), [&] {
            TransportPieceContext context = TransportAt(frames);
            end_x = DrawTransportIconButton(context, 6, "##last", false, "", clicked, rect);
            return false;
        });
        EXPECT_EQ(clicked, frames > 0) << "a clip without frames reports no click";
        EXPECT_TRUE(rect.drawn);
        EXPECT_FLOAT_EQ(rect.min_x, 10.0f);
        EXPECT_FLOAT_EQ(end_x, 40.0f) << "the button advanced the cursor by its size";
    }
}

TEST_F(EssentialPieces, FoldButtonTogglesTheFoldAndItsChevronPointsTheWayItOpens) {
    ToolbarFold fold;
    fold.offset_x = 12.0f;
    bool changed = false;
    ItemRect rect;
    const ToolbarPieceContext context{1.0f, 32.0f, 4.0f, nullptr};
    EXPECT_TRUE(Click(ImVec2(8, 8), [&] {
        // Comparing the fold around the call tells that this frame toggled it. A second toggle in
        // another frame would still pass here, but would leave the toolbar unfolded for the next
        // check.
        const bool was = fold.folded;
        DrawToolbarFoldButton(context, fold, changed, rect, "Fold the toolbar");
        return fold.folded != was;
    }));
    EXPECT_TRUE(fold.folded);
    EXPECT_TRUE(changed);
    EXPECT_EQ(fold.offset_x, 12.0f) << "folding keeps the drag offset";
    EXPECT_EQ(rect.max_x - rect.min_x, 20.0f);
    EXPECT_EQ(rect.max_y - rect.min_y, 32.0f);
    // Index 1 is the tip; 0 and 2 are the ends of the arms, one half size above and below the
    // centre: 20 - 4 = 16 and 20 + 4 = 24.
    const FoldChevron unfolded = FoldChevronPoints(false, 50.0f, 20.0f, 4.0f);
    EXPECT_LT(unfolded.x[1], unfolded.x[0]) << "unfolded, the tip points left";
    const FoldChevron folded = FoldChevronPoints(true, 50.0f, 20.0f, 4.0f);
    EXPECT_GT(folded.x[1], folded.x[0]) << "folded, the tip points right";
    EXPECT_EQ(folded.y[0], 16.0f);
    EXPECT_EQ(folded.y[2], 24.0f);
}

TEST_F(EssentialPieces, ALitDropdownIsFilledWithTheAccentEvenClosedAndNotHovered) {
    const ToolbarPieceContext context{1.0f, 32.0f, 4.0f, nullptr};
    for (const bool lit : {true, false}) {
        std::set<uint32_t> colours;
        uint32_t chevron = 0;
        ItemRect rect;
        // The mouse is far from the button, so any fill found comes from `lit` and not from
        // hovering.
        frames_.Step(ImVec2(900, 300), false, [&] {
            const int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
            chevron = DrawToolbarDropdownButton(context, "##compare", "##compare_menu", 40.0f, lit, true, rect);
            colours = PieceColoursSince(first);
        });
        EXPECT_EQ(colours.count(ThemeColorU32(12)) == 1, lit);
        EXPECT_EQ(colours.count(ThemeColorU32(2)), 0u) << "neither hovered nor open";
        // The button returns the colour for its chevron instead of a click: slot 13 on the lit
        // fill, slot 7 otherwise.
        EXPECT_EQ(chevron, ThemeStyleColorU32(lit ? 13 : 7, 1.0f));
        EXPECT_TRUE(rect.drawn);
    }
    uint32_t faded = 0;
    ItemRect rect;
    frames_.Step(ImVec2(900, 300), false, [&] {
        // With the last flag false the chevron colour comes back at 0.4 opacity.
        faded = DrawToolbarDropdownButton(context, "##layer", "##layer_menu", 40.0f, false, false, rect);
    });
    EXPECT_EQ(faded, ThemeStyleColorU32(7, 0.4f));
}

TEST(ToolbarOffset, StaysInsideItsBoundsButItsOwnPlaceIsNeverMoved) {
    const ToolbarBounds bounds{0.0f, 0.0f, 800.0f, 600.0f};
    // The toolbar 200 x 40 at base (300, 500): dragged 400 right and 100 down.
    PlacedBox moved = ClampToolbarOffset(300.0f, 500.0f, 400.0f, 100.0f, 200.0f, 40.0f, bounds, 1.0f);
    // The drag is cut to what keeps a margin of 6 at the far edges: 800 - 6 - 200 - 300 = 294
    // across, and 600 - 6 - 40 - 500 = 54 down.
    EXPECT_EQ(moved.x, 800.0f - 6.0f - 200.0f - 300.0f);
    EXPECT_EQ(moved.y, 600.0f - 6.0f - 40.0f - 500.0f);
    moved = ClampToolbarOffset(300.0f, 500.0f, -900.0f, -900.0f, 200.0f, 40.0f, bounds, 2.0f);
    // At scale 2 the margin is 12, so the offsets stop at 12 - 300 = -288 and 12 - 500 = -488.
    EXPECT_EQ(moved.x, 12.0f - 300.0f) << "a margin of round(6 s)";
    EXPECT_EQ(moved.y, 12.0f - 500.0f);
    // The base itself lies outside the bounds here, yet the result stays 0,0: clamping applies to
    // a dragged toolbar.
    moved = ClampToolbarOffset(2000.0f, 2000.0f, 0.0f, 0.0f, 200.0f, 40.0f, bounds, 1.0f);
    EXPECT_EQ(moved.x, 0.0f) << "an offset of 0,0 is never clamped";
    EXPECT_EQ(moved.y, 0.0f);
    // Bounds of zero width count as no bounds, so the offset comes back as given.
    moved = ClampToolbarOffset(300.0f, 500.0f, 400.0f, 100.0f, 200.0f, 40.0f, ToolbarBounds{0, 0, 0, 600}, 1.0f);
    EXPECT_EQ(moved.x, 400.0f) << "no bounds";
    // A box of 900 cannot fit the 788 between the margins; the left edge wins over the right one.
    const PlacedBox big = ClampBoxIntoRect(50.0f, 50.0f, 900.0f, 40.0f, 0.0f, 0.0f, 800.0f, 600.0f, 6.0f);
    EXPECT_EQ(big.x, 6.0f) << "a box wider than the bounds keeps to the left edge";
}

// A bare wheel scrolls the panel past a field and leaves it; with a modifier
// held it steps the hovered field, within its range.
TEST_F(EssentialPieces, AWheelNotchWithAModifierStepsTheHoveredSliderWithinItsRange) {
    // Both values start closer to a limit than one step, so that a step has to be clamped.
    float gamma = 9.98f;
    float hue = -179.5f;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        ImGui::SetNextItemWidth(200.0f);
        ImGui::DragFloat("##gamma", &gamma, 0.01f, 0.1f, 10.0f);
        // It is given the value but no id, so it has to follow its own field directly, before
        // another item is submitted.
        WheelAdjustHovered(&gamma, 0.05f, 0.1f, 10.0f);
        ImGui::SetCursorScreenPos(ImVec2(0, 100));
        ImGui::SetNextItemWidth(200.0f);
        ImGui::DragFloat("##hue", &hue, 1.0f, -180.0f, 180.0f);
        WheelAdjustHovered(&hue, 1.0f, -180.0f, 180.0f);
    };
    for (int frame = 0; frame < 3; ++frame) {
        // The first two frames let the hover settle; the notch comes in the third.
        frames_.Io().MouseWheel = frame == 2 ? 1.0f : 0.0f;
        frames_.Step(ImVec2(20, 10), false, draw);
    }
    EXPECT_FLOAT_EQ(gamma, 9.98f) << "a bare wheel leaves the field";
    frames_.Io().KeyCtrl = true;
    frames_.Io().MouseWheel = 1.0f;
    frames_.Step(ImVec2(20, 10), false, draw);
    EXPECT_FLOAT_EQ(gamma, 10.0f) << "9.98 + 0.05 stops at the maximum";
    EXPECT_FLOAT_EQ(hue, -179.5f) << "the slider not hovered keeps its value";
    // Two notches down would give -179.5 - 2 = -181.5, which stops at the minimum of -180.
    frames_.Io().MouseWheel = -2.0f;
    frames_.Step(ImVec2(20, 110), false, draw);
    EXPECT_FLOAT_EQ(hue, -180.0f);
    frames_.Io().KeyCtrl = false;
}

// The arrow head sits on the arc's start (-27 degrees) and the arc ends at
// 243 degrees: a head drawn at the wrong end points the arrow backwards.
TEST_F(EssentialPieces, TheResetArrowsHeadSitsOnTheArcsStart) {
    std::vector<ImVec2> points;
    frames_.Step(ImVec2(900, 300), false, [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int first = list->VtxBuffer.Size;
        DrawResetArrowIcon(list, ImVec2(100, 100), 32.0f, 0xffffffffu, 2.0f);
        for (int i = first; i < list->VtxBuffer.Size; ++i) points.push_back(list->VtxBuffer[i].pos);
    });
    // Anti-aliasing and the stroke's width move the vertices a little off the line.
    const auto near = [&points](float x, float y, float within = 1.5f) {
        return std::any_of(points.begin(), points.end(),
                           [&](ImVec2 p) { return std::hypot(p.x - x, p.y - y) < within; });
    };
    // An icon of 32 is expected to have an arc radius of 10 and a head of 6.
    const float r = 10.0f, h = 6.0f;
    // The arc's start, 27 degrees above the horizontal as y runs downwards: about 108.9, 95.5. The
    // three corners of the head are measured from it.
    const float px = 100.0f + r * std::cos(-0.47123894f), py = 100.0f + r * std::sin(-0.47123894f);
    EXPECT_TRUE(near(px - h, py - 0.2f * h));
    EXPECT_TRUE(near(px + 0.6f * h, py - 0.9f * h));
    EXPECT_TRUE(near(px + 0.5f * h, py + 0.6f * h));
    EXPECT_TRUE(near(100.0f + r * std::cos(4.24115f), 100.0f + r * std::sin(4.24115f), 2.5f)) << "the arc's far end";
    // 5.06 radians is about 290 degrees, near the middle of the gap between the arc's end at 243
    // and its start at 333 (-27).
    EXPECT_FALSE(near(100.0f + r * std::cos(5.06f), 100.0f + r * std::sin(5.06f))) << "the gap stays open";
}

TEST_F(EssentialPieces, ACheckboxFitsOnTheLineOnlyWithRoomForItsSquareAndLabel) {
    // Both start at the opposite of what is expected, so a frame that never ran its lambda would
    // fail the test.
    bool fits_wide = false, fits_narrow = true;
    float needed = 0.0f;
    frames_.Step(ImVec2(900, 300), false, [&] {
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        ImGui::Button("Before", ImVec2(100, 20));
        const ImGuiStyle& style = ImGui::GetStyle();
        // The button ends at x = 100. After it come the item spacing, the square (as wide as a
        // frame is high), the inner spacing and the label. A limit of exactly this sum still fits;
        // one pixel less does not.
        needed = 100.0f + style.ItemSpacing.x + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                 ImGui::CalcTextSize("A|B").x;
        fits_wide = FitsOnLineWithCheckbox(needed, "A|B");
        fits_narrow = FitsOnLineWithCheckbox(needed - 1.0f, "A|B");
    });
    EXPECT_TRUE(fits_wide);
    EXPECT_FALSE(fits_narrow);
}

TEST_F(EssentialPieces, SectionHeaderClicksAcrossTheWidthAndLightsItsInkOnHover) {
    bool open = false;
    ItemRect rect;
    // x = 300 is far to the right of the short label, so the click shows that the whole row takes
    // it, not the text alone.
    EXPECT_TRUE(Click(ImVec2(300, 60), [&] {
        ImGui::SetCursorScreenPos(ImVec2(0, 50));
        return EssentialSectionHeader("##notes_section", "Notes", open, rect, 1.0f);
    }));
    EXPECT_TRUE(RectHolds(rect, ImVec2(300, 60)));
    EXPECT_FLOAT_EQ(rect.max_y - rect.min_y, ImGui::GetFrameHeight());
    for (const bool hovered : {true, false}) {
        std::set<uint32_t> colours;
        frames_.Step(hovered ? ImVec2(300, 60) : ImVec2(900, 300), false, [&] {
            ImGui::SetCursorScreenPos(ImVec2(0, 50));
            const int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
            EssentialSectionHeader("##notes_section", "Notes", open, rect, 1.0f);
            colours = PieceColoursSince(first);
        });
        // The ink changes from slot 8 to slot 7 under the mouse, while the rule above keeps slot 5
        // in both cases.
        EXPECT_TRUE(colours.count(ThemeColorU32(hovered ? 7 : 8))) << hovered;
        EXPECT_TRUE(colours.count(ThemeColorU32(5))) << "the rule above";
    }
    bool stacks_balanced = false;
    frames_.Step(ImVec2(900, 300), false, [&] {
        // A heading that pushes a font has to pop it again, or the text drawn after it would use
        // the wrong one.
        const int fonts = GImGui->FontStack.Size;
        EssentialHeading("Shot");
        stacks_balanced = fonts == GImGui->FontStack.Size;
    });
    EXPECT_TRUE(stacks_balanced);
}

}  // namespace
