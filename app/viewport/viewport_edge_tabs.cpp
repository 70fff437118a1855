/*
 * Marks the edges of the current ImGui window behind which an auto-hidden panel waits, and reports
 * those marks as JSON. DrawViewportEdgeTabs decides which panels are hidden, has EdgeTabShapes
 * turn that into rectangles and arrows, stores them with the ImGui frame number in one main-thread
 * static, then paints from the stored list. EdgeTabsJson reads the same static and uses the frame
 * number to tell a current list from an old one. The geometry and the pulse depend on their
 * arguments alone.
 */
#include "app/viewport/viewport_edge_tabs.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "viewer/presentation_mode.h"

namespace {

constexpr float kHalfLength = 40.0f;  // along the edge, either side of its middle
constexpr float kDepth = 6.0f;        // into the viewer
constexpr float kRounding = 3.0f;
constexpr int32_t kLaserPointerTool = 4;

struct DrawnTabs {
    std::vector<EdgeTabShape> shapes;
    // Far enough back that EdgeTabsJson finds the list out of date before the first draw, even at
    // ImGui frame 0 (-100 < -1).
    int frame = -100;
};

DrawnTabs& DrawnEdgeTabs() {
    static DrawnTabs drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

const char* SideName(EdgeTabSide side) {
    switch (side) {
        case EdgeTabSide::kLeft: return "left";
        case EdgeTabSide::kRight: return "right";
        case EdgeTabSide::kBottom: return "bottom";
        case EdgeTabSide::kTop: return "top";
    }
    return "";
}

// Rounds only the two corners that face the picture; the pair on the window's edge stays square,
// so the tab sits flush.
ImDrawFlags RoundedInside(EdgeTabSide side) {
    switch (side) {
        case EdgeTabSide::kLeft: return ImDrawFlags_RoundCornersRight;
        case EdgeTabSide::kRight: return ImDrawFlags_RoundCornersLeft;
        case EdgeTabSide::kBottom: return ImDrawFlags_RoundCornersTop;
        case EdgeTabSide::kTop: return ImDrawFlags_RoundCornersBottom;
    }
    return ImDrawFlags_None;
}

ImU32 WithAlpha(ImU32 colour, float alpha) {
    // The clamp keeps the value within 0 to 255, so the shift cannot spill into the colour bits.
    // The colour's own alpha is replaced, not multiplied: 0.5 gives 127.
    const int a = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return (colour & ~IM_COL32_A_MASK) | (static_cast<ImU32>(a) << IM_COL32_A_SHIFT);
}

}  // namespace

std::vector<EdgeTabShape> EdgeTabShapes(float x0, float y0, float x1, float y1, const EdgeTabsHidden& hidden) {
    const float mid_x = (x0 + x1) / 2.0f, mid_y = (y0 + y1) / 2.0f;
    std::vector<EdgeTabShape> shapes;
    // With x0 = 100 and mid_y = 300 the left tab covers 100 to 106 by 260 to 340, and its arrow
    // runs (101, 296), (105, 300), (101, 304), one pixel clear of either side.
    if (hidden.left)
        shapes.push_back({EdgeTabSide::kLeft,
                          x0,
                          mid_y - kHalfLength,
                          x0 + kDepth,
                          mid_y + kHalfLength,
                          {x0 + 1, mid_y - 4, x0 + 5, mid_y, x0 + 1, mid_y + 4}});
    if (hidden.right)
        shapes.push_back({EdgeTabSide::kRight,
                          x1 - kDepth,
                          mid_y - kHalfLength,
                          x1,
                          mid_y + kHalfLength,
                          {x1 - 1, mid_y - 4, x1 - 5, mid_y, x1 - 1, mid_y + 4}});
    if (hidden.bottom)
        shapes.push_back({EdgeTabSide::kBottom,
                          mid_x - kHalfLength,
                          y1 - kDepth,
                          mid_x + kHalfLength,
                          y1,
                          {mid_x - 4, y1 - 1, mid_x, y1 - 5, mid_x + 4, y1 - 1}});
    if (hidden.top)
        shapes.push_back({EdgeTabSide::kTop,
                          mid_x - kHalfLength,
                          y0,
                          mid_x + kHalfLength,
                          y0 + kDepth,
                          {mid_x - 4, y0 + 1, mid_x, y0 + 5, mid_x + 4, y0 + 1}});
    return shapes;
}

// The sine swings by 0.3 around 0.4, and one full pulse lasts 2π/3, about 2.1 seconds.
float EdgeTabPulse(double seconds) { return static_cast<float>(std::sin(3.0 * seconds) * 0.3 + 0.4); }

void DrawViewportEdgeTabs(int32_t paint_tool, const FullScreenPanels& panels) {
    const bool tool_free = paint_tool < 0 || paint_tool == kLaserPointerTool;
    // Returning here leaves the stored list as it was; EdgeTabsJson drops it by its age.
    if (CurrentPresentationState().on || !PanelsAutoHideActive() || !Preferences().show_hover_indicators || !tool_free)
        return;
    EdgeTabsHidden hidden;
    // A panel the user closed gets no tab, and neither does one that is still partly slid in: the
    // reveal must have come down to zero.
    hidden.left = !panels.choices.media_closed && PanelReveal(panels, kPanelMedia, true) <= 0.0f;
    hidden.right = ColourPanel().inspector_shown && !panels.choices.inspector_closed &&
                   PanelReveal(panels, kPanelInspector, true) <= 0.0f;
    hidden.bottom = PanelReveal(panels, kPanelTimeline, true) <= 0.0f;
    // There is no top bar to call over the picture in this build.
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    DrawnTabs& drawn = DrawnEdgeTabs();
    // Stored before the empty check, so a frame without hidden panels replaces the previous
    // frame's tabs.
    drawn.shapes = EdgeTabShapes(at.x, at.y, at.x + size.x, at.y + size.y, hidden);
    drawn.frame = ImGui::GetFrameCount();
    if (drawn.shapes.empty()) return;
    const float pulse = EdgeTabPulse(glfwGetTime());
    const ImU32 arrow = WithAlpha(ThemeColor(kThemeAccent, 255), pulse);
    const ImU32 tab = WithAlpha(ThemeColor(kThemeDeepestBackground, 255), pulse * 0.5f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (const EdgeTabShape& shape : drawn.shapes) {
        list->AddRectFilled(ImVec2(shape.x0, shape.y0), ImVec2(shape.x1, shape.y1), tab, kRounding,
                            RoundedInside(shape.side));
        list->AddTriangleFilled(ImVec2(shape.arrow[0], shape.arrow[1]), ImVec2(shape.arrow[2], shape.arrow[3]),
                                ImVec2(shape.arrow[4], shape.arrow[5]), arrow);
    }
}

nlohmann::json EdgeTabsJson() {
    nlohmann::json tabs = nlohmann::json::array();
    const DrawnTabs& drawn = DrawnEdgeTabs();
    // The context is tested first because GetFrameCount needs one. A list drawn in frame 10 is
    // still reported in frame 11 and is gone in frame 12, so a call made before this frame's draw
    // still sees the last tabs.
    if (ImGui::GetCurrentContext() == nullptr || drawn.frame < ImGui::GetFrameCount() - 1) return tabs;
    for (const EdgeTabShape& shape : drawn.shapes)
        tabs.push_back({{"side", SideName(shape.side)}, {"rect", {shape.x0, shape.y0, shape.x1, shape.y1}}});
    return tabs;
}
