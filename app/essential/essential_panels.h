#pragma once
// The Essential level's panels in the running player: the shots list in
// "Media & Session", the inspector in "Inspector & Tools", the transport
// with its status row in "Timeline & Version Board", and the context line
// and toolbar over the picture. Each builds its view's model from the
// player, draws it and carries out what the reviewer did.
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/notes/review_notes_tab.h"

class RAMCache;
struct MediaPanelWindowState;
struct SessionState;

// The player as the panels reach it: the notes' view of it (the playhead,
// the clip, the outlets, the automation server, the row switch) for the
// inspector's note and the panels' seeks and row loads; the session the
// inspector's block drives; the media panel's window, whose add and row
// menus the shots list shares; the RAM cache the transport shows the
// cached frames of.
struct EssentialPlayer {
    ReviewNotesPlayer notes;
    SessionState& session;
    MediaPanelWindowState& media_panel;
    const std::unique_ptr<RAMCache>& ram_cache;
};

// Fills the docked-panel dispatcher's hooks; once at start. The hooks keep
// `player`, whose records must outlive the run.
void ConnectEssentialPanels(const EssentialPlayer& player);

// Over the viewer, at the Essential level only: the context line at the
// picture area's top and the toolbar under it.
void DrawEssentialViewerToolbarFor(const EssentialPlayer& player, ImVec2 viewer_position, ImVec2 viewer_size);

// The "essential" object of "status" › "ui_level_ui": each panel as last
// drawn, or null when it was not drawn lately; as JSON text.
std::string EssentialLevelReportText();
// Whether a dragged panel left its default place: either component not
// exactly 0, a NaN counting as moved.
bool IsOffsetMoved(float x, float y);

// The entries of the toolbar's layers and channels popup: one per layer of
// the clip on screen (choosing one shows it on track A), then the six
// channels with their keys.
void DrawLayerAndChannelMenu(const std::vector<std::string>& layers);

// Presses the command of that name (PressCommand); nothing for an unknown name.
void PressCommandNamed(const char* name);
