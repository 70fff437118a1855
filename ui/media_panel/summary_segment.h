#pragma once
// One part of the classic Playlist tab's summary bar: a filled block with its
// count and share, named by a tooltip.
#include <cstdint>

// Draws at the cursor a block of `width` x `height` filled with `fill`
// (rounding 4), "N (P%)" centred in `ink`, and an invisible button with
// `label` as its id whose hover shows the label. The cursor then moves to the
// block's right edge on the same top. Nothing for a width of 1 or less.
// Returns whether it drew.
bool DrawSummarySegment(float height, int32_t count, float fraction, float width, uint32_t fill, uint32_t ink,
                        const char* label);
