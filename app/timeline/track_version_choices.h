#pragma once
// The version and layer choosers of a timeline track row: the choices of the
// track's clip (app/clip_switch/track_versions.h) shown in its header, and a
// pick put on the track.
#include <cstdint>

struct MainLoopState;
struct TrackHeaderModel;
struct TrackHeaderOut;

// The header's version and layer lists of track 0 (A) or 1 (B).
void FillTrackChoosers(int32_t track, TrackHeaderModel& model);
// Carries out the header's version or layer pick: the version becomes
// current and its path goes on the track (track A switches to its playlist
// row, added when absent; track B loads it).
void ApplyTrackChoosers(MainLoopState& state, int32_t track, const TrackHeaderOut& out);
