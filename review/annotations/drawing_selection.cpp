/*
 * Lets the user select drawings on a frame and move, scale, turn or delete them with the mouse.
 * `RunSelectTool` is the per-frame entry: a click goes to `Press`, which chooses a gesture, held
 * frames go to `Drag`, the marquee or the pivot, and release ends it. All of them share one
 * main-thread state, whose indices mean something only for the map and frame stored beside them.
 * Screen positions are in pixels while drawings are kept in picture fractions, so the mapping is
 * applied at each crossing. A second record describes the last overlay and press for callers to
 * read.
 */
#include "review/annotations/drawing_selection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <imgui.h>

#include "platform/main_thread.h"
#include "review/annotations/selection_handle_box.h"
#include "review/annotations/stroke_outline.h"
#include "ui/theme_style.h"
#include "viewer/small_display_helpers.h"

namespace {

// In screen pixels, for picking a drawing and for taking hold of the pivot alike.
constexpr float kPickTolerance = 6.0f;
constexpr float kHandleReach = 8.0f;
constexpr float kRotateReach = 24.0f;      // outside a corner, beyond its handle
constexpr float kRotateSnap = 0.2617994f;  // 15 degrees, with Shift

constexpr float kMarqueeTravel = 3.0f;  // pixels a marquee must travel to select
constexpr float kLassoSpacing = 2.0f;   // pixels between lasso points

// The single selection and its running gesture. `map` is only compared with the caller's map, not
// followed, and the indices are checked against the frame's present drawings before they are used,
// because the drawings can change in between.
struct SelectState {
    std::vector<int32_t> indices;
    const DrawingsMap* map = nullptr;
    int32_t frame = 0;
    GestureKind gesture = GestureKind::kNone;
    StrokePoint press;                                // the pointer at the press, picture fractions
    StrokePoint pivot;                                // the handle opposite the dragged one, or the centre turned about
    SelectionHandle handle = SelectionHandle::kNone;  // the box handle a scale drags
    PixelBox box_at_press{};
    PixelPoint press_pixels;
    // A drag recomputes from this copy each frame, so rounding does not build up and returning to
    // the press point gives back the original shapes.
    std::vector<Stroke> before;  // the frame's drawings at the press
    // Whether this gesture has already put its one undo step on the frame; it also decides whether
    // the release commits anything.
    bool changed = false;
    PixelPoint press_screen;    // a marquee's corners, or a lasso's
    PixelPoint current_screen;  // first point and the pointer
    std::vector<PixelPoint> lasso;
    // A pivot the user placed (picture fractions): turns go about it, and it
    // moves with the drawings. Without one, the selection's centre.
    bool pivot_custom = false;
    StrokePoint custom_pivot;
    StrokePoint custom_pivot_at_press;
    bool pivot_custom_at_press = false;
};

SelectState& Selection() {
    static SelectState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

SelectionOverlayReport& OverlayReport() {
    static SelectionOverlayReport report;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(report);
    return report;
}

float Distance(PixelPoint p, PixelPoint a, PixelPoint b) {
    return PointSegmentDistance({p.x, p.y}, {a.x, a.y}, {b.x, b.y});
}

// How far the point lies outside the drawn stroke (0 or less: on it).
float DistanceOutside(const Stroke& stroke, const PictureMapping& mapping, PixelPoint p) {
    if (stroke.type == kStrokeText) {
        const TextScreenBox text_box = TextDrawingBox(stroke, mapping);
        // Text without a box gets a distance beyond any reach used here, so it cannot be picked.
        if (!text_box.valid) return 1e9f;
        const PixelBox& box = text_box.box;
        // The overshoot on each axis, 0 within the box. For a box from 10 to 50 and a pointer at
        // 56 the three values are -46, 0 and 6, giving 6.
        const float dx = std::max({box[0] - p.x, 0.0f, p.x - box[2]});
        const float dy = std::max({box[1] - p.y, 0.0f, p.y - box[3]});
        return std::hypot(dx, dy);
    }
    const StrokeMesh mesh = BuildPlacedStrokeMesh(stroke, mapping);
    const float r = mesh.half_width;
    float best = 1e9f;
    switch (mesh.kind) {
        case MeshKind::kNothing: break;
        case MeshKind::kPath:
            // A single point is a dot: a segment of no length, less the half width.
            if (mesh.points.size() == 1) best = Distance(p, mesh.points[0], mesh.points[0]) - r;
            for (std::size_t i = 1; i < mesh.points.size(); ++i)
                best = std::min(best, Distance(p, mesh.points[i - 1], mesh.points[i]) - r);
            break;
        case MeshKind::kArrow:
            if (mesh.points.size() == 2) best = Distance(p, mesh.points[0], mesh.points[1]) - r;
            // The head is measured to its three edges with no line width taken off, the shaft with
            // it.
            best = std::min({best, Distance(p, mesh.tip, mesh.head_left), Distance(p, mesh.head_left, mesh.head_right),
                             Distance(p, mesh.head_right, mesh.tip)});
            break;
        case MeshKind::kRectangle: {
            const PixelPoint a{mesh.rect_min_x, mesh.rect_min_y}, b{mesh.rect_max_x, mesh.rect_min_y};
            const PixelPoint c{mesh.rect_max_x, mesh.rect_max_y}, d{mesh.rect_min_x, mesh.rect_max_y};
            // Distance to the outline, not to the area: the centre of a 200 by 100 rectangle is 50
            // pixels less the half width away, so a click there reaches a drawing underneath.
            best = std::min({Distance(p, a, b), Distance(p, b, c), Distance(p, c, d), Distance(p, d, a)}) - r;
            break;
        }
        case MeshKind::kCircle:
            // The ring only: with radius 40 and half width 2, a point 45 from the centre is 3
            // outside.
            best = std::fabs(std::hypot(p.x - mesh.center_x, p.y - mesh.center_y) - mesh.radius) - r;
            break;
    }
    return best;
}

StrokePoint ToPicture(const PictureMapping& mapping, ImVec2 screen) {
    return MapToPicture(mapping, screen.x, screen.y);
}

SelectionHandle BoxHandle(int32_t i) { return static_cast<SelectionHandle>(kFirstBoxHandle + i); }

// Outside the box, near one of its corners: where a drag turns the selection.
bool OnRotateRing(const PixelBox& box, ImVec2 pointer) {
    const bool inside = pointer.x >= box[0] && pointer.x <= box[2] && pointer.y >= box[1] && pointer.y <= box[3];
    // Inside the box a press belongs to moving or picking, even close to a corner.
    if (inside) return false;
    for (const auto& [x, y] :
         {std::pair{box[0], box[1]}, std::pair{box[2], box[1]}, std::pair{box[2], box[3]}, std::pair{box[0], box[3]}})
        if (std::hypot(pointer.x - x, pointer.y - y) <= kRotateReach) return true;
    // The drawn cue, however far the interface scale puts it.
    const std::array<float, 4>& cue = OverlayReport().rotate_cue;
    return pointer.x >= cue[0] && pointer.x <= cue[2] && pointer.y >= cue[1] && pointer.y <= cue[3];
}

// The turn from the press to the pointer about the pivot, measured on screen
// (picture units scaled by the picture's size), into (-pi, pi].
float TurnAngle(const SelectState& state, StrokePoint now, float w, float h) {
    // Fractions of width and height are not equal lengths. On a 1600 by 900 picture 0.1 along each
    // axis is 160 by 90 pixels, an angle of about 29 degrees and not 45.
    const float ax = (state.press.x - state.pivot.x) * w, ay = (state.press.y - state.pivot.y) * h;
    const float bx = (now.x - state.pivot.x) * w, by = (now.y - state.pivot.y) * h;
    // Practically on the pivot there is no direction to measure, so nothing turns.
    if (std::hypot(ax, ay) < 0.001f || std::hypot(bx, by) < 0.001f) return 0.0f;
    float angle = std::atan2(by, bx) - std::atan2(ay, ax);
    constexpr float kPi = 3.14159265f;
    // A press at 170 degrees and a pointer at -170 differ by -340, which becomes a turn of 20.
    if (angle > kPi) angle -= 2.0f * kPi;
    if (angle <= -kPi) angle += 2.0f * kPi;
    // Snaps the amount turned, not the final orientation: 17 degrees becomes 15.
    if (ImGui::GetIO().KeyShift) angle = std::round(angle / kRotateSnap) * kRotateSnap;
    return angle;
}

bool SelectionValid(const PaintCanvasContext& context) {
    SelectState& state = Selection();
    // An empty selection counts as not valid, so callers need no separate test for it.
    if (state.indices.empty()) return false;
    if (state.map != context.drawings || state.frame != context.frame) return false;
    auto found = context.drawings->find(context.frame);
    if (found == context.drawings->end()) return false;
    const int32_t count = static_cast<int32_t>(found->second.strokes.size());
    // An undo or another edit can shorten the list; a single index out of range makes the whole
    // selection invalid.
    return std::all_of(state.indices.begin(), state.indices.end(), [&](int32_t i) { return i >= 0 && i < count; });
}

// Where turns go about on screen: the placed pivot, else the box's centre.
ImVec2 PivotOnScreen(const SelectState& state, const PictureMapping& mapping, const PixelBox& box) {
    // The box passed in is the current one, so the default pivot follows the selection, while a
    // placed pivot is stored in picture fractions and keeps its place when the view is zoomed.
    if (!state.pivot_custom) return ImVec2((box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f);
    const PixelPoint at = MapToPixels(mapping, state.custom_pivot.x, state.custom_pivot.y);
    return ImVec2(at.x, at.y);
}

// Takes the snapshot that `Drag` works from and `CancelSelectGesture` goes back to. Call it after
// the selection and pivot are settled, since `SelectStrokes` clears the gesture and the copy, and
// before setting the report's handle, which is reset here.
void BeginGesture(const PaintCanvasContext& context, FrameAnnotations& frame, GestureKind kind) {
    SelectState& state = Selection();
    // A pick is a move of the drawing it picked.
    state.gesture = kind == GestureKind::kPick ? GestureKind::kMove : kind;
    OverlayReport().gesture = state.gesture;
    OverlayReport().handle = SelectionHandle::kNone;
    OverlayReport().angle = 0.0f;
    state.press = ToPicture(context.mapping, ImGui::GetIO().MousePos);
    state.before = frame.strokes;
    state.changed = false;
    state.custom_pivot_at_press = state.custom_pivot;
    state.pivot_custom_at_press = state.pivot_custom;
}

SelectPressRecord& PressRecord() {
    static SelectPressRecord record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

SelectionLetGo& LetGoRecord() {
    static SelectionLetGo record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// Keeps the kind as pressed, so a pick stays a pick here although the gesture then runs as a move.
void RecordPress(const PaintCanvasContext& context, const FrameAnnotations& frame, ImVec2 pointer, int32_t hit,
                 SelectionHandle handle, GestureKind press) {
    SelectPressRecord& record = PressRecord();
    record = {true,
              ImGui::GetFrameCount(),
              pointer.x,
              pointer.y,
              context.track,
              context.frame,
              static_cast<int32_t>(frame.strokes.size()),
              hit,
              SelectionHandleName(handle),
              GestureKindName(press)};
}

// Tests in order of priority: a box handle, the turning zone, the pivot, then Shift or empty
// picture, and last the drawing itself. The first three apply only while a valid selection has a
// box, and each returns, so a handle wins over a drawing lying under it.
void Press(const PaintCanvasContext& context, FrameAnnotations& frame) {
    SelectState& state = Selection();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const int32_t hit = TopmostStrokeAt(frame, context.mapping, {mouse.x, mouse.y}, kPickTolerance);
    PixelBox box;
    if (SelectionValid(context) && SelectionBox(frame.strokes, state.indices, context.mapping, box)) {
        const bool on_hit =
            hit >= 0 && std::find(state.indices.begin(), state.indices.end(), hit) != state.indices.end();
        // When the press is on a selected drawing only the corner handles are considered;
        // otherwise side handles would make small drawings hard to move.
        const SelectionHandle handle = BoxHandleAt(box, {mouse.x, mouse.y}, kHandleReach, on_hit);
        if (handle != SelectionHandle::kNone) {
            RecordPress(context, frame, mouse, hit, handle, GestureKind::kScale);
            BeginGesture(context, frame, GestureKind::kScale);
            OverlayReport().handle = handle;
            state.handle = handle;
            state.box_at_press = box;
            state.press_pixels = {mouse.x, mouse.y};
            return;
        }
        if (OnRotateRing(box, mouse)) {
            RecordPress(context, frame, mouse, hit, SelectionHandle::kRotate, GestureKind::kRotate);
            BeginGesture(context, frame, GestureKind::kRotate);
            // Fixed for the whole turn: the box changes as the drawings turn, so a centre taken
            // again each frame would drift.
            state.pivot = ToPicture(context.mapping, PivotOnScreen(state, context.mapping, box));
            return;
        }
        // The pivot is taken where it lies, unless the centre it sits on is a
        // selected drawing the press means to move.
        const ImVec2 pivot = PivotOnScreen(state, context.mapping, box);
        const bool on_selected =
            hit >= 0 && std::find(state.indices.begin(), state.indices.end(), hit) != state.indices.end();
        if (std::hypot(mouse.x - pivot.x, mouse.y - pivot.y) <= kPickTolerance &&
            (state.pivot_custom || !on_selected)) {
            RecordPress(context, frame, mouse, hit, SelectionHandle::kPivot, GestureKind::kPivot);
            BeginGesture(context, frame, GestureKind::kPivot);
            return;
        }
    }
    const bool shift = ImGui::GetIO().KeyShift;
    if (hit < 0 || shift) {
        // On empty picture a marquee starts (with Shift it adds to the
        // selection); Shift on a drawing adds or takes it out.
        std::vector<int32_t> kept = SelectionValid(context) ? state.indices : std::vector<int32_t>();
        const GestureKind kind = hit >= 0 ? GestureKind::kToggle
                                 : shift  ? GestureKind::kMarqueeAdd
                                          : GestureKind::kMarquee;
        RecordPress(context, frame, mouse, hit, SelectionHandle::kNone, kind);
        // `SelectStrokes` drops the placed pivot, so it is remembered here and put back below, but
        // only when a marquee adds to the selection. A toggle or a fresh marquee returns to the
        // centre.
        const bool keep_pivot = kind == GestureKind::kMarqueeAdd && state.pivot_custom;
        const StrokePoint kept_pivot = state.custom_pivot;
        if (kind == GestureKind::kToggle) {
            // Toggling: with 1 and 4 selected, a press on 4 leaves 1, and a press on 2 gives 1, 2,
            // 4. The insertion relies on the list being in ascending order.
            auto found = std::find(kept.begin(), kept.end(), hit);
            if (found != kept.end()) kept.erase(found);
            else
                kept.insert(std::upper_bound(kept.begin(), kept.end(), hit), hit);
        }
        // A plain marquee empties the selection at the press already, so a mere click on empty
        // picture deselects.
        SelectStrokes(context.drawings, context.frame, kind == GestureKind::kMarquee ? std::vector<int32_t>() : kept);
        state.pivot_custom = keep_pivot;
        state.custom_pivot = kept_pivot;
        BeginGesture(context, frame, kind);
        state.press_screen = state.current_screen = {mouse.x, mouse.y};
        state.lasso = {state.press_screen};
        return;
    }
    const bool on_selected =
        SelectionValid(context) && std::find(state.indices.begin(), state.indices.end(), hit) != state.indices.end();
    RecordPress(context, frame, mouse, hit, on_selected ? SelectionHandle::kInside : SelectionHandle::kNone,
                on_selected ? GestureKind::kMove : GestureKind::kPick);
    // Picking an unselected drawing replaces the selection; pressing one that is already selected
    // keeps the whole group, so that it moves together.
    if (!on_selected) {
        state.indices = {hit};
        state.pivot_custom = false;
    }
    state.map = context.drawings;
    state.frame = context.frame;
    BeginGesture(context, frame, on_selected ? GestureKind::kMove : GestureKind::kPick);
}

// The pointer extends the marquee, or the lasso once it is 2 pixels from its last point.
void DragMarquee(SelectState& state) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    state.current_screen = {mouse.x, mouse.y};
    // The mode is read live. The lasso's last point exists because the press puts the first one
    // in.
    if (SelectModeKind() != kSelectLasso) return;
    const PixelPoint& last = state.lasso.back();
    if (std::hypot(mouse.x - last.x, mouse.y - last.y) >= kLassoSpacing) state.lasso.push_back({mouse.x, mouse.y});
}

// The drawings the marquee or lasso touched become the selection (or join
// it); a marquee that hardly travelled changes nothing.
void ReleaseMarquee(const PaintCanvasContext& context, SelectState& state) {
    const PixelPoint p = state.press_screen, c = state.current_screen;
    const bool lasso = SelectModeKind() == kSelectLasso;
    // A lasso usually ends near where it began, so its farthest point from the start counts: one
    // that closes 1 pixel from its start after reaching 80 away has travelled 80.
    float travel = std::hypot(c.x - p.x, c.y - p.y);
    if (lasso)
        for (const PixelPoint& q : state.lasso) travel = std::max(travel, std::hypot(q.x - p.x, q.y - p.y));
    auto found = context.drawings->find(context.frame);
    if (travel < kMarqueeTravel || found == context.drawings->end()) return;
    const std::vector<Stroke>& strokes = found->second.strokes;
    const std::vector<TextScreenBox> boxes = TextDrawingBoxes(strokes, context.mapping);
    // Pointers into `boxes`, null where a drawing has no text box; `boxes` must outlive the hit
    // tests below.
    std::vector<const PixelBox*> text_boxes(strokes.size(), nullptr);
    for (std::size_t i = 0; i < strokes.size(); ++i)
        if (boxes[i].valid) text_boxes[i] = &boxes[i].box;
    // The corners are put in order because the drag may have gone up or to the left.
    const std::vector<int32_t> hit =
        lasso ? StrokesInLasso(strokes, context.mapping, text_boxes, state.lasso)
              : StrokesInRect(strokes, context.mapping, text_boxes,
                              {std::min(p.x, c.x), std::min(p.y, c.y), std::max(p.x, c.x), std::max(p.y, c.y)});
    std::vector<int32_t> chosen = state.gesture == GestureKind::kMarqueeAdd ? state.indices : std::vector<int32_t>();
    chosen.insert(chosen.end(), hit.begin(), hit.end());
    // Joining 1, 4 with 2, 4 gives 1, 2, 4. Deletion needs each index once, and toggling needs
    // them ascending.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    state.indices = std::move(chosen);
}

bool MarqueeKind(GestureKind kind) { return kind == GestureKind::kMarquee || kind == GestureKind::kMarqueeAdd; }

void DrawMarquee(const PaintCanvasContext& context, const SelectState& state) {
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_CheckMark);
    if (SelectModeKind() == kSelectLasso) {
        // A single point has no outline to draw.
        if (state.lasso.size() < 2) return;
        std::vector<ImVec2> points;
        for (const PixelPoint& q : state.lasso) points.emplace_back(q.x, q.y);
        context.draw_list->AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_Closed,
                                       1.5f);
        return;
    }
    const ImVec2 a(std::min(state.press_screen.x, state.current_screen.x),
                   std::min(state.press_screen.y, state.current_screen.y));
    const ImVec2 b(std::max(state.press_screen.x, state.current_screen.x),
                   std::max(state.press_screen.y, state.current_screen.y));
    context.draw_list->AddRectFilled(a, b, (colour & 0x00FFFFFFu) | (36u << 24));
    context.draw_list->AddRect(a, b, colour, 0.0f, 0, 1.0f);
}

// Placing the pivot leaves the drawings alone, so there is no undo step and nothing to commit.
void PlacePivot(const PaintCanvasContext& context, SelectState& state) {
    state.custom_pivot = ToPicture(context.mapping, ImGui::GetIO().MousePos);
    state.pivot_custom = true;
}

// Applies the whole gesture from the press to the present pointer onto a copy of the drawings at
// the press, and stores it only if it differs from what the frame holds. A move, a turn and a
// scale are the gestures that arrive here; the last branch takes scaling.
void Drag(const PaintCanvasContext& context, FrameAnnotations& frame) {
    SelectState& state = Selection();
    const StrokePoint now = ToPicture(context.mapping, ImGui::GetIO().MousePos);
    std::vector<Stroke> strokes = state.before;
    if (state.gesture == GestureKind::kMove) {
        // A pointer that went from 0.40 to 0.45 moves each point by 0.05, measured from the press
        // and not from the last frame. A placed pivot goes along by the same amount.
        MoveStrokes(strokes, state.indices, now.x - state.press.x, now.y - state.press.y);
        state.custom_pivot = {state.custom_pivot_at_press.x + now.x - state.press.x,
                              state.custom_pivot_at_press.y + now.y - state.press.y};
    } else if (state.gesture == GestureKind::kRotate) {
        // The picture's own size: a view turned a quarter shows it with w and h exchanged.
        const bool turned = (context.mapping.rotation & 1) != 0;
        const float w = std::max(turned ? context.mapping.h : context.mapping.w, 1.0f);
        const float h = std::max(turned ? context.mapping.w : context.mapping.h, 1.0f);
        OverlayReport().angle = TurnAngle(state, now, w, h);
        RotateStrokes(strokes, state.indices, state.pivot, OverlayReport().angle, w, h);
    } else {
        // Factors measured on screen; a view turned a quarter shows the
        // picture's axes exchanged.
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // The box at the press is used, since the current one already includes the scaling of
        // earlier frames and would compound it.
        HandleScale scale = ScaleFromHandle(state.handle, state.box_at_press, state.press_pixels, {mouse.x, mouse.y});
        if ((context.mapping.rotation & 1) != 0) std::swap(scale.sx, scale.sy);
        const float sx = scale.sx, sy = scale.sy;
        // The fixed point is the handle opposite the dragged one, converted back to picture
        // fractions.
        state.pivot = ToPicture(context.mapping, ImVec2(scale.anchor.x, scale.anchor.y));
        ScaleStrokes(strokes, state.indices, state.pivot, sx, sy);
        const StrokePoint at = state.custom_pivot_at_press;
        // A placed pivot is scaled like any point: with the fixed point at 0.2, a pivot at 0.5 and
        // a factor of 2 it lands on 0.8.
        state.custom_pivot = {state.pivot.x + (at.x - state.pivot.x) * sx, state.pivot.y + (at.y - state.pivot.y) * sy};
    }
    // A pointer held still gives the same drawings, so no undo step or commit is made for it.
    if (strokes == frame.strokes) return;
    if (!state.changed) {
        // The history step is taken once the drawings first change.
        frame.undo.push_back(state.before);
        frame.redo.clear();
        KeepUndoSteps(frame);
        state.changed = true;
    }
    frame.strokes = std::move(strokes);
    // False while the drag is running; the release commits once more with true.
    CommitFrameDrawings(context.track, context.frame, false);
}

void DeleteSelected(const PaintCanvasContext& context, FrameAnnotations& frame) {
    SelectState& state = Selection();
    // The history is taken before anything is erased, so that undo brings the drawings back.
    PushFrameHistory(frame);
    std::vector<int32_t> indices = state.indices;
    // Highest first: erasing 4 and then 1 keeps both positions right, while erasing 1 first would
    // shift 4 to another drawing. The indices must be distinct and in range, the latter checked by
    // `RunSelectTool` just before.
    std::sort(indices.rbegin(), indices.rend());
    for (int32_t index : indices) frame.strokes.erase(frame.strokes.begin() + index);
    // The old indices now point to other drawings or past the end, so the selection cannot be
    // kept.
    LetGoOfSelection("deleted");
    CommitFrameDrawings(context.track, context.frame, true);
}

}  // namespace

int32_t TopmostStrokeAt(const FrameAnnotations& frame, const PictureMapping& mapping, PixelPoint point,
                        float tolerance) {
    // Later drawings lie on top, so the search runs from the end and the first within reach wins.
    for (int32_t i = static_cast<int32_t>(frame.strokes.size()) - 1; i >= 0; --i)
        if (DistanceOutside(frame.strokes[static_cast<std::size_t>(i)], mapping, point) <= tolerance) return i;
    return -1;
}

bool SelectionBox(const std::vector<Stroke>& strokes, const std::vector<int32_t>& indices,
                  const PictureMapping& mapping, PixelBox& box) {
    bool any = false;
    // Starts inside out, so that the first box found replaces it. When nothing is found it stays
    // that way, and the false result tells the caller not to use it.
    box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (int32_t index : indices) {
        // An index out of range is skipped here, so one stale entry does not spoil the box of the
        // others.
        if (index < 0 || index >= static_cast<int32_t>(strokes.size())) continue;
        const Stroke& stroke = strokes[static_cast<std::size_t>(index)];
        PixelBox one{};
        bool found = false;
        if (stroke.type == kStrokeText) {
            const TextScreenBox text_box = TextDrawingBox(stroke, mapping);
            found = text_box.valid;
            one = text_box.box;
        } else {
            found = StrokePixelBounds(stroke, mapping, one);
        }
        if (!found) continue;
        any = true;
        box = {std::min(box[0], one[0]), std::min(box[1], one[1]), std::max(box[2], one[2]), std::max(box[3], one[3])};
    }
    return any;
}

// Points may go beyond the picture's edges; no limit is applied, which keeps the shape intact.
void MoveStrokes(std::vector<Stroke>& strokes, const std::vector<int32_t>& indices, float du, float dv) {
    for (int32_t index : indices) {
        if (index < 0 || index >= static_cast<int32_t>(strokes.size())) continue;
        for (StrokePoint& point : strokes[static_cast<std::size_t>(index)].points) {
            point.x += du;
            point.y += dv;
        }
    }
}

void ScaleStrokes(std::vector<Stroke>& strokes, const std::vector<int32_t>& indices, StrokePoint pivot, float sx,
                  float sy) {
    // A factor that is not finite would spoil every point beyond recovery, so the call does
    // nothing.
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    // A line has one width, so it takes the mean of both factors: 2 across and 1 down makes a size
    // of 4 into 6. The limits keep the size usable after extreme factors.
    const float width_factor = std::clamp((std::fabs(sx) + std::fabs(sy)) * 0.5f, 0.01f, 100.0f);
    for (int32_t index : indices) {
        if (index < 0 || index >= static_cast<int32_t>(strokes.size())) continue;
        Stroke& stroke = strokes[static_cast<std::size_t>(index)];
        for (StrokePoint& point : stroke.points) {
            point.x = pivot.x + (point.x - pivot.x) * sx;
            point.y = pivot.y + (point.y - pivot.y) * sy;
        }
        stroke.size = std::clamp(stroke.size * width_factor, 0.1f, 1000.0f);
    }
}

void RotateStrokes(std::vector<Stroke>& strokes, const std::vector<int32_t>& indices, StrokePoint pivot, float angle,
                   float w, float h) {
    if (!std::isfinite(angle) || w <= 0.0f || h <= 0.0f) return;
    const float c = std::cos(angle), s = std::sin(angle);
    const auto turned = [&](float u, float v) {
        // The turn is made in picture pixels, since turning fractions directly would skew drawings
        // on a picture that is not square. With y pointing down, a positive angle turns clockwise:
        // at 90 degrees an offset of (10, 0) becomes (0, 10).
        const float dx = (u - pivot.x) * w, dy = (v - pivot.y) * h;
        return PixelPoint{pivot.x * w + dx * c - dy * s, pivot.y * h + dx * s + dy * c};
    };
    // A turn off the quarter turns leaves no rectangle upright: it is kept as
    // the brush outline of its turned corners.
    const float e = 0.0001f * std::max({std::fabs(c), std::fabs(s), 0.000001f});
    const bool stays_upright = std::fabs(s) <= e || std::fabs(c) <= e;
    const PictureMapping picture{0.0f, 0.0f, w, h};
    for (int32_t index : indices) {
        if (index < 0 || index >= static_cast<int32_t>(strokes.size())) continue;
        Stroke& stroke = strokes[static_cast<std::size_t>(index)];
        if (!stays_upright && stroke.type == kStrokeShape && stroke.shape_type == 0 && stroke.points.size() >= 2) {
            // A rectangle is held by its first and last points, in any order, so its four corners
            // are worked out before turning.
            const StrokePoint a = stroke.points.front(), b = stroke.points.back();
            const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
            const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
            stroke.points =
                PolygonToStrokePoints({turned(x0, y0), turned(x1, y0), turned(x1, y1), turned(x0, y1)}, picture);
            // From here on it is a plain outline and further turns move its points. During a drag
            // each frame starts from the drawings at the press, so coming back to a quarter turn
            // gives the rectangle again.
            stroke.type = kStrokeBrush;
            continue;
        }
        for (StrokePoint& point : stroke.points) {
            const PixelPoint at = turned(point.x, point.y);
            point.x = at.x / w;
            point.y = at.y / h;
        }
    }
}

const std::vector<int32_t>& SelectedStrokes() { return Selection().indices; }

bool SelectGestureUnderWay() { return Selection().gesture != GestureKind::kNone; }

// Also ends a running gesture, leaving the drawings as the drag last set them;
// `CancelSelectGesture` is the one that takes them back.
void ClearDrawingSelection() {
    SelectState& state = Selection();
    state.indices.clear();
    state.pivot_custom = false;
    state.gesture = GestureKind::kNone;
    state.before.clear();
}

void LetGoOfSelection(const char* why) {
    // Recorded only when something was selected. `RunSelectTool` comes here on each idle frame
    // with an empty selection, which would otherwise overwrite the last real reason.
    if (!Selection().indices.empty()) LetGoRecord() = {why, ImGui::GetFrameCount()};
    ClearDrawingSelection();
}

const SelectPressRecord& LastSelectPress() { return PressRecord(); }

bool SelectionPivotIsCustom() { return Selection().pivot_custom; }

const SelectionLetGo& LastSelectionLetGo() { return LetGoRecord(); }

bool CancelSelectGesture(DrawingsMap& map, int32_t track) {
    SelectState& state = Selection();
    if (state.gesture == GestureKind::kNone) return false;
    // A drag that changed the drawings is taken back whole, with the undo step
    // it pushed, and the other seats get the drawings as they were.
    auto found = map.find(state.frame);
    // A drag does not change the number of drawings, so a different count means something else
    // edited the frame, and the copy is not put back over it.
    if (state.changed && state.map == &map && found != map.end() &&
        found->second.strokes.size() == state.before.size() && !found->second.undo.empty()) {
        found->second.strokes = state.before;
        // The step pushed by the drag's first change; left in place, the next undo would appear to
        // do nothing.
        found->second.undo.pop_back();
        CommitFrameDrawings(track, state.frame, true);
    }
    state.changed = false;
    state.custom_pivot = state.custom_pivot_at_press;
    state.pivot_custom = state.pivot_custom_at_press;
    state.gesture = GestureKind::kNone;
    state.lasso.clear();
    return true;
}

// Clears first, so a running gesture and a placed pivot end here as well. The indices are taken
// unchecked; they are tested when the selection is used.
void SelectStrokes(const DrawingsMap* map, int32_t frame, std::vector<int32_t> indices) {
    ClearDrawingSelection();
    SelectState& state = Selection();
    state.map = map;
    state.frame = frame;
    state.indices = std::move(indices);
}

// Answers empty for another map or frame, so a caller cannot apply the indices to the wrong
// drawings. They are not checked against the frame's present count.
std::vector<int32_t> SelectionOn(const DrawingsMap* map, int32_t frame) {
    const SelectState& state = Selection();
    if (state.map != map || state.frame != frame) return {};
    return state.indices;
}

// Call once per interface frame while the tool is active. A running gesture is handled first and
// returns, so a press, a deletion and a drag cannot happen in the same call.
void RunSelectTool(const PaintCanvasContext& context) {
    SelectState& state = Selection();
    if (!context.drawings) return;
    if (state.gesture != GestureKind::kNone) {
        FrameAnnotations& frame = (*context.drawings)[state.frame];
        // The view went to other drawings in mid-gesture: the copy taken at the press does not
        // belong to them, so the gesture ends.
        if (state.map != context.drawings || state.frame != context.frame) {
            state.gesture = GestureKind::kNone;
        } else if (ImGui::IsMouseDown(0)) {
            if (MarqueeKind(state.gesture)) DragMarquee(state);
            else if (state.gesture == GestureKind::kPivot)
                PlacePivot(context, state);
            else if (state.gesture != GestureKind::kToggle)
                Drag(context, frame);
        } else {
            if (MarqueeKind(state.gesture)) ReleaseMarquee(context, state);
            state.gesture = GestureKind::kNone;
            state.lasso.clear();
            // The closing commit, skipped when the gesture altered no drawing, as with a click or
            // a marquee.
            if (state.changed) CommitFrameDrawings(context.track, context.frame, true);
        }
        return;
    }
    if (!SelectionValid(context)) LetGoOfSelection("no longer on screen");
    // Creates an empty entry when the frame has no drawings yet, so that a press has a frame to
    // work on.
    FrameAnnotations& frame = (*context.drawings)[context.frame];
    const ImGuiIO& io = ImGui::GetIO();
    const bool delete_key = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete), false) ||
                            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false);
    // While a text field has the keyboard, Delete and Backspace edit its text and leave the
    // drawings alone.
    if (!state.indices.empty() && delete_key && !io.WantTextInput) {
        DeleteSelected(context, frame);
        return;
    }
    // A click on a control lying over the viewer belongs to that control.
    if (!context.hovered || !ImGui::IsMouseClicked(0) || ImGui::IsAnyItemHovered()) return;
    // A picture without size has no way back from pixels to fractions.
    if (context.mapping.w <= 0.0f || context.mapping.h <= 0.0f) return;
    Press(context, frame);
}

// Returned by reference, so callers switch between rectangle and lasso by assigning to it.
int32_t& SelectModeKind() {
    static int32_t mode = kSelectRectangle;
    DOVRANE_MAIN_THREAD_STATIC(mode);
    return mode;
}

bool SelectedDrawingsBox(const PaintCanvasContext& context, PixelBox& box) {
    if (!SelectionValid(context)) return false;
    // `at` finds its entry here, because the validity test has just looked the frame up.
    return SelectionBox(context.drawings->at(context.frame).strokes, Selection().indices, context.mapping, box);
}

void DrawSelectionOverlay(const PaintCanvasContext& context) {
    if (!context.draw_list) return;
    const SelectState& state = Selection();
    // Drawn before the selection is tested, since a plain marquee runs with nothing selected and
    // the next test would return.
    if (MarqueeKind(state.gesture) && state.map == context.drawings && state.frame == context.frame)
        DrawMarquee(context, state);
    PixelBox box;
    if (!SelectedDrawingsBox(context, box)) return;
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_CheckMark);
    context.draw_list->AddRect(ImVec2(box[0], box[1]), ImVec2(box[2], box[3]), colour, 0.0f, 0, 1.5f);
    SelectionOverlayReport& report = OverlayReport();
    for (int32_t i = 0; i < kBoxHandleCount; ++i) {
        const PixelPoint at = SelectionHandlePoint(box, BoxHandle(i));
        context.draw_list->AddRectFilled(ImVec2(at.x - 4.0f, at.y - 4.0f), ImVec2(at.x + 4.0f, at.y + 4.0f), colour);
        // The report keeps the positions drawn, with the pivot in one more slot after the box
        // handles.
        report.handles[static_cast<std::size_t>(i)] = {at.x, at.y};
    }
    // Just outside a corner (the top-right one unless it would leave the
    // viewer): the place a drag turns the selection.
    const ImVec2 clip_min = context.draw_list->GetClipRectMin(), clip_max = context.draw_list->GetClipRectMax();
    const HandleRect cue = PlaceCornerHandle({true, box}, kIdentityTransform2x3, UiScale(),
                                             {clip_min.x, clip_min.y, clip_max.x, clip_max.y});
    context.draw_list->AddCircle(ImVec2((cue.box[0] + cue.box[2]) / 2.0f, (cue.box[1] + cue.box[3]) / 2.0f),
                                 (cue.box[2] - cue.box[0]) / 2.0f, colour, 16, 1.5f);
    const ImVec2 pivot = PivotOnScreen(Selection(), context.mapping, box);
    if (Selection().pivot_custom) {
        context.draw_list->AddCircle(pivot, 4.0f, colour, 12, 1.5f);
        context.draw_list->AddLine(ImVec2(pivot.x - 7.0f, pivot.y), ImVec2(pivot.x + 7.0f, pivot.y), colour, 1.0f);
        context.draw_list->AddLine(ImVec2(pivot.x, pivot.y - 7.0f), ImVec2(pivot.x, pivot.y + 7.0f), colour, 1.0f);
    }
    // Nothing is reported when no box is drawn, so a reader tells an old report from a current one
    // by this frame number.
    report.drawn_frame = ImGui::GetFrameCount();
    report.box = box;
    report.handles[kBoxHandleCount] = {pivot.x, pivot.y};
    // `OnRotateRing` tests presses against this rectangle, so the circle that was drawn is also
    // the place that reacts.
    report.rotate_cue = cue.box;
}

const SelectionOverlayReport& LastSelectionOverlay() {
    SelectionOverlayReport& report = OverlayReport();
    // Gestures end in several places that do not touch the report, so it is brought up to date
    // when read.
    if (Selection().gesture == GestureKind::kNone) report.gesture = GestureKind::kNone;
    return report;
}

void CountSelectionNudge() { ++OverlayReport().nudges; }

const char* SelectionHandleName(SelectionHandle handle) {
    // There is no default case, so a compiler can warn when a new handle is left without a name.
    switch (handle) {
        case SelectionHandle::kInside: return "inside";
        case SelectionHandle::kPivot: return "pivot";
        case SelectionHandle::kTopLeft: return "top_left";
        case SelectionHandle::kTop: return "top";
        case SelectionHandle::kTopRight: return "top_right";
        case SelectionHandle::kRight: return "right";
        case SelectionHandle::kBottomRight: return "bottom_right";
        case SelectionHandle::kBottom: return "bottom";
        case SelectionHandle::kBottomLeft: return "bottom_left";
        case SelectionHandle::kLeft: return "left";
        case SelectionHandle::kRotate: return "rotate";
        case SelectionHandle::kNone: break;
    }
    return "none";
}

const char* GestureKindName(GestureKind kind) {
    switch (kind) {
        case GestureKind::kLetGo: return "let_go";
        case GestureKind::kPivot: return "pivot";
        case GestureKind::kScale: return "scale";
        case GestureKind::kRotate: return "rotate";
        case GestureKind::kMove: return "move";
        case GestureKind::kPick: return "pick";
        case GestureKind::kToggle: return "toggle";
        case GestureKind::kMarquee: return "marquee";
        case GestureKind::kMarqueeAdd: return "marquee_add";
        case GestureKind::kNone: break;
    }
    return "none";
}

PixelPoint SelectionHandlePoint(const PixelBox& box, SelectionHandle handle) {
    const float mid_x = (box[0] + box[2]) * 0.5f, mid_y = (box[1] + box[3]) * 0.5f;
    switch (handle) {
        case SelectionHandle::kTopLeft: return {box[0], box[1]};
        case SelectionHandle::kTop: return {mid_x, box[1]};
        case SelectionHandle::kTopRight: return {box[2], box[1]};
        case SelectionHandle::kRight: return {box[2], mid_y};
        case SelectionHandle::kBottomRight: return {box[2], box[3]};
        case SelectionHandle::kBottom: return {mid_x, box[3]};
        case SelectionHandle::kBottomLeft: return {box[0], box[3]};
        case SelectionHandle::kLeft: return {box[0], mid_y};
        // The pivot, the inside and the other values outside the box's rim answer the centre.
        default: return {mid_x, mid_y};
    }
}

namespace {
bool IsBoxHandle(SelectionHandle handle) {
    const auto value = static_cast<int32_t>(handle);
    return value >= kFirstBoxHandle && value < kFirstBoxHandle + kBoxHandleCount;
}
// Corners have the odd enum values and sides the even ones, so the two kinds must keep alternating
// in the enum; `BoxHandleAt` steps by two on the same basis.
bool IsCorner(SelectionHandle handle) { return IsBoxHandle(handle) && (static_cast<int32_t>(handle) & 1) != 0; }
}  // namespace

SelectionHandle OppositeHandle(SelectionHandle handle) {
    if (!IsBoxHandle(handle)) return handle;
    const int32_t step = static_cast<int32_t>(handle) - kFirstBoxHandle;
    // Half a round further along the ring: with eight handles step 1 becomes 5, and step 6 wraps
    // to 2.
    return BoxHandle((step + kBoxHandleCount / 2) % kBoxHandleCount);
}

SelectionHandle BoxHandleAt(const PixelBox& box, PixelPoint point, float reach, bool prefer_inside) {
    const auto near = [&](SelectionHandle handle) {
        const PixelPoint at = SelectionHandlePoint(box, handle);
        // The reach is a square around the handle, not a circle.
        return std::fabs(point.x - at.x) <= reach && std::fabs(point.y - at.y) <= reach;
    };
    // Corners come before sides, so on a box so small that their areas overlap a corner is taken,
    // which can scale both axes.
    for (int32_t i = 0; i < kBoxHandleCount; i += 2)
        if (near(BoxHandle(i))) return BoxHandle(i);
    if (prefer_inside) return SelectionHandle::kNone;
    for (int32_t i = 1; i < kBoxHandleCount; i += 2)
        if (near(BoxHandle(i))) return BoxHandle(i);
    return SelectionHandle::kNone;
}

HandleScale ScaleFromHandle(SelectionHandle handle, const PixelBox& box, PixelPoint press, PixelPoint now) {
    HandleScale scale;
    if (!IsBoxHandle(handle)) return scale;
    const PixelPoint at = SelectionHandlePoint(box, handle);
    scale.anchor = SelectionHandlePoint(box, OppositeHandle(handle));
    const float dx = at.x - scale.anchor.x, dy = at.y - scale.anchor.y;
    const bool sideways = handle == SelectionHandle::kLeft || handle == SelectionHandle::kRight;
    const bool upright = handle == SelectionHandle::kTop || handle == SelectionHandle::kBottom;
    // Uses the pointer's travel, not its position, so a press slightly off the handle does not
    // make the box jump. A right handle 100 from its anchor, pressed at 203 and dragged to 253,
    // gives (50 + 100) / 100 = 1.5. A box with no extent on an axis keeps that axis's default
    // factor.
    if ((IsCorner(handle) || sideways) && std::fabs(dx) >= 0.001f) scale.sx = (now.x - press.x + dx) / dx;
    if ((IsCorner(handle) || upright) && std::fabs(dy) >= 0.001f) scale.sy = (now.y - press.y + dy) / dy;
    // Dragging past the anchor stops at 2% of the size, so drawings are neither mirrored nor
    // collapsed to nothing.
    scale.sx = std::max(scale.sx, 0.02f);
    scale.sy = std::max(scale.sy, 0.02f);
    return scale;
}
