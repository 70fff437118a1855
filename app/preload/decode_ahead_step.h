#pragma once
// The decode-ahead's step of the tick: the frames the clips on screen need
// next are asked for, and while paused the cache fills coarse to fine.

struct PlayerLoop;

void RequestDecodeAhead(PlayerLoop& loop);
