#include "app/shared_state/viewer_hit_step.h"

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "playback/panels/session_ui_rect.h"
#include "review/annotations/overlay_controls.h"

namespace {

ViewerPressState& PressState() {
    static ViewerPressState state;  // main thread, lives across frames
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

std::vector<HitShape>& ThisFrame() { return FrameOverlayControls(ImGui::GetFrameCount()); }

}  // namespace

ImGuiMouseCursor CursorKindToImGui(int32_t kind) {
    if (kind == kOverlayCursorHand) return ImGuiMouseCursor_Hand;
    if (kind == kOverlayCursorMove) return ImGuiMouseCursor_ResizeAll;
    return ImGuiMouseCursor_Arrow;
}

void AddEmptyBHintShape(const SessionUiRect& empty_side, float ui_scale) {
    if (!empty_side.drawn || empty_side.x1 <= empty_side.x0 || empty_side.y1 <= empty_side.y0) return;
    AddRectHitShape(ThisFrame(), kOverlayEmptyBHint, empty_side.x0, empty_side.y0, empty_side.x1, empty_side.y1,
                    ui_scale, HitItemCursor(kOverlayEmptyBHint));
}

int32_t ViewerItemUnderPointer() {
    const std::vector<HitShape>& list = ThisFrame();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return HitItemAt(list, HitTestShapes(list, mouse.x, mouse.y));
}

void TrackHitShapePress(bool viewer_hovered) {
    const std::vector<HitShape>& list = ThisFrame();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const int32_t index = viewer_hovered ? HitTestShapes(list, mouse.x, mouse.y) : -1;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // The second press of a double click carries on the first one's item.
    const bool continues = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    ViewerPressState& press = PressState();
    press.Update(list, index, pressed && viewer_hovered, ImGui::IsMouseDown(ImGuiMouseButton_Left), continues);
    // The item under the pointer shows its cursor while it can take the press.
    if (PressTargetValid(index, pressed, continues, press))
        ImGui::SetMouseCursor(CursorKindToImGui(HitShapeCursor(list, index)));
    // A press dragged off its item keeps that item's cursor until the release.
    else if (HasPressTarget(press, index, press.held))
        ImGui::SetMouseCursor(CursorKindToImGui(HitItemCursor(press.pointer_item)));
}

bool ViewerHitShapeHeld() { return PressState().held; }

nlohmann::json ViewerHitJson() {
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : -1;
    return HitStateJson(RecentOverlayControls(now), PressState());
}
