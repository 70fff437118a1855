#pragma once
// The live dock tree of the main window: laid out once per frame before the
// panels, it places each panel window (`PlaceDockedPanel`, called right
// before the panel's window begins), tells which tab of a shared leaf is
// drawn, and after the panels draws the tab strips of shared leaves, the
// splitter bands (drag to move, double-click to put back the first share
// seen) and the grips of floating panels, whose drop on a leaf docks them
// there as a tab. The tree is a section of the layout text. Main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ui/layout/dock_tree.h"

// Lays the tree out over the main window's work area (outside full screen).
void LayOutDockSpace(const DockSizes& sizes, const PanelShown& shown, float scale);
// In full screen the panels slide over the picture: the tree places nothing.
void SuspendDockSpace();

// False for a panel that shares its leaf and is not its drawn tab.
bool DockPanelDrawnNow(const char* window);
// Before the panel's window begins: its place in the tree (or the whole work
// area while enlarged). True when the caller should bring the window to the
// front this frame (enlarged, just floated, or its grip pressed).
bool PlaceDockedPanel(const char* window);
// The same for one of the three main panels, by kind (the media panel, the
// inspector, the timeline), as each panel window does before it begins.
enum class PanelKind : int32_t;
bool PreparePanelWindow(PanelKind kind);

// Inside a floating panel's window: its own title row, up to `right` (where
// the title's buttons begin), is the grip that moves it and docks it on a
// drop. A floating panel has no strip of its own above the window, which
// would repeat the title.
void DrawFloatingTitleGrip(const char* window, float right);
// The panel's rectangle from the last layout; nothing when the tree does not place it.
std::optional<PanelRect> DockedPanelRect(const std::string& window);

// How many shown panels share the leaf that holds this one (itself counted);
// 0 when the tree does not hold it in a leaf this frame (floating, hidden,
// sliding over the picture, or in full screen).
int32_t PanelsDockedBeside(const std::string& window);

// Whether "Move" applies: the panel is docked in a leaf whose panels may float.
bool PanelMayFloat(const std::string& window);
// "Move": floats the panel near its place.
void FloatDockedPanel(const std::string& window);

// Floats the panel at `offset` (unscaled pixels) from the work area's top
// left, `size` (unscaled) kept within nine tenths of the work area.
void FloatDockedPanelAt(const std::string& window, float offset, float width, float height);
// A floating panel's window given this place and size, in pixels; false when
// the panel does not float.
bool SetFloatingPanelRect(const std::string& window, float x, float y, float width, float height);

// Tab strips, splitter bands with their memory, grips and drops. After the panels.
void DrawDockSpaceChrome(float scale);

// The factory tree again (Reset Layout).
void ResetDockSpace();
// Registers the layout-text section handler with the current interface context (once).
void InstallDockSpaceSettings();

// The tree, its places, bands and floating panels for "density_ui" › "dock".
nlohmann::json DockSpaceSnapshot();
// Grows with every change of the dock tree or its layout made between
// interface frames (a command, a layout read from settings, a reset): with
// the frame count, the sign that the snapshot above may read otherwise.
uint64_t DockSpaceChanges();
// How many times a splitter was put back to its first share in this run.
int32_t DockSplitterResets();
