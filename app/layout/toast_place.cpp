/*
 * Gathers the area for notices and toasts, the viewer window's box, and the boxes to stay clear
 * of, anew on each call. Controls that report the frame they were last drawn in are listed only
 * while that report is recent, so a hidden control soon gives its place back.
 */
#include "app/layout/toast_place.h"

#include <imgui.h>

#include "app/layout/panel_edge_handles.h"
#include "app/viewport/technical_check_overlay.h"
#include "app/viewport/viewport_info_bar.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_window.h"
#include "review/annotations/paint_bar.h"
#include "viewer/view_switch.h"

namespace {

// The paint bar and the Essential level's paint row over the picture, where
// they were drawn in the last frames.
void AddPaintBars(std::vector<ScreenRect>& keep_clear) {
    // At frame 100 a report from frame 98 still counts, so a bar not yet drawn in this frame keeps
    // its place.
    const int64_t recent = ImGui::GetFrameCount() - 2;
    const auto take = [&](const ItemRect& rect, int64_t frame) {
        if (rect.drawn && frame >= recent) keep_clear.push_back({rect.min_x, rect.min_y, rect.max_x, rect.max_y});
    };
    take(LastPaintBarReport().rect, LastPaintBarReport().frame);
    take(LastEssentialPaintRow().rect, LastEssentialPaintRow().frame);
}

}  // namespace

ToastPlace NoticeLayerOverViewer() {
    ToastPlace place;
    place.area = ViewerWindowBox();
    place.keep_clear = {InfoBarRect(), InfoLineBox()};
    for (const ScreenRect& handle : DrawnEdgeHandleRects()) place.keep_clear.push_back(handle);
    AddPaintBars(place.keep_clear);
    const ViewSwitchPublished& view_switch = PublishedViewSwitch();
    if (view_switch.drawn_frame >= ImGui::GetFrameCount() - 2) place.keep_clear.push_back(view_switch.drawn);
    return place;
}

ToastPlace ToastPlaceOverViewer() {
    ToastPlace place = NoticeLayerOverViewer();
    // Added only here: the card stands by the notice layer's list and must not avoid itself.
    place.keep_clear.push_back(TechnicalCheckCard());
    return place;
}
