/*
 * Chooses where the floating paint tools stand each frame and draws them there.
 * DrawFloatingPaintTools collects the facts, mostly from what the bar reported when it was last
 * drawn, and PlaceFloatingPaintTools turns them into a position by geometry alone. A main-thread
 * state carries the remembered spot, the user's own placement and the selection between frames.
 * The position is passed to the bar only when it differs noticeably from the present one.
 */
#include "app/paint/floating_paint_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_bar.h"
#include "ui/layout/panel_table.h"
#include "ui/layout/window_order.h"
#include "viewer/view_switch.h"

namespace {

// Growing an empty rectangle can give it an area, so callers test for emptiness before they grow
// one.
ScreenRect Grown(const ScreenRect& r, float d) { return {r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d}; }

// The comparisons are strict, so rectangles that only touch do not overlap. Tools whose top is at
// 100 are clear of a control whose bottom is at 100, which lets them stand exactly on a grown
// edge.
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Half a pixel of tolerance, so rounding does not count as a move.
bool FarApart(float a, float b) { return std::fabs(a - b) > 0.5f; }

ScreenRect At(float x, float y, const FloatingPaintToolsFacts& f) { return {x, y, x + f.width, y + f.height}; }

// The corner is known once the bar has been drawn at its size in this
// viewer: the tools stand there whole.
bool HomeInViewer(const FloatingPaintToolsFacts& f) {
    // No inset is asked for here, unlike in StepClearOf: a corner flush with the viewer's edge
    // still counts.
    return f.home_x >= f.viewer_x && f.home_y >= f.viewer_y && f.home_x + f.width <= f.viewer_x + f.viewer_width &&
           f.home_y + f.height <= f.viewer_y + f.viewer_height;
}

// The rectangle from the previous frame is accepted too, because this frame's may not be published
// yet. An older one is ignored, so a switch that is no longer drawn stops pushing the tools.
bool SwitchFresh(const FloatingPaintToolsFacts& f) {
    return !f.view_switch.IsEmpty() && (f.view_switch_frame == f.frame || f.view_switch_frame == f.frame - 1);
}

// The tools over a control on the picture: below, above or left of it, at
// least 10 x s inside the viewer. Nothing changes when none of them fits.
FloatingPaintToolsSpot StepClearOf(const FloatingPaintToolsFacts& f, const ScreenRect& grown, float s) {
    const float inset = 10.0f * s;
    const float top = f.viewer_y + inset, bottom = f.viewer_y + f.viewer_height - inset;
    const auto fits_y = [&](float y) { return y >= top && y + f.height <= bottom; };
    // Below is tried before above, with x unchanged. With s = 1, a viewer from 0 to 600, a control
    // from 500 to 560 and tools 50 high, below would end at 610, past 590, so they go above, at
    // 450.
    for (const float y : {grown.y1, grown.y0 - f.height}) {
        if (fits_y(y) && !Overlaps(At(f.x, y, f), grown)) return {f.x, y};
    }
    const float left_x = grown.x0 - f.width;
    if (left_x < f.viewer_x + inset || left_x + f.width > f.viewer_x + f.viewer_width - inset) return {f.x, f.y};
    if (fits_y(f.y) && !Overlaps(At(left_x, f.y, f), grown)) return {left_x, f.y};
    return {f.x, f.y};
}

}  // namespace

// `spot` is written only on success, so a caller can fill it with a fallback beforehand.
bool PlaceBesideBox(const ScreenRect& box, float width, float height, const ScreenRect& bounds, float margin, float gap,
                    const ScreenRect& avoid, FloatingPaintToolsSpot& spot) {
    // The order is the preference. With a box from x 100 to 200, gap 4, width 50, bounds 0 to 240
    // and margin 10, the right side would end at 254, past 230, so the left side at 46 is tried
    // next.
    const FloatingPaintToolsSpot sides[] = {{box.x1 + gap, box.y0},
                                            {box.x0 - gap - width, box.y0},
                                            {box.x0, box.y1 + gap},
                                            {box.x0, box.y0 - gap - height}};
    for (const FloatingPaintToolsSpot& side : sides) {
        const ScreenRect placed{side.x, side.y, side.x + width, side.y + height};
        const bool inside = placed.x0 >= bounds.x0 + margin && placed.y0 >= bounds.y0 + margin &&
                            placed.x1 <= bounds.x1 - margin && placed.y1 <= bounds.y1 - margin;
        if (inside && !Overlaps(placed, avoid)) {
            spot = side;
            return true;
        }
    }
    return false;
}

// The rules run by priority and the first that settles the matter returns: resting corner, text
// field, remembered spot, selection, then view switch. A scale of zero or less counts as 1.
FloatingPaintToolsSpot PlaceFloatingPaintTools(const FloatingPaintToolsFacts& f, FloatingPaintToolsPlace& place) {
    const float s = f.scale > 0.0f ? f.scale : 1.0f;
    const float gap = std::round(4.0f * s);
    const bool fresh = SwitchFresh(f);
    const ScreenRect field = f.text_field.IsEmpty() ? ScreenRect{} : Grown(f.text_field, gap);
    // Tools the user did not put anywhere, and with no selection to stand
    // beside, rest at their corner whenever it is clear of the field and the
    // switch: stepped off it, they would stay over whatever the viewer comes
    // to show there.
    if (!f.user_placed && !f.selection && !place.remembered && HomeInViewer(f) &&
        (FarApart(f.x, f.home_x) || FarApart(f.y, f.home_y))) {
        const ScreenRect home = At(f.home_x, f.home_y, f);
        if (!Overlaps(home, field) && !(fresh && Overlaps(home, Grown(f.view_switch, gap))))
            return {f.home_x, f.home_y};
    }
    // The field takes the keys: the tools make way for it wherever they are.
    if (!field.IsEmpty())
        return Overlaps(At(f.x, f.y, f), field) ? StepClearOf(f, field, s) : FloatingPaintToolsSpot{f.x, f.y};
    // The remembered spot is returned unchanged even if the selection's box has moved since, so
    // the tools do not chase it.
    if (!f.user_placed && place.remembered) return {place.x, place.y};
    if (!f.user_placed && f.selection) {
        const ScreenRect viewer{f.viewer_x, f.viewer_y, f.viewer_x + f.viewer_width, f.viewer_y + f.viewer_height};
        FloatingPaintToolsSpot spot{f.x, f.y};
        // The box grows by 22 pixels at scale 1 and by at least 11 at tiny scales; with the gap of
        // 4 the tools stand 26 pixels from the drawings at scale 1.
        const bool found = PlaceBesideBox(Grown(f.selection_box, 22.0f * std::max(s, 0.5f)), f.width, f.height, viewer,
                                          10.0f * s, gap, fresh ? f.view_switch : ScreenRect{}, spot);
        // With no side free and no view switch to mind, the tools stay put.
        if (found || !fresh) {
            place.remembered = true;
            place.x = spot.x;
            place.y = spot.y;
            return spot;
        }
    }
    if (!fresh) return {f.x, f.y};
    FloatingPaintToolsSpot spot{f.x, f.y};
    bool overlap = false;
    // Tools the user placed are not moved for the switch; the overlap is only noted, for the
    // switch to give way.
    if (f.user_placed) {
        overlap = Overlaps(At(f.x, f.y, f), f.view_switch);
    } else {
        // Stepping aside aims to leave the gap, but the overlap is judged against the bare switch:
        // tools standing merely within the gap do not make it give way.
        const ScreenRect grown = Grown(f.view_switch, gap);
        if (Overlaps(At(f.x, f.y, f), grown)) spot = StepClearOf(f, grown, s);
        overlap = Overlaps(At(spot.x, spot.y, f), f.view_switch);
    }
    if (overlap) place.overlap_frame = f.frame;
    return spot;
}

int32_t PaintToolsHost(bool modal_open, bool session_panel_host_exists) {
    if (modal_open) return 0;
    return session_panel_host_exists ? 2 : 1;
}

namespace {

struct FloatingToolsState {
    FloatingPaintToolsPlace place;
    bool user_placed = false;
    std::vector<int32_t> selection;  // the selection the remembered placement was made for
};

FloatingToolsState& Floating() {
    static FloatingToolsState state;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

}  // namespace

int64_t FloatingPaintToolsOverlapFrame() { return Floating().place.overlap_frame; }

void DrawFloatingPaintTools(PaintBarContext bar, const PaintCanvasContext& canvas, bool presentation) {
    ImGuiWindow* host = LowestSessionPanelHost();
    const int32_t mode = PaintToolsHost(ImGui::GetTopMostPopupModal() != nullptr, host != nullptr);
    if (mode == 0 || presentation) return;
    FloatingToolsState& state = Floating();
    const int64_t frame = ImGui::GetFrameCount();
    const PaintBarReport& last = LastPaintBarReport();
    // A bar that was away comes back at its corner, as the user never moved it.
    if (!(last.rect.drawn && last.frame >= frame - 1)) state = FloatingToolsState{};
    ImGuiWindow* window = ImGui::FindWindowByName(kPaintToolsFloatingWindowName);
    // The null test matters: with no window being dragged MovingWindow is null as well, and a
    // tools window not yet created would otherwise pass as moved by the user.
    if (window != nullptr && GImGui->MovingWindow == window) state.user_placed = true;
    if (CurrentPaintBarPlace().moved) state.user_placed = true;
    PixelBox box{};
    const bool selected = SelectedDrawingsBox(canvas, box);
    // No selection is stored as an empty list, so ending a selection differs from the stored one
    // and forgets the placement just as changing it does.
    const std::vector<int32_t> selection = selected ? SelectedStrokes() : std::vector<int32_t>();
    if (selection != state.selection) {
        state.place.remembered = false;
        state.selection = selection;
    }
    // Without a recent rectangle there is nothing to place from, so the bar is drawn without a
    // position from here.
    if (last.rect.drawn && last.frame >= frame - 1) {
        FloatingPaintToolsFacts facts;
        facts.x = last.rect.min_x;
        facts.y = last.rect.min_y;
        facts.width = last.rect.max_x - last.rect.min_x;
        facts.height = last.rect.max_y - last.rect.min_y;
        facts.viewer_x = ImGui::GetWindowPos().x;
        facts.viewer_y = ImGui::GetWindowPos().y;
        facts.viewer_width = ImGui::GetWindowSize().x;
        facts.viewer_height = ImGui::GetWindowSize().y;
        facts.user_placed = state.user_placed;
        facts.scale = bar.scale;
        facts.frame = frame;
        facts.selection = selected;
        facts.selection_box = {box[0], box[1], box[2], box[3]};
        facts.view_switch = PublishedViewSwitch().drawn;
        facts.view_switch_frame = PublishedViewSwitch().drawn_frame;
        const std::array<float, 4> field = TextEditFieldRect();
        facts.text_field = {field[0], field[1], field[2], field[3]};
        facts.home_x = CurrentPaintBarPlace().home_x;
        facts.home_y = CurrentPaintBarPlace().home_y;
        const FloatingPaintToolsSpot spot = PlaceFloatingPaintTools(facts, state.place);
        if (FarApart(spot.x, facts.x) || FarApart(spot.y, facts.y)) {
            bar.place = true;
            bar.place_x = spot.x;
            bar.place_y = spot.y;
        }
    }
    DrawPaintColorBar(bar);
    // Looked up again because the first call to DrawPaintColorBar may have created the window
    // after the lookup above found none.
    window = ImGui::FindWindowByName(kPaintToolsFloatingWindowName);
    SettlePaintWindowOrder(window);
    if (mode == 2) KeepBehindSessionHost(window, host);
}
