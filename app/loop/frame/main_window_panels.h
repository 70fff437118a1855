#pragma once
// The main window's panels of one frame: the dock tree laid out from the
// panels' wanted sizes, the media panel, the viewer, the session bar, the
// inspector and the timeline drawn in it.

struct PlayerLoop;

// The media panel in the left column; the viewer beside it above the
// timeline, whose toolbar clicks act on the state.
void DrawViewerAndTimeline(PlayerLoop& loop);
