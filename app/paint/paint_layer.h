#pragma once
// The drawings joined to the running player: the canvas inside the viewer
// window, Undo and Redo of the frame's drawings, the commit bookkeeping, the
// "set-tool" command and the "annotations" member of the status answer.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/frame_annotations.h"
#include "model/stroke.h"

struct PlayerLoop;
struct CommandTable;
struct KeyboardReading;

// View > "Paint Bar" and its key: the bar goes with the brush, or goes away
// with the tool in hand.
void TogglePaintBar(PlayerLoop& loop);
// Fills the commit hooks and registers the paint commands.
void ConnectPaintLayer(PlayerLoop& loop);
// Inside the viewer window, after the picture: pointer input and the drawings.
// True while the A/B divider has the pointer (hovered or dragged).
bool RunPaintCanvas(PlayerLoop& loop);
// Undo and Redo of the frame's drawings from their shortcuts.
void RunPaintKeys(PlayerLoop& loop, const KeyboardReading& keys);
// Escape during a select drag: the drawings on screen go back to the press.
void CancelSelectGestureOnScreen(const PlayerLoop& loop);
// The undo and redo steps of the frame on screen, for the Edit menu.
struct DrawingHistoryDepths {
    int32_t undo = 0;
    int32_t redo = 0;
};
DrawingHistoryDepths DrawingHistoryOnScreen(const PlayerLoop& loop);
// Undo or Redo of the frame on screen's drawings, as their keys do; nothing
// while a drawing is being made.
void UndoDrawingsOnScreen(const PlayerLoop& loop);
void RedoDrawingsOnScreen(const PlayerLoop& loop);
// A copy of the per-frame drawings of the item track A (0) or B (1) shows,
// taken under the playlist's lock; empty when the track shows nothing.
std::unordered_map<int32_t, FrameAnnotations> ShownItemAnnotations(int32_t track);
// The drawings of the frame on screen for the status answer.
nlohmann::json AnnotationsSnapshotJson(const PlayerLoop& loop);
// The pen and its quick menu for the status answer's "paint_over".
nlohmann::json PenSnapshotJson();
// The status answer's "paint_over": the tool and its settings, the pen, onion
// skin, colours, hold, the selection and the session's proposals.
nlohmann::json PaintOverSnapshot(const PlayerLoop& loop);
// The status answer's "paint_bar": the live tool and settings and what each
// drawing tool would draw with.
nlohmann::json PaintBarStateJson(const PlayerLoop& loop);

// A copy of one frame's drawings on a track, with the row (-1 for none) and
// the clip they belong to.
struct TrackFrameDrawings {
    int32_t row = -1;
    std::string path;
    std::string name;
    std::vector<Stroke> strokes;
};
TrackFrameDrawings CopyTrackFrameDrawings(int32_t track, int32_t frame);

// Marks a row's drawings changed (-1: no row named), so it is saved and drawn
// anew; `final` autosaves the playlist too.
void MarkRowDrawingsChanged(int32_t row, bool final);

// The "set-tool" answer: the tool text escaped so that no control character
// can split the line.
std::string SetToolAnswer(const std::string& tool_text);
// The tool and shape kind of a "set-tool" text: -1 for an unknown text.
struct ToolChoice {
    int32_t tool = -1;
    int32_t shape_kind = -1;  // -1 keeps the current kind
    bool select = false;      // "select" and "move": the select tool
};
ToolChoice ToolOfName(const std::string& name);
