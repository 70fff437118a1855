#pragma once
// The preloading's view of the playlist and of the movie fill: the rows the
// RAM-cache plan keeps (with how much of each), the row that plays next, and
// the fill that reads a neighbouring movie's start. Read by the
// decode-ahead's step each tick.
#include <cstdint>
#include <string>
#include <vector>

#include "app/preload/decode_ahead.h"

struct PublishedPrefetchPlan;

// The rows in playlist order: a row the plan does not keep is excluded (-2)
// and carries nothing else, a kept row its facts and the frames the plan
// keeps of it (0 for the whole clip).
std::vector<PreloadRowFacts> PreloadRowsOfPlan(const PublishedPrefetchPlan& plan);

// The plan's "next, plays next" row, with the frames planned for it; false when none.
bool PlaysNextRowOfPlan(const PublishedPrefetchPlan& plan, PreloadRowFacts& row, int32_t& planned);

// The published plan's rows, read under the plan's lock.
std::vector<PreloadRowFacts> PlannedPreloadRows();

// The published plan's next shot; no planned frames when none.
NextShotFacts PlannedNextShot();

// Starts the fill of a movie row's start, unless the preload window leaves
// the row out or the user paused it.
void StartMovieRowFill(const std::string& path);
