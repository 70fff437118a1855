#pragma once
// The automation command "set-ram-limit-gb": the user's RAM limit in whole
// GiB, clamped to 1 .. the hard ceiling in GiB, stored in the preferences,
// and the cache's limit recomputed at once. The dispatcher checks the value
// is a whole number before it comes here.
#include <cstdint>
#include <string>

class RAMCache;

// Sets the user's RAM limit from a whole number of GiB: held to 1 .. the hard
// ceiling, stored in ram_limit_gb, and the cache's limit worked out again by
// UpdateRamCacheLimit without the small-move filter. Answers the limit
// stored. Main thread.
int32_t SetRamLimitGb(int64_t gib, RAMCache& cache);

// {"cmd":"set-ram-limit-gb","status":"ok","value":L}.
std::string RamLimitCommandAnswer(int32_t value);
