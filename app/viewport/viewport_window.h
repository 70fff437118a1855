#pragma once
// The viewport window of one frame: the picture or the contact sheet, the
// overlays, the paint canvas, the clicks and menus over it, the technical
// check and the view switch.

struct PlayerLoop;

void DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column);
