#pragma once
// One tick of the main loop, top to bottom: the head's upkeep, the commands and
// keys, the clips' facts and the clock, the pictures and the decode-ahead, the
// interface of every feature, then the frame end.

struct PlayerLoop;

void RunPlayerTick(PlayerLoop& loop);
