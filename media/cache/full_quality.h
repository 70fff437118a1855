#pragma once
// Clips forced back to full quality for the rest of the run: Smart RAM-Fit
// may show a clip at a reduced proxy scale so that the playlist fits in RAM,
// and the user can ask for the clip on screen in full. Keys are clip path
// keys ('/' separators, lower case); nothing is saved between runs.
#include <cstddef>
#include <string>

// Flips the key's membership; true when it is now forced. Any thread.
bool ToggleFullQualityForKey(const std::string& key);
bool IsFullQualityForced(const std::string& key);
std::size_t ForcedFullQualityCount();

// Set by a toggle, taken by the RAM fit's next tick: the fit must be redone.
bool TakeRamFitRecomputeRequest();

namespace detail {
void ResetFullQualityForTest();
}  // namespace detail
