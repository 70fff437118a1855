#pragma once
// The clip a playlist load is going to show goes to track A's film thread as
// soon as the load knows it, so that its opening and first decode run beside
// the rest of the load instead of after it. Only while track A shows no
// movie: a movie on screen keeps its decoder (and its sound) until the swap.
// The swap that puts the same path on track A keeps the opened clip; every
// other outcome (a failed load, another row shown, pictures shown, a second
// load) drops it, and the film thread closes it.
#include <cstdint>

#include "media/decode/tracks/track_movie_state.h"

struct MainLoopState;
struct MediaSwitchState;
struct PlaylistItem;

// The early wish for the row a load shows first: its movie and the frame a
// forced switch starts at (`playhead` the frame on screen now); none (empty
// path) for pictures, a row without media or while track A shows a movie.
EarlyMovie EarlyMovieOfShownRow(const PlaylistItem& row, bool track_shows_movie, int32_t playhead);

// Any thread (the loading one): the row the load will show first, as it will be placed.
void OpenShownRowEarly(const PlaylistItem& row);

// Main thread, each tick after the media swap: an early clip that no pending
// row switch is going to show is dropped.
void DropUnclaimedEarlyClip(const MainLoopState& state, const MediaSwitchState& media);
