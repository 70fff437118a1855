#pragma once
// Which playlist row each track shows. Track A shows the current row; track
// B is not a row, but its clip may be one, which the drawing tools and the
// session code need to know. Main thread.
#include <cstdint>
#include <string>

// The main loop's step, once a pass: finds the first playlist row whose
// media path is track B's clip path (its movie, else the first frame of its
// sequence) and remembers the row with that path (-1 when none). It looks
// again only when B's path, the number of rows or the found row's path
// changed, so an unchanged pass costs one comparison and one row lookup.
// Drawings kept for B's media come back to the row through the kept-notes
// return, which takes the kept entry out, so they are never merged twice.
void FollowTrackBClip();

// The row found by the last FollowTrackBClip and the path it held then.
struct LocatedTrackBRow {
    int32_t row = -1;
    std::string path;
};

// Track 0: the current row while it lies inside the playlist. Any other
// track: B's located row while it lies inside the playlist and still holds
// the path it was found with. Otherwise -1.
int32_t ShownRowOfTrack(int track);
