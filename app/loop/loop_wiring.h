#pragma once
// The loop's own joins: the tick head's upkeep and the frame end, reached
// through the window, the clock and the services the start-up made.

struct PlayerLoop;

void ConnectUpkeep(PlayerLoop& loop);

void ConnectFrameEnd(PlayerLoop& loop);
