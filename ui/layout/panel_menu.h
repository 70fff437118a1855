#pragma once
// The panel menu: a small "more" chip in a panel's top row, shown while the
// mouse is over the panel, opening "Move" (float it out of the dock tree),
// "Enlarge" (or "Put back") and "Close";
// and the enlargement itself, which lets one panel take the main window's
// work area below the session bar until it is put back. An enlargement is
// never saved in a layout. Main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ui/layout/factory_layout.h"

// The chip's place among a panel's title-row buttons, counted from the right.
inline constexpr int32_t kPanelMenuSlot = 3;

struct PanelMenuChipFacts {
    const char* window_name = nullptr;           // the panel's window (the current window)
    float left = 0.0f, top = 0.0f, side = 0.0f;  // the chip's square
    bool enlarge_allowed = true;
    bool move_allowed = false;  // docked in a leaf whose panels may float
    float scale = 1.0f;
    std::string enlarge_shortcut;  // beside "Enlarge", empty when unbound or at the Essential level
};

// What the panel menu chose this frame.
struct PanelMenuChoice {
    bool close = false;
    bool move = false;
    bool enlarge = false;  // "Enlarge" or "Put back"
};

// Places and handles the chip in the current window while the mouse is over
// it (or its menu is open); nothing is placed otherwise.
void DrawPanelMenuButton(const PanelMenuChipFacts& facts);
// Draws the chip the call just before placed, and its menu when open;
// nothing when that call placed none.
PanelMenuChoice DrawPanelMenu();

// Help text of an entry: 0 move, 1 enlarge, 2 close; "" for other indexes.
std::string PanelMenuTooltip(int32_t entry, bool enlarged, const std::string& shortcut);

// The enlarged panel's window name, "" for none.
const std::string& EnlargedPanel();

// "Enlarge" on a panel that is not enlarged enlarges it (when allowed and
// not blocked); on the enlarged one, or any request while one is enlarged,
// puts it back. Counted for the snapshot.
void TogglePanelEnlargement(const std::string& window_name, bool allowed, bool blocked);
// Once a frame after the panels: puts an enlarged panel back when the level
// no longer allows it or something blocks it (full screen, auto-hide); the
// enlarge command (`pressed`) puts an enlarged panel back, or else enlarges
// `target`, the docked panel under the pointer (none when empty).
void ApplyPanelEnlargement(bool allowed, bool blocked, bool pressed, const std::string& target);

// Once per interface context (the enlargement runs it): at each frame's start
// an enlarged panel whose window went away is put back; the layout text gets
// two handlers around the others ("DovranePanelKeptBefore" first,
// "DovranePanelKeptAfter" last) that mark the context as served.
void InstallPanelEnlargementHooks();

// Each frame before the panel's window is begun: when it is the enlarged one,
// gives it `area` (the work area below the session bar) and answers true: the
// caller keeps it over the other panels every frame (a panel that slides in
// or is brought back would otherwise come up over it), under the windows that
// float above them.
bool ReapplyPanelEnlargement(const char* window_name, const PanelRect& area);

// The "chip", "enlarged", "enlarges" and "restores" members of "density_ui".
void AddPanelMenuSnapshot(nlohmann::json& density, int frame);
