#pragma once
// Fills the shown-clip watch of the tick head with this player's services
// (track facts, Smart RAM-Fit, the slow-decode evaluation) and runs it once
// per tick.
struct PlayerLoop;

void ConnectShownClips(PlayerLoop& loop);
void RunShownClipsStep(PlayerLoop& loop);

// Publishes the viewer's box (framebuffer pixels), full screen, zoom and the
// quarter turn for the screen-fit scale; called while the viewer window is
// current.
void PublishViewerBoxForFit(const PlayerLoop& loop);
