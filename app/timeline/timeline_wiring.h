#pragma once
// The timeline and its playback toolbar joined to the player: the toolbar's
// row switching, paint bar, watermark and sound buttons, and the timeline
// window's sources and the places scripts point at.

struct PlayerLoop;

void ConnectToolbar(PlayerLoop& loop);

void ConnectTimelineWindow(PlayerLoop& loop);
