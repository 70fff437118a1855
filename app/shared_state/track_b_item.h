#pragma once
// Track B has no playlist row of its own, yet its strip pictures are made
// and graded by code that takes a row. This is the row that stands for B:
// the colour snapshot of the row on screen with B's path, B's grade and B's
// own colour-space state, so B's cells look as B does in the viewer.
#include <string>

#include "model/grading_params.h"
#include "model/playlist_item.h"

// The rule, from its parts: `row_on_screen` is the row's render snapshot (a
// default row when none is on screen).
PlaylistItem TrackBItemFrom(PlaylistItem row_on_screen, const std::string& b_path, const GradingParams& grade_b,
                            bool b_space_guessed);

// The same from the live player: the current row, B's grade as the viewer
// draws it and whether B's input space was set from its file. Main thread.
PlaylistItem TrackBAsPlaylistItem(const std::string& b_path);
