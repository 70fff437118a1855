#pragma once
// The preloading's view of the playlist and of the movie fill: the rows the
// RAM-cache plan keeps (with how much of each), the row that plays next, the
// decode scale of a clip, and the fill that reads a neighbouring movie's
// start. Filled once at start; read by the decode-ahead each tick.
#include <cstdint>
#include <string>
#include <vector>

#include "app/preload/decode_ahead.h"

struct PublishedPrefetchPlan;

// The rows in playlist order: a row the plan does not keep is excluded (-2),
// a kept row carries the frames the plan keeps of it (0 for the whole clip).
std::vector<PreloadRowFacts> PreloadRowsOfPlan(const PublishedPrefetchPlan& plan);

// The plan's "next, plays next" row, with the frames planned for it; false when none.
bool PlaysNextRowOfPlan(const PublishedPrefetchPlan& plan, PreloadRowFacts& row, int32_t& planned);

// Fills the decode-ahead hooks.
void ConnectPreloadHooks(DecodeAheadHooks& hooks);
