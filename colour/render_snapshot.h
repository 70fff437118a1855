#pragma once
// What a background render (a thumbnail, a pre-generated frame) needs of a
// playlist row, copied out so the worker never holds a reference into the
// playlist while it works.
#include "model/playlist_item.h"

// A new row holding only the path, the range and numbering fields, the grade
// block (grade and CDL), the input colour-space choice, the tracking data
// the colour configuration's context is built from, and the flips and turns
// the picture is shown with.
PlaylistItem SnapshotItemForRender(const PlaylistItem& row);
