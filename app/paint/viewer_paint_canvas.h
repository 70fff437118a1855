#pragma once
// The drawings' canvas inside the viewer window, joined to the running
// player: the commit hooks and the paint commands, and each interface frame
// the pointer's and the pen's input, the tracks' drawings, the selection, the
// wipe divider, the laser and the paint bar.

#include <cstdint>
#include <vector>

#include "app/commands/command_entry.h"

struct ClipFacts;
struct DisplayedFramesState;
struct GLFWwindow;
struct KeyboardCommandState;
struct MainLoopState;
class RAMCache;
struct SessionState;

// What the canvas reads and changes of the running player this frame.
struct PaintCanvasInputs {
    MainLoopState& state;
    const ClipFacts& facts;
    const DisplayedFramesState& shown;
    KeyboardCommandState& keys;
    const SessionState& session;
    RAMCache* cache;
    GLFWwindow* window;
    bool picture_hovered;
};

// Fills the commit hooks and hands the chat picture viewer its colour picker.
void ConnectPaintLayer();
// "set-tool".
std::vector<CommandEntry> PaintCommands();
// Inside the viewer window, after the picture: pointer input and the drawings.
// True while the A/B divider has the pointer (hovered or dragged).
bool RunPaintCanvas(const PaintCanvasInputs& parts);
