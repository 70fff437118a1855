#pragma once
// The playlist's framing guides over the viewer picture (the aspect mask's
// bands, the safe areas and the centre cross), the View menu's "Guides"
// items that set them, and the one place a change is stored. Main thread,
// except ApplyFramingGuides and CurrentFramingGuides, which lock the playlist.
#include <nlohmann/json_fwd.hpp>

#include "model/framing_guides.h"

// The guides the playlist holds now.
FramingGuides CurrentFramingGuides();

// Stores changed guides in the playlist, which saves them with the playlist
// and the session, and wakes the main loop; true when they changed.
bool ApplyFramingGuides(const FramingGuides& guides);

// Draws the current guides over the picture at (x, y) of size w x h into the
// current window, right after the picture.
void DrawFramingGuides(float x, float y, float w, float h);

// "Off", "Safe Areas (Title 90 % / Action 93 %)", "Center Cross", one item per
// mask and "Mask Opacity", acting at once.
void DrawGuidesMenuItems();

// A separator and the "Guides" submenu holding the items: the Essential
// level's View menu.
void DrawGuidesMenu();

// Where the Essential View menu's items were last drawn, by name
// ("Fullscreen", "Presentation Mode", "Guides", "Off", "Safe Areas", "Center
// Cross", the mask names), as {"x", "y", "w", "h"}; null while that menu has
// not been drawn in the last two frames.
nlohmann::json GuidesMenuJson();
