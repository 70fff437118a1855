#pragma once
// The timeline joined to the player: the timeline window's sources and the
// places scripts point at.

struct PlayerLoop;

void ConnectTimelineWindow(PlayerLoop& loop);
