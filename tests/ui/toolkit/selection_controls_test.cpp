// The kit's choice controls: segment geometry, clicks, and the theme slots
// each state draws in.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/selection_controls.h"

namespace {

// Draw puts the control at the screen origin, so this point falls inside the toggles (120 x 30)
// and pills (80 x 30) that are clicked with it.
const ImVec2 kOverControl(20.0f, 15.0f);
// Outside the largest control drawn here, which is 300 wide and 40 high at most, so a frame drawn
// with the mouse here shows the idle colours.
const ImVec2 kAwayFromControl(900.0f, 300.0f);

// What one frame of a control left behind: the distinct packed colours of its visible vertices,
// the value the control returned, and the layout cursor, which tells how much room the control
// reserved.
struct DrawnControl {
    std::set<uint32_t> colours;
    bool result = false;
    ImVec2 cursor_after;
};

// The dark theme is set before each test because the expected colours are looked up in whatever
// theme is active. The frames are a member so that several Draw calls in one test continue the
// same ImGui session; a click needs that, as its press and release fall in different frames.
class SelectionControls : public ::testing::Test {
protected:
    void SetUp() override { SetActiveThemeId(kThemeDark); }

    // Runs one frame and collects only what the control itself adds to the window's draw list.
    // Colours are kept as a set, so a test can ask whether a colour appears but not how often or
    // where.
    DrawnControl Draw(ImVec2 mouse, bool down, const std::function<bool()>& control) {
        DrawnControl drawn;
        frames_.Step(mouse, down, [&] {
            // Without this the window's padding would shift the control, and the tests could not
            // read its local coordinates as screen coordinates.
            ImGui::SetCursorScreenPos(ImVec2(0.0f, 0.0f));
            ImDrawList* list = ImGui::GetWindowDrawList();
            // Vertices before this index belong to the window, so the loop below starts here to
            // leave their colours out.
            const int first = list->VtxBuffer.Size;
            drawn.result = control();
            drawn.cursor_after = ImGui::GetCursorScreenPos();
            // The anti-aliased fringe's see-through vertices are not a colour drawn.
            for (int i = first; i < list->VtxBuffer.Size; ++i)
                if ((list->VtxBuffer[i].col & IM_COL32_A_MASK) != 0) drawn.colours.insert(list->VtxBuffer[i].col);
        });
        return drawn;
    }

    // Hovers, presses and releases over three frames, and counts an answer on either the press or
    // the release. The release frame is the left operand of the "or", so it is drawn even when the
    // press already answered; otherwise the button would still be held in the next Draw.
    bool ClickAt(ImVec2 at, const std::function<bool()>& control) {
        Draw(at, false, control);
        const bool on_press = Draw(at, true, control).result;
        return Draw(at, false, control).result || on_press;
    }

    testsupport::HeadlessFrames frames_;
};

// The expected spans leave 3 at both ends and 2 between segments. Three segments in 300 share 300
// - 6 - 4 = 290, so each is 96.67, rounded to 97, and they start at 3, 102 and 201. The last runs
// to 297 and is 96 wide, which absorbs the rounding error. With weights, 200 leaves 192: a quarter
// is 48, and the rest from 53 to 197 is 144.
TEST(SegmentGeometry, TheLastSegmentTakesWhatTheRoundedOthersLeave) {
    const float quarter[] = {0.25f, 0.75f};
    const struct {
        int32_t count;
        float width;
        // Null shares the width equally.
        const float* weights;
        std::vector<std::pair<float, float>> spans;  // x, width
    } cases[] = {
        {3, 300.0f, nullptr, {{3, 97}, {102, 97}, {201, 96}}},
        {2, 200.0f, quarter, {{3, 48}, {53, 144}}},
        {1, 50.0f, nullptr, {{3, 44}}},
    };
    for (const auto& c : cases) {
        // SegmentSpans writes through a bare pointer, so the buffer must already hold one span per
        // segment.
        std::vector<SegmentSpan> spans(static_cast<size_t>(c.count));
        SegmentSpans(c.count, c.width, 1.0f, c.weights, spans.data());
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].x, c.spans[i].first) << c.count << " segments, #" << i;
            EXPECT_EQ(spans[i].width, c.spans[i].second) << c.count << " segments, #" << i;
        }
    }
}

TEST_F(SelectionControls, ASegmentedControlReportsTheSegmentClickedAndTakesItsSize) {
    const char* labels[] = {"A##seg", "A/B##seg", "B##seg"};
    ScreenRect rects[3];
    // Overwritten on every frame drawn, so after ClickAt it holds the answer of the release frame.
    // A control that answered on the press alone would leave -1 here and fail the check below.
    int32_t clicked = -1;
    const auto control = [&] {
        clicked = DrawSegmentedControl(labels, 3, 0, ImVec2(300.0f, 30.0f), 1.0f, nullptr, rects);
        return clicked >= 0;
    };
    // x = 150 lies in the middle segment, which covers 102 to 199.
    ASSERT_TRUE(ClickAt(ImVec2(150.0f, 15.0f), control));
    EXPECT_EQ(clicked, 1);
    // The rectangles follow the span geometry: the last segment is 201 + 96 = 297 at its right
    // edge, and the same margin of 3 above and below turns a height of 30 into 3 to 27.
    EXPECT_EQ(rects[2].x0, 201.0f);
    EXPECT_EQ(rects[2].x1, 297.0f);
    EXPECT_EQ(rects[0].y0, 3.0f);
    EXPECT_EQ(rects[0].y1, 27.0f);
    const DrawnControl idle = Draw(kAwayFromControl, false, control);
    EXPECT_TRUE(idle.colours.count(ThemeColorU32(12))) << "the selected segment's fill";
    EXPECT_TRUE(idle.colours.count(ThemeColorU32(13))) << "the selected segment's text";
    EXPECT_TRUE(idle.colours.count(ThemeColorU32(9))) << "the others' text";
    EXPECT_FALSE(idle.colours.count(ThemeColorU32(91))) << "nothing hovered";
    // The whole height of 30 is reserved as one item, so the next one starts a style spacing below
    // it.
    EXPECT_EQ(idle.cursor_after.y, 30.0f + ImGui::GetStyle().ItemSpacing.y);

    // A count of zero must give a negative answer, add no vertices and leave the cursor where Draw
    // put it, even though the requested size is 300 x 30.
    const DrawnControl none =
        Draw(kAwayFromControl, false, [&] { return DrawSegmentedControl(labels, 0, 0, ImVec2(300, 30), 1.0f) >= 0; });
    EXPECT_FALSE(none.result);
    EXPECT_TRUE(none.colours.empty());
    EXPECT_EQ(none.cursor_after.y, 0.0f) << "a control of no segments reserves nothing";
}

TEST_F(SelectionControls, ADisabledToggleDrawsDimAndNeverClicks) {
    bool painted = false;
    // Fills its whole box in the colour it is handed, so the icon's colour shows up among the
    // collected vertices, and records that it was called at all.
    const IconPainter icon = [&painted](ImDrawList* list, const ImVec2& a, const ImVec2& b, uint32_t colour) {
        painted = true;
        list->AddRectFilled(a, b, colour);
    };
    // The final argument disables the toggle; the calls further down leave it out and get an
    // enabled one.
    const auto disabled = [&] {
        return DrawOptionToggle("##t", "Loop", ImVec2(120, 30), false, 1.0f, icon, 12.0f, nullptr, 0.0f, false);
    };
    const DrawnControl drawn = Draw(kOverControl, false, disabled);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(drawn.colours.count(ThemeColorU32(10)));
    EXPECT_FALSE(drawn.colours.count(ThemeColorU32(91))) << "a disabled toggle is never hovered";
    EXPECT_FALSE(ClickAt(kOverControl, disabled));
    // The same id, place and size without the disabling argument does click, which shows that the
    // refusal above comes from the flag and not from a missed position.
    EXPECT_TRUE(ClickAt(kOverControl,
                        [&] { return DrawOptionToggle("##t", "Loop", ImVec2(120, 30), false, 1.0f, icon, 12.0f); }));

    const DrawnControl on = Draw(kAwayFromControl, false, [&] {
        return DrawOptionToggle("##t", "Loop", ImVec2(120, 30), true, 1.0f, icon, 12.0f);
    });
    EXPECT_TRUE(on.colours.count(ThemeColorU32(15)));
    EXPECT_TRUE(on.colours.count(ThemeColorU32(11))) << "the outline and the icon of an on toggle";

    // Sized to its content: only the part not given is worked out.
    const float width = OptionToggleWidth("Loop", 1.0f, 12.0f);
    // The fixed parts add up to 38 with a 12 px icon; the measured text is added before rounding,
    // so the total is a whole number of pixels.
    EXPECT_EQ(width, std::round(20.0f + 6.0f + 12.0f + ImGui::CalcTextSize("Loop").x));
    ImVec2 size;
    Draw(kAwayFromControl, false, [&] {
        // A width of 0 asks for the measured width, while the height of 40 is taken as given.
        const bool clicked = DrawOptionToggle("##auto", "Loop", ImVec2(0, 40), false, 1.0f, icon, 12.0f);
        // Must be read straight after the toggle, while it is still ImGui's last item.
        size = ImGui::GetItemRectSize();
        return clicked;
    });
    EXPECT_EQ(size.x, width);
    EXPECT_EQ(size.y, 40.0f);
}

TEST_F(SelectionControls, PillsAndDropdownsDrawTheirStates) {
    ScreenRect pill;
    const DrawnControl chosen = Draw(kAwayFromControl, false, [&] {
        return PillButton("##yes", "Yes", ImVec2(0, 0), ImVec2(80, 30), true, 0.5f, &pill);
    });
    // Comparing the whole set, rather than looking for single colours, also proves that a chosen
    // pill draws no outline in slot 6.
    EXPECT_EQ((std::set<uint32_t>{ThemeColorU32(12), ThemeColorU32(13)}), chosen.colours);
    EXPECT_EQ(pill.x1, 80.0f);
    const DrawnControl other = Draw(kAwayFromControl, false,
                                    [] { return PillButton("##no", "No", ImVec2(0, 0), ImVec2(80, 30), false, 0.5f); });
    EXPECT_TRUE(other.colours.count(ThemeColorU32(6))) << "a thin border is drawn 1 wide";
    EXPECT_TRUE(
        ClickAt(kOverControl, [] { return PillButton("##no", "No", ImVec2(0, 0), ImVec2(80, 30), false, 1.0f); }));

    const DrawnControl bare =
        Draw(kAwayFromControl, false, [] { return DrawDropdownButton("##menu", "", ImVec2(40, 28), false, 1.0f); });
    EXPECT_EQ((std::set<uint32_t>{ThemeColorU32(3), ThemeColorU32(6), ThemeColorU32(8)}), bare.colours)
        << "the fill, the outline and the chevron only";
    EXPECT_TRUE(
        Draw(kAwayFromControl, false, [] { return DrawDropdownButton("##menu", "", ImVec2(40, 28), true, 1.0f); })
            .colours.count(ThemeColorU32(11)))
        << "an open dropdown is lit";
}

}  // namespace
