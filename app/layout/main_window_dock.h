#pragma once
// Where the main window's panels stand in a frame: the left column and how
// far its panel is out, the dock tree laid out from the panels' wanted
// sizes and which of them are shown, the inspector's width and the session
// bar's band and left edge. Main thread, inside an interface frame.

struct FullScreenPanels;

// The left panel this frame: the viewer's column (0 in full screen or when the
// panel is closed) and how far the panel is out (1 in place, 0 hidden).
struct LeftPanelPlace {
    float column = 0.0f;
    float panel_width = 0.0f;
    float reveal = 1.0f;
};

LeftPanelPlace PlaceLeftPanel(const FullScreenPanels& panels, float ui_scale, float full_width, bool full_screen);

// The dock tree laid out for this frame; sliding panels give their room away.
void LayOutPanelTree(float ui_scale, const LeftPanelPlace& left, float session_strip, float timeline_height,
                     float timeline_reveal, bool sliding);

// The inspector's width: its column, or while the panels slide the width it
// slides in with.
float InspectorWidthNow(float ui_scale, float column, bool sliding);

// The session strip's band above the picture; none in full screen.
float SessionStripHeight(bool full_screen, float ui_scale);

// The session bar's left edge: where the tree puts it, else right of the media
// column; over an enlarged panel the bar runs the window's whole width, so
// nothing of the covered media column shows beside it.
float SessionBarLeftEdge(float left_column);
