#pragma once
// The shown-clip watch of the tick head on this player: it reads the track
// facts, runs Smart RAM-Fit and the slow-decode evaluation, and carries out
// what the watch decides, once per tick.
struct PlayerLoop;

void ConnectShownClips(PlayerLoop& loop);
void RunShownClipsStep(PlayerLoop& loop);
