#pragma once
// The Essential level's panels in the running player: the shots list in
// "Media & Session", the inspector in "Inspector & Tools", the transport
// with its status row in "Timeline & Version Board", and the context line
// and toolbar over the picture. Each builds its view's model from the
// player, draws it and carries out what the reviewer did.
#include <string>
#include <vector>

#include <imgui.h>

struct PlayerLoop;

// Fills the docked-panel dispatcher's hooks; once at start.
void ConnectEssentialPanels(PlayerLoop& loop);

// Over the viewer, at the Essential level only: the context line at the
// picture area's top and the toolbar under it.
void DrawEssentialViewerToolbarFor(PlayerLoop& loop, ImVec2 viewer_position, ImVec2 viewer_size);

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
