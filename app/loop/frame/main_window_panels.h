#pragma once
// The main window's panels of one frame: the dock tree laid out from the
// panels' wanted sizes, the media panel, the viewer, the session bar, the
// inspector and the timeline drawn in it.
//
// The panels stand in one order, each including only those below it: the
// title bar (app/window_chrome/) over this frame, then the viewport (which
// draws the Essential toolbar over the picture), the Essential level, the
// inspector, the notes, the media panel, the timeline and the windows of
// app/windows/, all over the panels' frame (app/panel_chrome/). Where the
// frame acts on one kind of panel it says what was asked and the panel does
// it (RunPanelMenu answers whether "Close" was chosen). Where a panel needs
// work of a panel above it, it returns or keeps what is to be done and this
// frame does it once the panel is drawn: the viewport returns an entry of the
// main menu's, and a click on a note passage's band in a timeline window is
// kept until the frame plays the passage. What crosses panels otherwise is
// joined by the start-up's list (StartPlayerLoop: the media panel's row hooks
// handed to the timeline window).

struct PlayerLoop;

// The media panel in the left column; the viewer beside it above the
// timeline, whose toolbar clicks act on the state.
void DrawViewerAndTimeline(PlayerLoop& loop);
