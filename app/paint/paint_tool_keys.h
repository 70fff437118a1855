#pragma once
// The paint tools' keys and the frame's drawings' keys: the tool shortcuts
// (eraser, colour picker, shapes, select modes, onion skin, drawings shown,
// the paint bar), Undo, Redo, Clear, Copy, Paste, Select All and the nudges
// of the selection; Undo and Redo of the frame on screen for the Edit menu;
// and the "set-tool" command, which picks a tool by name.
#include <cstdint>
#include <string>

class IpcRequest;
struct KeyboardCommandState;
struct KeyboardReading;
struct MainLoopState;
struct PaintToolParts;
struct SessionState;

// View > "Paint Bar" and its key: the bar goes with the brush, or goes away
// with the tool in hand.
void TogglePaintBar(MainLoopState& state, KeyboardCommandState& keys);
// Undo and Redo of the frame's drawings from their shortcuts.
void RunPaintKeys(const PaintToolParts& parts, const KeyboardReading& keys);
// Escape during a select drag: the drawings on screen go back to the press.
void CancelSelectGestureOnScreen(const SessionState& session);
// The undo and redo steps of the frame on screen, for the Edit menu.
struct DrawingHistoryDepths {
    int32_t undo = 0;
    int32_t redo = 0;
};
DrawingHistoryDepths DrawingHistoryOnScreen(const MainLoopState& state);
// Undo or Redo of the frame on screen's drawings, as their keys do; nothing
// while a drawing is being made.
void UndoDrawingsOnScreen(const MainLoopState& state);
void RedoDrawingsOnScreen(const MainLoopState& state);

// The tool the eraser and the colour picker give back when toggled off; -1 for none.
int32_t& ToolToGoBackTo();
// The interface frame in which the selection's keys last listened.
int64_t& SelectionKeysFrame();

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
// The "set-tool" command: takes the tool its "tool" text names.
std::string RegisterSetTool(IpcRequest& request, MainLoopState& state, KeyboardCommandState& keys);
