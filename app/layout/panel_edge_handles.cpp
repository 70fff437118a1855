/*
 * Draws a small round button at the edge where a panel is hidden and shows the panel again when it
 * is clicked. DrawPanelEdgeHandles works out the places, records them with the frame number in one
 * static record, then draws each handle and acts on its click. The two readers at the end serve
 * that record to other code as rectangles or JSON, and treat it as empty once it is too old.
 */
#include "app/layout/panel_edge_handles.h"

#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/layout/session_panels_window.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "ui/layout/panel_menu.h"
#include "ui/theme_colour_lookup.h"
#include "viewer/presentation_mode.h"

namespace {

constexpr int kDiscColour = 117, kDiscActiveColour = 118, kGlyphColour = 119, kGlyphActiveColour = 120;
constexpr int kOutlineColour = 121;

// The frame number tells readers whether `places` is still current. Starting at -100 makes the
// record stale before the first drawing, even at frame count 0.
struct DrawnHandles {
    std::vector<EdgeHandlePlace> places;
    int frame = -100;
};

DrawnHandles& TheDrawnHandles() {
    static DrawnHandles drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Handles the same three panels that EdgeHandlePlaces can return; a new kind of handle needs its
// branch here too, or its click is only logged.
void BringPanelBack(FullScreenPanels& panels, PanelKind panel) {
    if (panel == PanelKind::ReviewSession) ShowReviewSessionBar(true);
    if (panel == PanelKind::MediaSession) ChooseMediaPanelClosed(panels, false, false);
    if (panel == PanelKind::Inspector) ColourPanel().inspector_shown = true;
    WriteInfoLog(std::string("[UI] panel brought back from its edge handle: ") + PanelKindInfoFor(panel).window_name);
}

// The way the panel comes back from, drawn as a chevron: a letter "v" or
// ">" would read as text, not as a sign. `direction` is "v", ">" or "<".
void DrawChevron(ImDrawList* draw, ImVec2 centre, const char* direction, ImU32 colour) {
    // With a radius of 14, a is 4.48 and b is 2.52, so the chevron is about 9 pixels across its
    // opening and 5 deep.
    const float a = kEdgeHandleRadius * 0.32f, b = kEdgeHandleRadius * 0.18f;
    ImVec2 points[3];
    if (direction[0] == 'v') {
        points[0] = ImVec2(centre.x - a, centre.y - b), points[1] = ImVec2(centre.x, centre.y + b);
        points[2] = ImVec2(centre.x + a, centre.y - b);
    } else {
        // The sign mirrors the shape: for ">" the middle point lies right of the two ends, for any
        // other glyph left of them.
        const float x = direction[0] == '>' ? b : -b;
        points[0] = ImVec2(centre.x - x, centre.y - a), points[1] = ImVec2(centre.x + x, centre.y);
        points[2] = ImVec2(centre.x - x, centre.y + a);
    }
    draw->AddPolyline(points, 3, colour, ImDrawFlags_None, 2.0f);
}

// A window of its own per handle, so that its click never reaches the viewer below.
bool DrawHandle(const EdgeHandlePlace& place) {
    const float r = kEdgeHandleRadius;
    ImGui::SetNextWindowPos(ImVec2(place.x - r, place.y - r));
    ImGui::SetNextWindowSize(ImVec2(2 * r, 2 * r));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    // The window is exactly as large as its button, so padding would push the button partly out of
    // it. Begin reads both variables, so they are pushed before it and popped straight after,
    // which keeps them from the tooltip.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The short_id gives each handle its own ImGui window; the button inside can then use the same
    // "##handle" name every time, as ids are scoped by window.
    ImGui::Begin((std::string("##edge_handle_") + PanelKindInfoFor(place.panel).short_id).c_str(), nullptr, kFlags);
    ImGui::PopStyleVar(2);
    // Raised on each drawing, so a panel focused since then does not cover the handle.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // The whole 28 by 28 pixel square answers the pointer, not just the disc, and the click counts
    // on release over it.
    const bool clicked = ImGui::InvisibleButton("##handle", ImVec2(2 * r, 2 * r));
    const bool active = ImGui::IsItemActive() || ImGui::IsItemHovered();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Show %s", PanelKindInfoFor(place.panel).window_name);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 centre(place.x, place.y);
    draw->AddCircleFilled(centre, r, ThemeColorU32(active ? kDiscActiveColour : kDiscColour), 24);
    draw->AddCircle(centre, r, ThemeColorU32(kOutlineColour), 24, 1.5f);
    DrawChevron(draw, centre, place.glyph, ThemeColorU32(active ? kGlyphActiveColour : kGlyphColour));
    ImGui::End();
    return clicked;
}

}  // namespace

std::vector<EdgeHandlePlace> EdgeHandlePlaces(float x, float y, float w, float h, bool top_hidden, bool left_hidden,
                                              bool right_hidden) {
    // For a work area of 1000 by 600 at the origin, the centres are (500, 14) for the top, (14,
    // 300) for the left and (986, 300) for the right.
    const float r = kEdgeHandleRadius, middle = y + h / 2;
    std::vector<EdgeHandlePlace> places;
    if (top_hidden) places.push_back({PanelKind::ReviewSession, "v", x + w / 2, y + r});
    if (left_hidden) places.push_back({PanelKind::MediaSession, ">", x + r, middle});
    if (right_hidden) places.push_back({PanelKind::Inspector, "<", x + w - r, middle});
    return places;
}

void DrawPanelEdgeHandles(FullScreenPanels& panels, bool sliding) {
    // An enlarged panel covers the edges: a handle would bring a panel over it.
    if (sliding || CurrentPresentationState().on || !EnlargedPanel().empty()) return;
    // The early return above leaves the last record untouched; readers drop it by its age, so it
    // needs no clearing.
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // A media panel that is still partly out counts as shown and gets no handle.
    const bool left_hidden = PanelReveal(panels, kPanelMedia, false) <= 0.0f;
    const bool right_hidden = !ColourPanel().inspector_shown;
    DrawnHandles& drawn = TheDrawnHandles();
    // Recorded before any click is handled, so a handle clicked in this frame stays listed until a
    // later call works the places out again.
    drawn.places = EdgeHandlePlaces(main->WorkPos.x, main->WorkPos.y, main->WorkSize.x, main->WorkSize.y,
                                    !ReviewSessionBarShown(), left_hidden, right_hidden);
    drawn.frame = ImGui::GetFrameCount();
    for (const EdgeHandlePlace& place : drawn.places)
        if (DrawHandle(place)) BringPanelBack(panels, place.panel);
}

std::vector<ScreenRect> DrawnEdgeHandleRects() {
    const DrawnHandles& drawn = TheDrawnHandles();
    std::vector<ScreenRect> rects;
    // The context is tested first because GetFrameCount needs one. A record from frame 99 is still
    // served at frame 100, before that frame's handles are drawn, and is dropped at 101.
    if (ImGui::GetCurrentContext() == nullptr || drawn.frame < ImGui::GetFrameCount() - 1) return rects;
    const float r = kEdgeHandleRadius;
    for (const EdgeHandlePlace& place : drawn.places)
        rects.push_back({place.x - r, place.y - r, place.x + r, place.y + r});
    return rects;
}

nlohmann::json EdgeHandlesJson() {
    const DrawnHandles& drawn = TheDrawnHandles();
    // Made an array explicitly, so that no handles reads as [] and not as null.
    nlohmann::json handles = nlohmann::json::array();
    if (ImGui::GetCurrentContext() == nullptr || drawn.frame < ImGui::GetFrameCount() - 1) return handles;
    const float r = kEdgeHandleRadius;
    for (const EdgeHandlePlace& place : drawn.places)
        handles.push_back({{"panel", PanelKindInfoFor(place.panel).short_id},
                           {"glyph", place.glyph},
                           {"rect", {place.x - r, place.y - r, place.x + r, place.y + r}}});
    return handles;
}
