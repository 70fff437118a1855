#pragma once
// Whether the user is watching: background work (off-screen fills, the
// update download and its countdown) holds back while this is true. The main
// loop publishes its play and switch state once a turn; any thread reads it
// without a lock.

// Once a turn, before the interface is drawn.
void PublishPlayState(bool playing, bool switching);

// True while playing, in the turn the play state changed (started or stopped:
// the picture is still settling), or while a clip switch is pending.
bool IsPlayingOrSwitching();
