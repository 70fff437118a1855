#pragma once
// Gathers the paused fill's and the neighbour preload's per-tick facts from
// what the main loop's decode-ahead step already holds. Main thread.
#include "app/preload/neighbour_preloads.h"
#include "app/preload/paused_fill.h"

class RAMCache;
struct ClipFacts;
struct DecodeAheadInputs;
struct MainLoopState;

// `room`: the cache holds less than 0.95 of its limit. Reads the first frame
// file of B's sequence, track B's movie state and the last computed cache
// limit of the process.
PausedFillTick PausedFillTickFor(const MainLoopState& state, const ClipFacts& facts, const DecodeAheadInputs& inputs,
                                 bool room);

NeighbourVersionTick NeighbourVersionTickFor(const MainLoopState& state, const ClipFacts& facts,
                                             const DecodeAheadInputs& inputs, bool preload_b_versions);

// The room test of the row on screen for this tick's track A clip.
int32_t RowOnScreenRoom(const RAMCache& cache, const PausedFillTick& tick);
