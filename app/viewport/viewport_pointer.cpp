/*
 * Turns the mouse's state over the picture into playback, seek and cursor changes. A click passes
 * through three stages: the frame's input is gathered into one facts record, StepPictureClicks
 * weighs it against state kept between frames, and the output is applied to the loop state, the
 * toolbar callback and track A. Apart from that, a shared time of the last mouse movement decides
 * when a resting cursor is hidden.
 */
#include "app/viewport/viewport_pointer.h"

#include <GLFW/glfw3.h>

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "app/paint/laser_layer.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/viewer_hit_step.h"
#include "app/viewport_picture/viewport_picture_state.h"
#include "foundation/main_loop_wake.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "playback/transport/playback_outlets.h"
#include "viewer/presentation_mode.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/overlay_controls.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/stroke_geometry.h"
#include "model/stroke.h"
#include "settings/preference_store.h"
#include "ui/layout/full_screen.h"
#include "ui/viewport/picture_clicks.h"

namespace {

PictureClickState& ClickState() {
    static PictureClickState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Samples the input once, so the step works from one view of the frame. The width is the current
// ImGui window's, so call it between the viewport's Begin and End.
PictureClickFacts ReadClickFacts(const PictureClickInputs& parts, bool divider_has_pointer) {
    const ImGuiIO& io = ImGui::GetIO();
    const MainLoopState& state = parts.state;
    PictureClickFacts facts;
    facts.now = ImGui::GetTime();
    facts.popup_open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    facts.right_down = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    facts.left_pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    facts.left_double_clicked = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    facts.left_released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    facts.left_down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    facts.left_dragging = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    // Movement since the last left press, not since the last frame: pressed at x 400 and now at x
    // 460, drag_dx is 60. ImGui keeps the press position after release, so read these together
    // with the button flags.
    const ImVec2 travel(io.MousePos.x - io.MouseClickedPos[0].x, io.MousePos.y - io.MouseClickedPos[0].y);
    facts.drag_dx = travel.x;
    facts.drag_dy = travel.y;
    facts.press_x = io.MouseClickedPos[0].x;
    facts.pointer_x = io.MousePos.x;
    facts.viewport_width = ImGui::GetWindowWidth();
    facts.picture_hovered = parts.picture.picture_hovered;
    facts.over_empty_b_hint = ViewerItemUnderPointer() == kOverlayEmptyBHint;
    facts.over_reduced_badge = ViewerItemUnderPointer() == kOverlayReducedBadge;
    // The left button splits one flag in two, so a frame never reports the divider as both hovered
    // and dragged.
    facts.divider_hovered = divider_has_pointer && !facts.left_down;
    facts.divider_dragged = divider_has_pointer && facts.left_down;
    facts.grade_drag = AnyGradeDrag(parts.keys.drag_modes);
    facts.tool = state.paint_tool;
    facts.selection_gesture = parts.keys.selection_mode || SelectGestureUnderWay() || PaintGestureUnderWay();
    facts.laser_press = LaserPressHeld();
    facts.double_click_full_screen = Preferences().double_click_fullscreen;
    facts.full_screen = parts.full_screen;
    facts.current_frame = state.current_frame;
    facts.playable_count = static_cast<int64_t>(parts.facts.playable_count);
    facts.out_point = state.out_point;
    return facts;
}

// The requests are independent and several may come at once. A negative full_screen_request or
// scrub_to means no request, which leaves 0 usable, as for a scrub to frame 0.
void ApplyClickOutput(const PictureClickInputs& parts, const PictureClickOutput& out) {
    if (out.toggle_play) {
        PlaybackToolbarOutput play;
        play.action = ToolbarAction::kPlay;
        parts.apply_toolbar(play);
    }
    if (out.full_screen_request >= 0) parts.state.fullscreen_request = out.full_screen_request;
    if (out.ask_version_b) AskVersionBFile();
    if (out.stop_playing) parts.state.playing = false;
    // A drag can give the same target many times, so only a changed one seeks: at frame 120, a
    // scrub to 120 does nothing, while 121 moves current_frame and then seeks track A.
    if (out.scrub_to >= 0 && out.scrub_to != parts.state.current_frame) {
        parts.state.current_frame = out.scrub_to;
        SeekTrackA(parts.outlets, out.scrub_to);
    }
}

// In glfwGetTime seconds, so compare it only with that clock; the click facts use ImGui's. It is 0
// until a movement is noted.
double last_mouse_move = 0.0;

}  // namespace

void RunViewportPictureClicks(const PictureClickInputs& parts, bool divider_has_pointer) {
    if (parts.facts.playable_count <= 0) return;  // the empty viewer has its own hints
    ApplyClickOutput(parts, StepPictureClicks(ClickState(), ReadClickFacts(parts, divider_has_pointer)));
}

void ShowGradeDragCursor(const GradeDragModes& modes) {
    if (AnyGradeDrag(modes)) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
}

void DrawBrushCursor(const MainLoopState& state, const ViewportPictureState& picture) {
    const int32_t tool = state.paint_tool;
    if ((tool != kStrokeBrush && tool != kToolEraser) || !picture.picture_hovered ||
        ImGui::IsMouseDragging(ImGuiMouseButton_Middle))
        return;
    const PictureRect& rect = state.picture_rect;
    // Half the line the brush draws (or the eraser takes) at this picture size.
    const float radius = std::max(StrokeWidthPixels(LivePaint().size, rect.width, rect.height) * 0.5f, 2.0f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), true);
    const ImVec2 at = ImGui::GetIO().MousePos;
    // Dark rings on both sides of the light one keep it visible on bright and dark pictures; at
    // the smallest radius, 2, they lie at 3.5 and 0.5.
    list->AddCircle(at, radius + 1.5f, IM_COL32(0, 0, 0, 160), 0, 1.0f);
    list->AddCircle(at, std::max(radius - 1.5f, 0.5f), IM_COL32(0, 0, 0, 160), 0, 1.0f);
    list->AddCircle(at, radius, IM_COL32(255, 255, 255, 230), 0, 1.5f);
    list->PopClipRect();
}

// Movement is a difference in position, so a second call in the same frame changes nothing.
void NoteMouseMove() {
    struct MouseMoveClock {
        ImVec2 last_pos{-1.0f, -1.0f};
    };
    static MouseMoveClock clock;
    DOVRANE_MAIN_THREAD_STATIC(clock);
    const ImVec2 at = ImGui::GetIO().MousePos;
    if (at.x == clock.last_pos.x && at.y == clock.last_pos.y) return;
    clock.last_pos = at;
    last_mouse_move = glfwGetTime();
}

double LastMouseMoveAt() { return last_mouse_move; }

bool PointerLeftByPopup() {
    static std::optional<ImVec2> left_at;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(left_at);
    const ImVec2 at = ImGui::GetIO().MousePos;
    if (ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
        left_at = at;
        return false;  // a popup open over the picture already keeps it unhovered
    }
    if (left_at && left_at->x == at.x && left_at->y == at.y) return true;
    // Once the pointer has moved, the spot is forgotten, so coming back to the same pixel later
    // does not count.
    left_at.reset();
    return false;
}

// Needs the viewport window current, as the hover test asks about that window and its children.
// Movement is noted first, so a move made this frame already counts.
void HideRestingPointer(const MainLoopState& state, GLFWwindow* window) {
    NoteMouseMove();
    const double now = glfwGetTime();
    const double last_move = LastMouseMoveAt();
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    // Presenting, the pointer goes at once unless the mode's panels are out.
    const bool presenting = PresentationModeOn() && state.paint_tool < 0 && !CurrentPresentationState().controls_shown;
    const bool rested = now - last_move > 3.0 && !ImGui::IsAnyMouseDown();
    const bool hide = hovered && (presenting || rested);
    // The extra 0.05 s clears the strict test above: after a move at 10.0 the wake is asked for at
    // 13.05, whereas at exactly 13.0 the cursor would not yet count as rested.
    if (hovered && !hide) RequestRedrawAt(last_move + 3.05);  // a still loop must wake to hide it
    // While the flag is off the toolkit's window back end sets the cursor (and shows it) each frame.
    ImGuiIO& writable = ImGui::GetIO();
    // Without this flag the back end would set the cursor again on a later frame and undo the
    // hidden mode set below.
    if (hide) writable.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    else
        writable.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    static bool hidden = false;
    DOVRANE_MAIN_THREAD_STATIC(hidden);
    if (hide != hidden && window) glfwSetInputMode(window, GLFW_CURSOR, hide ? GLFW_CURSOR_HIDDEN : GLFW_CURSOR_NORMAL);
    hidden = hide;
}
