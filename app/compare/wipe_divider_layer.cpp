/*
 * Turns pointer input into the wipe position and angle held in MainLoopState, and draws the line
 * and its handle over the picture. One DividerState, kept between frames, joins the two halves:
 * RunWipeDividerInput records the gestures and the time of the last pointer move, and
 * DrawWipeDivider reads them to choose inks and step the fade. An input step first works out what
 * lies under the pointer, then starts presses, then lets RunGestures advance or end them. The
 * query functions build on the same geometry, with the viewer's flips and rotation, so their
 * answers match the drawn picture.
 */
#include "app/compare/wipe_divider_layer.h"

#include <algorithm>
#include <cmath>

#include <GLFW/glfw3.h>
#include <nlohmann/json.hpp>

#include <imgui.h>

#include "app/shared_state/main_loop_state.h"
#include "app/compare/wipe_divider_menu.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/ab_compare/ab_view.h"
#include "review/annotations/overlay_controls.h"
#include "review/annotations/wipe_divider.h"
#include "ui/theme_colour_lookup.h"
#include "viewer/viewer_draw_state.h"

namespace {

// Sets when DrawWipeDivider asks for its next wake after the last pointer move. WipeLineVisible is
// given the idle time but not this constant, so a change here moves the wake and not the moment of
// fading.
constexpr double kIdleBeforeFade = 1.5;
constexpr double kHintDuringPress = 2.0;  // seconds the hint stays after a press
constexpr float kRotateAfter = 3.0f;      // pixels the pointer moves before a right press turns
// What the divider answers to. A right press that does not move opens its menu.
constexpr const char* kWipeHint =
    "Double-click: Change split angle\nRight-click: Rotate divider or open context menu\nLeft-click + drag: Move "
    "divider";

// Lives across frames and is shared by input, drawing and the queries. A right press passes
// through two stages: right_pressed marks the press, and rotate.on follows once the pointer has
// moved far enough. Releasing in the first stage opens the menu, releasing in the second just ends
// the turn.
struct DividerState {
    WipePivot handle;
    WipeDrag drag;
    WipeRotate rotate;
    bool right_pressed = false;  // a right press on the divider, not yet turning
    WipePoint right_press;
    // Worked out afresh by each input step. It says where the pointer is, not whether a gesture
    // runs, so a drag can go on while this is false.
    bool near = false;
    double press_time = 0.0;  // when the last press began, for the hint
    float fade = 0.0f;
    bool wanted = false;  // the line was wanted at the last draw
    // In glfwGetTime seconds. It stands still while the wipe is inactive, because the input step
    // returns before updating it.
    double last_move = 0.0;
};

DividerState& Divider() {
    static DividerState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// With the line switched off this is false even in the wipe view, so the divider then takes no
// input and is not drawn.
bool WipeModeActive(const MainLoopState& state) { return state.ab_compare_on && state.ab_view == 1 && WipeLineShown(); }

WipeViewGeometry ViewAt(float x, float y, float w, float h) {
    const ViewerDrawState& viewer = MainViewerDrawState();
    return {x, y, w, h, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
}

WipeViewGeometry ViewOf(const MainLoopState& state) {
    return ViewAt(state.picture_rect.x, state.picture_rect.y, state.picture_rect.width, state.picture_rect.height);
}

// The divider's inks, from the overlay palette (the dark theme's in every
// theme, so it looks alike over any picture): the line and the handle's ring
// in the text colour, in the accent while dragged, each over a dark halo so
// that it reads on bright pictures as on dark ones and on mid-grey between.
struct DividerInks {
    ImU32 line, ring, halo, fill;
};
constexpr float kHaloWidth = 3.0f;

// The caller passes the left press alone, so turning the divider with the right button keeps the
// text colour.
DividerInks DividerInksWhile(bool dragging) {
    const ImU32 ink = dragging ? ThemeColor(kThemeAccent, 255) : ThemeColor(kThemeText, 230);
    return {ink, ink, ThemeColor(kThemeDeepestBackground, 170), ThemeColor(kThemeDeepestBackground, 140)};
}

WipeSegment LineOf(const MainLoopState& state) {
    return WipeLineEndPoints(state.wipe_position, state.wipe_angle, state.picture_rect.x, state.picture_rect.y,
                             state.picture_rect.width, state.picture_rect.height);
}

WipePoint Pointer() { return {ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y}; }

// The right and bottom edges are outside: for a picture starting at 100 and 200 wide, x = 299 is
// in and x = 300 is out.
bool OverPicture(const WipeViewGeometry& view, WipePoint p) {
    return p.x >= view.x && p.y >= view.y && p.x < view.x + view.w && p.y < view.y + view.h;
}

void StoreWipe(MainLoopState& state, const WipeLine& wipe) {
    state.wipe_position = wipe.position;
    state.wipe_angle = wipe.angle;
}

// Works from the stored press flags and the held buttons, not from near, so a gesture survives the
// pointer running ahead of the line or off the picture. It has to run on each active input step,
// since button releases are noticed here.
void RunGestures(MainLoopState& state, DividerState& divider, const WipeViewGeometry& view, WipePoint pointer) {
    WipeLine wipe{state.wipe_position, state.wipe_angle};
    if (divider.drag.pressed) {
        // DragWipe gets this copy to write to, and the state takes it over only when the call
        // returns true.
        float position = state.wipe_position;
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) divider.drag.pressed = false;
        else if (DragWipe(divider.drag, pointer, wipe.angle, ImGui::GetIO().MouseDragThreshold, position)) {
            state.wipe_position = position;
            // The kept pivot moves along with the line, otherwise the handle would be worked out
            // from the place where the line stood before the drag.
            FollowWipeHandle(divider.handle, position, wipe.angle, view);
        }
    }
    if (divider.right_pressed && ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
        // Each axis is tested by itself: an offset of (3, 3) is still a click, while (3.5, 0)
        // starts a turn.
        const bool moved = std::fabs(pointer.x - divider.right_press.x) > kRotateAfter ||
                           std::fabs(pointer.y - divider.right_press.y) > kRotateAfter;
        // The turn starts from the stored press point and not from the present pointer, which has
        // already moved by more than the threshold. Once it is on, coming back within the
        // threshold does not end it.
        if (moved && !divider.rotate.on) {
            const WipePoint pivot = WipeHandleCentre(divider.handle, wipe.position, wipe.angle, view);
            BeginWipeRotate(divider.rotate, divider.right_press, pivot, wipe, view, state.ui_scale);
        }
        if (divider.rotate.on) {
            RotateWipeAroundPivot(divider.rotate, pointer, wipe, divider.handle, view, state.ui_scale);
            StoreWipe(state, wipe);
        }
    } else {
        // Reached with the flag still set on the first step after the button went up, so a press
        // that never turned opens the menu. Clearing the flag right after keeps the menu from
        // being opened again on the next frame.
        if (divider.right_pressed && !divider.rotate.on) OpenWipeDividerMenu();
        divider.right_pressed = false;
        divider.rotate = {};
    }
}

}  // namespace

bool RunWipeDividerInput(MainLoopState& state, const ClipFacts& facts, RAMCache* cache, bool busy) {
    DividerState& divider = Divider();
    // Gestures are dropped along with the flags. Otherwise a press begun before the wipe was left
    // could go on moving the line, or open the menu, when the wipe comes back.
    if (!WipeModeActive(state) || state.picture_rect.width <= 1.0f || state.picture_rect.height <= 1.0f) {
        divider.near = false;
        divider.drag = {};
        divider.rotate = {};
        divider.right_pressed = false;
        return false;
    }
    const WipeViewGeometry view = ViewOf(state);
    const WipePoint pointer = Pointer();
    const float scale = state.ui_scale;
    const WipeSegment line = LineOf(state);
    const WipePoint handle = WipeHandleCentre(divider.handle, state.wipe_position, state.wipe_angle, view);
    // The list is fetched by frame number and may hold shapes of other overlays, so the hit test
    // can name an item that is not the divider's.
    std::vector<HitShape>& hits = FrameOverlayControls(ImGui::GetFrameCount());
    AddWipeHitShapes(hits, line.a.x, line.a.y, line.b.x, line.b.y, handle.x, handle.y, true, scale);
    // The divider has the pointer when its line or handle is the topmost item there.
    const int32_t item = HitItemAt(hits, HitTestShapes(hits, pointer.x, pointer.y));
    // Child windows count as the viewer, but a widget under the pointer takes precedence over the
    // divider.
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && !ImGui::IsAnyItemHovered();
    // Since busy only clears near, it blocks new presses and leaves a gesture already under way
    // running.
    divider.near = hovered && !busy && (item == kOverlayWipeLine || item == kOverlayWipeHandle);
    if (ImGui::GetIO().MouseDelta.x != 0.0f || ImGui::GetIO().MouseDelta.y != 0.0f) divider.last_move = glfwGetTime();

    // ImGui reports the second press of a double-click as a click too, so this test comes first;
    // the other way round, stepping the angle would also begin a drag.
    if (divider.near && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        WipeLine wipe{state.wipe_position, state.wipe_angle};
        CycleWipeAngle(wipe, divider.handle, view);
        StoreWipe(state, wipe);
        divider.drag = {};
    } else if (divider.near && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        BeginWipeDrag(divider.drag, pointer, {state.wipe_position, state.wipe_angle}, view);
    }
    if (divider.near && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        divider.right_pressed = true;
        divider.right_press = pointer;
    }
    RunGestures(state, divider, view, pointer);
    // Drawn after RunGestures, so that a menu opened by this frame's release already appears in
    // this frame.
    DrawWipeDividerMenu(state, facts, cache);

    // Taken after RunGestures, so a gesture that ended on this step no longer counts.
    const bool gesture = divider.drag.pressed || divider.rotate.on;
    const bool left_held = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (WipeHintVisible(divider.near || gesture, left_held, ImGui::IsMouseClicked(ImGuiMouseButton_Left), gesture)) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
        // With no button held the tooltip stays. During a press it lasts two seconds: pressed at
        // 10.0, it is gone from 12.0 until the release, so that it does not cover the picture
        // during a long drag.
        const bool held = left_held || ImGui::IsMouseDown(ImGuiMouseButton_Right);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right))
            divider.press_time = glfwGetTime();
        if (!held || glfwGetTime() - divider.press_time < kHintDuringPress) ImGui::SetTooltip("%s", kWipeHint);
    }
    // A right press still waiting to turn counts as well, which keeps the pointer claimed if it
    // slips off the line within the first few pixels.
    return divider.near || gesture || divider.right_pressed;
}

bool WipeDividerHeld() {
    const DividerState& divider = Divider();
    return divider.near || divider.drag.pressed || divider.rotate.on;
}

WipeSegment WipeLineEndPoints(float position, float angle, float x, float y, float w, float h) {
    return WipeLineGeometry(ViewAt(x, y, w, h), position, angle);
}

WipeLineLook LastWipeLineLook() { return {Divider().fade, Divider().wanted}; }

void DrawWipeDivider(const MainLoopState& state) {
    DividerState& divider = Divider();
    // Setting the fade to 0 makes the handle fade in from nothing when the wipe is shown again.
    if (!WipeModeActive(state)) {
        divider.fade = 0.0f;
        divider.wanted = false;
        return;
    }
    const WipeViewGeometry view = ViewOf(state);
    const WipePoint pointer = Pointer();
    const bool gesture = divider.drag.pressed || divider.rotate.on;
    const double idle = glfwGetTime() - divider.last_move;
    const bool visible = WipeLineVisible(true, gesture, OverPicture(view, pointer), true, idle);
    // The time step is capped at a thirtieth of a second. After half a second without a frame, the
    // fade moves by about 0.033 s and not by the whole wait, which would make it jump.
    divider.fade = StepWipeFade(divider.fade, visible, std::min(ImGui::GetIO().DeltaTime, 1.0f / 30.0f));
    divider.wanted = visible;
    // Keeps frames coming while the fade is under way, as a resting pointer brings none by itself.
    if (WipeFadeAnimating(divider.fade, visible)) RequestAnimation("wipe line fade");
    // Wakes the loop when the resting pointer should let the divider fade.
    if (visible && !gesture) RequestRedrawAt(divider.last_move + kIdleBeforeFade);
    // The line stands whenever the switch is on, so the halves never just
    // meet; only the handle and its label come and go with the pointer.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const DividerInks inks = DividerInksWhile(divider.drag.pressed);
    const WipeSegment line = LineOf(state);
    const ImVec2 a(line.a.x, line.a.y), b(line.b.x, line.b.y);
    // The order matters: the 1 pixel line goes over the 3 pixel halo and leaves about one dark
    // pixel on either side.
    draw->AddLine(a, b, inks.halo, kHaloWidth);
    draw->AddLine(a, b, inks.line, 1.0f);
    if (divider.fade <= 0.0f) return;

    // Applied to the handle and label inks only; the line above was drawn at its full strength.
    const auto faded = [&](ImU32 colour) { return ScaleColourAlpha(divider.fade, colour); };
    const WipePoint handle = WipeHandleCentre(divider.handle, state.wipe_position, state.wipe_angle, view);
    const ImVec2 centre(handle.x, handle.y);
    const float radius = WipeHandleRadius(state.ui_scale);
    draw->AddCircleFilled(centre, radius, faded(inks.fill), 48);
    draw->AddCircle(centre, radius, faded(inks.halo), 48, kHaloWidth);
    draw->AddCircle(centre, radius, faded(inks.ring), 48, 1.0f);
    // RunGestures clears pressed on release but leaves moved as it was, so moved means something
    // only together with pressed.
    const std::string label = WipeLabelText(divider.drag.moved && divider.drag.pressed, state.wipe_position);
    const float font_size = std::round(0.75f * ImGui::GetFontSize());
    // Measured at the size it is drawn with, so that taking off half the width and height centres
    // it on the handle. The huge maximum width and the zero wrap width keep the label on one uncut
    // line.
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(font_size, 1e9f, 0.0f, label.c_str());
    draw->AddText(ImGui::GetFont(), font_size,
                  ImVec2(std::round(handle.x - size.x * 0.5f), std::round(handle.y - size.y * 0.5f)), faded(inks.ring),
                  label.c_str());
}

// Takes a rectangle from the caller in place of the state's picture rectangle, but uses the one
// shared pivot, so the handle keeps its place in the picture at another size.
WipePoint WipeHandlePoint(const MainLoopState& state, WipePoint origin, WipePoint size) {
    return WipeHandleCentre(Divider().handle, state.wipe_position, state.wipe_angle,
                            ViewAt(origin.x, origin.y, size.x, size.y));
}

nlohmann::json WipeHandleJson(const MainLoopState& state) {
    const PictureRect& rect = state.picture_rect;
    // Tests the view itself rather than through WipeModeActive, so the wipe is still reported
    // while its line is switched off.
    if (!state.ab_compare_on || state.ab_view != 1 || rect.width <= 1.0f || rect.height <= 1.0f) return nullptr;
    const WipePoint handle = WipeHandlePoint(state, {rect.x, rect.y}, {rect.width, rect.height});
    const WipeViewGeometry view = ViewOf(state);
    const WipeSegment line = WipeLineGeometry(view, state.wipe_position, state.wipe_angle);
    const float dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
    const float length = std::hypot(dx, dy);
    // Distance of the handle from the line through both end points, by the cross product over the
    // length. For a line from (0, 0) to (0, 100) and a handle at (3, 50) it gives 300 / 100 = 3. A
    // line without length would divide by zero, so the distance to its point is used.
    const float to_line = length > 0.0f ? std::fabs((handle.x - line.a.x) * dy - (handle.y - line.a.y) * dx) / length
                                        : std::hypot(handle.x - line.a.x, handle.y - line.a.y);
    const DividerState& divider = Divider();
    // IsMouseDown needs an ImGui context; without one the button counts as up. It is asked at all
    // because rotate.on stays set after a release until the next input step clears it.
    const bool right_held = ImGui::GetCurrentContext() != nullptr && ImGui::IsMouseDown(ImGuiMouseButton_Right);
    return {{"swipe", state.wipe_position},
            {"angle", state.wipe_angle},
            {"line", {line.a.x, line.a.y, line.b.x, line.b.y}},
            {"handle", {handle.x, handle.y}},
            {"handle_to_line_px", to_line},
            {"pivot_sampled", {divider.handle.u, divider.handle.v}},
            {"picture", {rect.x, rect.y, rect.width, rect.height}},
            {"flip_h", view.flip_x},
            {"flip_v", view.flip_y},
            {"rotation", view.rotation},
            {"dragging", divider.drag.pressed},
            {"moving", divider.drag.pressed && divider.drag.moved},
            {"rotating", divider.rotate.on && right_held}};
}

bool WipeHandleCircle(const MainLoopState& state, float& x, float& y, float& radius) {
    if (!WipeModeActive(state) || state.picture_rect.width <= 1.0f || state.picture_rect.height <= 1.0f) return false;
    const WipePoint handle = WipeHandleCentre(Divider().handle, state.wipe_position, state.wipe_angle, ViewOf(state));
    x = handle.x;
    y = handle.y;
    // The reach added around the drawn circle is rounded to whole pixels: at a scale of 1.25 it is
    // 7.5, rounded to 8. The outputs are left untouched when the function returns false.
    radius = WipeHandleRadius(state.ui_scale) + std::round(state.ui_scale * 6.0f);
    return true;
}

bool PointerShowsBAt(const MainLoopState& state, float x, float y) {
    const AbView view = static_cast<AbView>(state.ab_view);
    if (!state.ab_compare_on || view == AbView::AAlone) return false;
    if (view == AbView::BAlone) return true;
    const PictureRect& rect = state.picture_rect;
    const bool over = rect.width > 1.0f && rect.height > 1.0f && x >= rect.x && x <= rect.x + rect.width &&
                      y >= rect.y && y <= rect.y + rect.height;
    // Also taken while the picture has no usable size, which keeps the divisions below from a zero
    // width or height.
    if (!over) return state.edit_target == 1;
    const ViewerDrawState& viewer = MainViewerDrawState();
    // The point is passed as a fraction of the picture on screen: x = 200 in a picture starting at
    // 100 and 400 wide becomes 0.25.
    return PointShowsB(true, 1, (x - rect.x) / rect.width, (y - rect.y) / rect.height, state.wipe_position,
                       state.wipe_angle, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation);
}

bool PointerShowsB(const MainLoopState& state) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    return PointerShowsBAt(state, pointer.x, pointer.y);
}

std::optional<PixelPoint> TrackBSideCentre(const MainLoopState& state) {
    const auto& rect = state.picture_rect;
    if (!state.ab_compare_on || rect.width <= 1.0f || rect.height <= 1.0f) return std::nullopt;
    const ViewerDrawState& viewer = MainViewerDrawState();
    // Turns the view into a wipe position, so the single-track views go through the same region
    // calculation as the split.
    const float position = WipePositionForView(static_cast<AbView>(state.ab_view), state.wipe_position);
    float u = 0.5f, v = 0.5f;
    WipeRegionCentre(position, state.wipe_angle, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation, u, v);
    // u and v are fractions of the picture on screen: u = 0.75 in a picture starting at 100 and
    // 400 wide gives x = 400.
    return PixelPoint{rect.x + u * rect.width, rect.y + v * rect.height};
}
