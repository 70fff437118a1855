#pragma once
// The place of the viewer's overlay windows (the paint tools, the Essential
// title strip, its version chooser and toolbar, the view switch) in the
// window order: above the viewer and below every other window, so a window
// opened over the viewer never has an overlay drawn over it; and which
// session panel window the paint tools may sit just behind. The interface
// library has no docking here, so a panel window is its own root. Main
// thread, inside a frame.
#include <cstdint>
#include <vector>

struct ImGuiWindow;

// Kinds of the root windows in display order, for the order rule.
inline constexpr int32_t kOrderOther = 0;
inline constexpr int32_t kOrderViewerGroup = 1;
inline constexpr int32_t kOrderGiven = 2;

// The index of the window the given one goes just behind: the first window
// after the last viewer-group window that is not the given one; -1 when none.
int32_t WindowToKeepBehind(const std::vector<int32_t>& kinds);

// The active, shown session panel window ("Chat & Comms", "Session Review" and
// the open copies of Review Session, Session Review and Chat & Comms) drawn
// lowest; null when none (the viewer's own window never counts).
ImGuiWindow* LowestSessionPanelHost();

// Moves `window` in the display order to just behind the first window above
// the viewer's group: over the viewer, under whatever was above it.
void KeepJustAboveViewer(ImGuiWindow* window);
// Moves `window` to just in front of `under` (the viewer, or an overlay over
// it that `window` is drawn on): over it, under whatever was in front of it.
void KeepJustAbove(ImGuiWindow* window, const ImGuiWindow* under);
// True for an overlay kept over the viewer in this frame or the last one.
bool KeptAboveViewer(const ImGuiWindow* window);

// Brings a docked panel's `window` (sliding in, enlarged, shown while the
// panels hide) over the viewer, its overlays and the other docked panels,
// and keeps every window that floats above them (the Exports queue, a
// dialog, a tool window) above it, in their order: a panel covers what it
// slides over, never a window opened on top.
void BringPanelOverViewer(ImGuiWindow* window);

// KeepJustAboveViewer, recording the frame and the window's rectangle.
void SettlePaintWindowOrder(ImGuiWindow* window);

struct KeptAboveRecord {
    int64_t frame = -1;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// Moves `window` just behind `host` when the host lies above the viewer's
// group and in front of `window`, so session panels stay above the tools.
void KeepBehindSessionHost(ImGuiWindow* window, ImGuiWindow* host);
