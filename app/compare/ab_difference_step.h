#pragma once
// The main loop's hold on the A/B difference band: each tick the band gets
// the two tracks' clips, is paused while the timeline does not draw it or
// playback and clip switches need the machine, and its runs are copied for
// track B's row. Main thread.
#include <optional>

#include "playback/ab_compare/ab_compare_snapshots.h"
#include "playback/ab_compare/ab_difference_band.h"

struct MainLoopState;
struct ClipFacts;
class RAMCache;

// What the band compares: the two tracks' clips, and the frame each one is
// locked at in the cache.
AbDifferenceRequest AbDifferenceRequestOf(const ClipFacts& facts, const RAMCache* cache);

// Whether the band must pause this tick: playback, a row change, a switch
// about to start playing (`resume_playing` differs from playing), or a
// track still loading (A waiting for its first picture, B's chooser open).
bool DifferenceBandBusy(const MainLoopState& state, bool resume_playing, bool track_b_loading);

// Once per tick, after the track facts. `busy`: see DifferenceBandBusy.
void RefreshAbDifferenceBand(MainLoopState& state, const ClipFacts& facts, const RAMCache* cache, bool busy);

// The runs of differing frames the timeline marks (inclusive, ascending).
const AbDifferenceRuns& DifferenceRunsShown();

// The timeline drew the band in this interface frame.
void NoteDifferenceBandDrawn();

// The band's summary once it was used in this run; empty before.
std::optional<AbDifferenceBandSummary> DifferenceBandSummary();
