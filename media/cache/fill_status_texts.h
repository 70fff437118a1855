#pragma once
// The words that stand for a track's paused-fill state in the cache reports.
#include <cstdint>
#include <string>

inline constexpr int32_t kFillNoThread = 0;
inline constexpr int32_t kFillCoarseToFine = 1;
inline constexpr int32_t kFillComplete = 2;
inline constexpr int32_t kFillFollowingPlayhead = 3;
inline constexpr int32_t kFillWaitingRamLimit = 4;
inline constexpr int32_t kFillWaitingTrackBShare = 5;
inline constexpr int32_t kFillYieldsToTrackA = 6;

// The text of a state code; `figure` is the stride while filling coarse to
// fine. An unknown code reads as the first text.
std::string FillStateText(int32_t state, int32_t figure);
