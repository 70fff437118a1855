#pragma once
// The names of the loop modes and how the mode and the looping switch change
// together.
#include <cstdint>

#include "playback/transport/loop_settings.h"

// "Off", "Shot", "Playlist", "Ping-Pong"; any other mode reads as "Off".
const char* LoopModeShortName(int32_t mode);
// "Loop Off", "Single Video Loop", "Playlist Loop", "Ping-Pong Loop".
const char* LoopModeMenuName(int32_t mode);
// The steps view's look: 1 "wipe", 2 "difference", else "stack".
const char* StepsLookName(int32_t look);

// Whether the frame read-ahead wraps at the range end: looping, not ping-pong.
bool WrapsAtRangeEnd(bool looping, int32_t mode);

// Every change of mode: the switch follows (on unless the mode is off).
void SetLoopMode(LoopSettings& loop, int32_t mode);
// Off -> Single -> Playlist -> Ping-Pong -> Off.
void CycleLoopMode(LoopSettings& loop);
// Into ping-pong, or out of it back to `return_mode` (1 when that is not 0..2).
void TogglePingPong(LoopSettings& loop, int32_t return_mode);
// Looping a note's passage: single clip unless already single or ping-pong.
void LoopNotePassage(LoopSettings& loop);
