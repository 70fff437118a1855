#pragma once
// The loop's own join: the frame end, reached through the window, the clock
// and the services the start-up made.

struct PlayerLoop;

void ConnectFrameEnd(PlayerLoop& loop);
