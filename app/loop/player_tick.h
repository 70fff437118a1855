#pragma once
// One tick of the main loop, top to bottom: the head's upkeep, the commands and
// keys, the clips' facts and the clock, the pictures and the decode-ahead, the
// interface of every feature, then the frame end.
//
// A step that needs one fact of a feature above it is handed that fact by the
// tick (the pilot's look shown, a held timeline press, an open picture
// viewer) rather than including the feature. A step that would start work on
// another thread or the GPU returns what it decided, and the tick starts it
// (the decode intake's frames for the texture ring, the keys' KeyboardAsks,
// a drop's DropLoad), so the step's tests need no such peer.

struct PlayerLoop;

void RunPlayerTick(PlayerLoop& loop);
