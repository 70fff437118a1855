#pragma once
// The edit band of the timeline in the edit view: the playlist's clips laid
// end to end as segments, the current clip highlighted, clip rates where they
// differ from the edit's, the playhead, and (in the full form) the title and
// the edit's length above it. Pressing or dragging on it seeks across the
// whole edit. A thin view: its measures come from LayOutEditBand.
#include "playback/edit/edit_band_frame.h"
#include "playback/edit/edit_band_geometry.h"

// Draws the band at the rectangle and reports its button and the edit
// position under the mouse while it is held or let go. Main thread, inside a
// window.
EditBandResult DrawEditBand(const EditBandInput& input);

// Builds the band's input from the player's state and the playlist's edit
// model (CurrentEditTimeline), draws it, publishes what it showed for the
// interface snapshot and seeks when the band is pressed or let go.
EditBandResult DrawEditBandFor(const EditBandContext& context, EditBandKeptState& kept, const EditBandRect& rect,
                               bool compact);
