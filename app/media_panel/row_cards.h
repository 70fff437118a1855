#pragma once
// The row cards of the media panel and of the Import Directory list: the
// start-up runs the row thumbnail worker with the viewer's colours, and each
// tick the finished cards become the rows' textures.
#include <atomic>
#include <cstdint>

#include "playlist/row_thumbnail_worker.h"

struct ClipFacts;
struct MainLoopState;

// The worker's hooks: the playback flag it reads, and the grade of the row
// (its input space resolved once, its OpenColorIO view, its CDL, flips and
// pixel aspect).
RowThumbnailHooks RowCardWorkerHooks(const std::atomic<bool>& playing);

// Takes up to 16 finished cards (kThumbnailResultsPerTick) into textures, and
// up to 8 strip pictures (kTimelineThumbnailsPerTick) into the rows' timeline
// thumbnails. The OpenGL context must be current.
void TakeRowCards(MainLoopState& state, const ClipFacts& facts);

// Paused, inside the wait for the next frame: takes every finished card into
// its texture; true when one of them is for a row a window drew last frame
// (or the current row, or the import list), so that a frame must show it.
// With none waiting, true unless the last tick took cards or strip pictures
// or `others_taken` says another picture maker's pictures, taken just
// before, explain the wake. The OpenGL context must be current.
bool TakeRowCardsBetweenFrames(MainLoopState& state, const ClipFacts& facts, bool others_taken);

#include "app/thumbnails/thumbnail_strips.h"  // ShownTrackBTextures
