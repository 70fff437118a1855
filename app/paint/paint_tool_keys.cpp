/*
 * Turns the paint shortcuts into changes of the tool in hand and of the drawings on the current
 * frame, and holds the undo, redo and tool choice that the menu and the "set-tool" command share
 * with them. RunPaintKeys runs the tool shortcuts first, stops there for a seat that may not
 * paint, then edits the drawings, and nudges the selection last. The select tool is a pair of
 * values: paint_tool below zero and selection_mode true. Undo, redo, clear and nudge each end in
 * CommitFrameDrawings.
 */
#include "app/paint/paint_tool_keys.h"

#include <utility>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/input/reading/keyboard_reading.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/shared_state/session/session_state.h"
#include "app/paint/paint_clipboard.h"
#include "app/drawings/shown_drawings.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/steps/steps_send.h"
#include "foundation/command_answer.h"
#include "platform/main_thread.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"
#include "viewer/viewer_draw_state.h"

using nlohmann::json;

namespace {

constexpr int32_t kCommandTogglePaintTools = 9;
constexpr int32_t kCommandColorPicker = 30;
constexpr int32_t kCommandEraser = 31;
constexpr int32_t kCommandUndo = 46;
constexpr int32_t kCommandRedo = 47;
constexpr int32_t kCommandCopy = 84;
constexpr int32_t kCommandPaste = 85;
constexpr int32_t kCommandClear = 88;
constexpr int32_t kCommandSelectAll = 99;
// NudgeSelection reads this number plus 0 to 3, so 100 to 103 must stay consecutive and in this
// order.
constexpr int32_t kCommandNudgeLeft = 100;  // then right, up and down
constexpr int32_t kCommandSquare = 105;
constexpr int32_t kCommandSelectRectangle = 107;
constexpr int32_t kCommandSelectLasso = 108;
constexpr int32_t kCommandCircle = 106;
constexpr int32_t kCommandOnion = 109;
constexpr int32_t kCommandShowDrawings = 110;

// Alt and the arrow keys move the selection a picture pixel; each nudge is one step of history.
void NudgeSelection(const MainLoopState& state, const KeyboardReading& keys, DrawingsMap& map, int32_t frame) {
    const std::vector<int32_t> selected = SelectionOn(&map, frame);
    if (selected.empty()) return;
    const PictureRect& rect = state.picture_rect;
    // Both sizes are divisors below, so a picture without an area ends the nudge here.
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    const ViewerDrawState& viewer = MainViewerDrawState();
    float dx = 0.0f, dy = 0.0f;
    if (keys.command(kCommandNudgeLeft, true)) dx -= 1.0f;
    if (keys.command(kCommandNudgeLeft + 1, true)) dx += 1.0f;
    if (keys.command(kCommandNudgeLeft + 2, true)) dy -= 1.0f;
    if (keys.command(kCommandNudgeLeft + 3, true)) dy += 1.0f;
    // Opposite arrows cancel out, and leaving here keeps a press that moves nothing from adding an
    // undo step.
    if (dx == 0.0f && dy == 0.0f) return;
    if (keys.shift) {
        dx *= 10.0f;
        dy *= 10.0f;
    }
    FrameAnnotations& entry = map[frame];
    // The history is pushed before the strokes move, so that undo returns to the positions before
    // the nudge.
    PushFrameHistory(entry);
    // Strokes are moved by a fraction of the picture: with a width of 800, Shift and Right give 10
    // / 800 = 0.0125. In a mirrored view the sign turns, so the selection still follows the arrow
    // on screen.
    MoveStrokes(entry.strokes, selected, (viewer.flip_horizontal ? -dx : dx) / rect.width,
                (viewer.flip_vertical ? -dy : dy) / rect.height);
    CommitFrameDrawings(PaintTrack(), frame, true);
    CountSelectionNudge();
}

}  // namespace

// Square and Circle switch the shape tool; a second press of the same puts it down.
// The eraser and the colour picker, toggled off, give back the tool they replaced.
int32_t& ToolToGoBackTo() {
    // Handed out by reference, since ToggleTool both reads and writes it. Starting at -1, it makes
    // an eraser taken up with no tool in hand and toggled off again leave no tool.
    static int32_t back_to = -1;
    DOVRANE_MAIN_THREAD_STATIC(back_to);
    return back_to;
}

namespace {

void ToggleTool(int32_t& tool, int32_t toggled) {
    int32_t& back_to = ToolToGoBackTo();
    if (tool == toggled) {
        tool = back_to;
        return;
    }
    // Going from the eraser to the colour picker, or back, keeps the remembered tool: brush,
    // eraser, picker, picker again gives the brush, not the eraser.
    if (tool != kToolEraser && tool != kToolColorPicker) back_to = tool;
    tool = toggled;
}

// These are separate tests, not an else chain, so when several shortcuts fire in one frame the
// later ones act on the tool the earlier ones left.
void RunToolShortcuts(const PaintToolParts& parts, const KeyboardReading& keys) {
    if (keys.command(kCommandTogglePaintTools, false)) TogglePaintBar(parts.state, parts.keys);
    int32_t& tool = parts.state.paint_tool;
    int32_t& kind = PaintTools().shape_kind;
    if (keys.command(kCommandEraser, false)) ToggleTool(tool, kToolEraser);
    if (keys.command(kCommandColorPicker, false)) ToggleTool(tool, kToolColorPicker);
    if (keys.command(kCommandSquare, false)) {
        // Kind 0 is the square and 1 the circle. Square pressed with the circle in hand only
        // switches the kind; pressed again, it puts the tool down.
        if (tool == kStrokeShape && kind == 0) tool = -1;
        else
            tool = kStrokeShape, kind = 0;
    }
    if (keys.command(kCommandCircle, false)) {
        if (tool == kStrokeShape && kind == 1) tool = -1;
        else
            tool = kStrokeShape, kind = 1;
    }
    // The lasso wins when both fire; not while the selection is being dragged.
    const bool rectangle = keys.command(kCommandSelectRectangle, false),
               lasso = keys.command(kCommandSelectLasso, false);
    if ((rectangle || lasso) && !SelectGestureUnderWay()) {
        const int32_t mode = lasso ? kSelectLasso : kSelectRectangle;
        // The selection is dropped only when the mode really changes; pressing the lasso key again
        // in lasso mode keeps it.
        if (SelectModeKind() != mode) LetGoOfSelection("select mode changed");
        SelectModeKind() = mode;
        // Select mode counts only while no tool is in hand, so both values are set together.
        tool = -1;
        parts.keys.selection_mode = true;
    }
    if (keys.command(kCommandOnion, false)) PaintTools().onion_on = !PaintTools().onion_on;
    if (keys.command(kCommandShowDrawings, false)) PaintTools().drawings_shown = !PaintTools().drawings_shown;
}

}  // namespace

// Hiding clears both values because PaintBarShown looks at both; clearing one could leave the bar
// up.
void TogglePaintBar(MainLoopState& state, KeyboardCommandState& keys) {
    if (PaintBarShown(state.paint_tool, keys.selection_mode)) {
        state.paint_tool = -1;
        keys.selection_mode = false;
        return;
    }
    state.paint_tool = kStrokeBrush;
}

// Names are compared exactly, so "Pen" is unknown. "select" and an unknown name both give tool -1,
// and only the select flag tells them apart.
ToolChoice ToolOfName(const std::string& name) {
    if (name == "pen" || name == "brush") return {0, -1};
    if (name == "text") return {1, -1};
    if (name == "arrow") return {2, -1};
    if (name == "rect" || name == "rectangle" || name == "square" || name == "shape") return {3, 0};
    if (name == "circle" || name == "ellipse") return {3, 1};
    if (name == "laser") return {4, -1};
    if (name == "eraser") return {5, -1};
    if (name == "pipette" || name == "eyedropper") return {6, -1};
    if (name == "select" || name == "move") return {-1, -1, true};
    return {-1, -1};
}

std::string SetToolAnswer(const std::string& tool_text) { return StatusFirstOk("set-tool", {{"tool", tool_text}}); }

std::string RegisterSetTool(IpcRequest& request, MainLoopState& state, KeyboardCommandState& keys) {
    const std::string text = request.Args().Text("tool").value_or("");
    const ToolChoice choice = ToolOfName(text);
    state.paint_tool = choice.tool;
    // Assigned for each name, so "set-tool" with "pen" also ends select mode.
    keys.selection_mode = choice.select;
    if (choice.shape_kind >= 0) PaintTools().shape_kind = choice.shape_kind;
    return SetToolAnswer(text);
}

// The interface frame in which the selection's keys last listened.
int64_t& SelectionKeysFrame() {
    static int64_t frame = -1;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(frame);
    return frame;
}

void RunPaintKeys(const PaintToolParts& parts, const KeyboardReading& keys) {
    // The command reader is a callable that may be empty, so it is tested before the first call.
    if (keys.text_field || keys.modal_input || !keys.command || PaintGestureUnderWay()) return;
    RunToolShortcuts(parts, keys);
    if (!LocalSeatMayPaint(parts.session)) return;  // only the pilot changes drawings
    const ShownDrawings shown;
    const int32_t frame = DrawingFrameOfTrack(parts.state, shown.track());
    DrawingsMap& map = shown.map();
    // A send to a step under 6 s old is undone before any drawing.
    if (keys.command(kCommandUndo, false) && !UndoLastSend()) UndoDrawingsOnScreen(parts.state);
    if (keys.command(kCommandRedo, false)) RedoDrawingsOnScreen(parts.state);
    // The key is tested first, so map[frame], which inserts a missing entry, is not reached on
    // frames without the key.
    if (keys.command(kCommandClear, false) && ClearFrameStrokes(map[frame]))
        CommitFrameDrawings(PaintTrack(), frame, true);
    if (keys.command(kCommandCopy, false)) CopyDrawings(map, frame);
    if (keys.command(kCommandPaste, false)) PasteDrawings(parts, shown, frame);
    // Read after the tool shortcuts, so a select mode taken up in this frame already counts.
    const bool selecting = parts.state.paint_tool < 0 && parts.keys.selection_mode;
    if (selecting && keys.command(kCommandSelectAll, false)) {
        auto found = map.find(frame);
        // Looked up with find so that an undrawn frame gains no entry; it gives an empty list,
        // while three strokes give 0, 1, 2.
        std::vector<int32_t> all(found != map.end() ? found->second.strokes.size() : 0);
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
        SelectStrokes(&map, frame, std::move(all));
    }
    if (!selecting) return;
    // Stamped whenever the keys listen, even if none is pressed.
    SelectionKeysFrame() = ImGui::GetFrameCount();
    NudgeSelection(parts.state, keys, map, frame);
}

void CancelSelectGestureOnScreen(const SessionState& session) {
    if (!LocalSeatMayPaint(session)) return;
    const ShownDrawings shown;
    CancelSelectGesture(shown.map(), shown.track());
}

// A frame without an entry answers 0 and 0 and is not added to the map.
DrawingHistoryDepths DrawingHistoryOnScreen(const MainLoopState& state) {
    const ShownDrawings shown;
    const auto found = shown.map().find(DrawingFrameOfTrack(state, shown.track()));
    if (found == shown.map().end()) return {};
    return {static_cast<int32_t>(found->second.undo.size()), static_cast<int32_t>(found->second.redo.size())};
}

void UndoDrawingsOnScreen(const MainLoopState& state) {
    // Checked here as well because the menu calls this without passing through RunPaintKeys.
    if (PaintGestureUnderWay()) return;
    const ShownDrawings shown;
    const int32_t frame = DrawingFrameOfTrack(state, shown.track());
    if (UndoFrameDrawings(shown.map()[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
}

void RedoDrawingsOnScreen(const MainLoopState& state) {
    if (PaintGestureUnderWay()) return;
    const ShownDrawings shown;
    const int32_t frame = DrawingFrameOfTrack(state, shown.track());
    // Only a redo that changed something is committed.
    if (RedoFrameDrawings(shown.map()[frame])) CommitFrameDrawings(PaintTrack(), frame, true);
}
