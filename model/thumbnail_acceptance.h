#pragma once
// The rules by which the main loop takes thumbnail results from the workers'
// queues, and the check on kept ungraded pictures shared with the re-grade
// worker. Pure decisions: the caller looks up rows and textures and acts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/thumbnail_regrade.h"
#include "model/thumbnail_request.h"

// Results taken from each queue per main-loop tick.
inline constexpr int kThumbnailResultsPerTick = 16;
inline constexpr int kRegradeResultsPerTick = 24;

// The entry of the track-B thumbnail list that a negative request row stands
// for (-row-1); nothing for a row of 0 or more.
std::optional<size_t> TrackBThumbnailEntry(int32_t row);

// True when two media paths name the same clip once normalised (separators
// only; letter case counts).
bool SameThumbnailPath(std::string_view a, std::string_view b);

enum class KeptPixelsVerdict {
    kKeep,           // length is width x height x 4 and both sizes are at least 1
    kNothingToKeep,  // no picture: an empty list with a zero size
    kWrongLength,    // refused: the length does not match the size
};

KeptPixelsVerdict JudgeKeptPixels(size_t float_count, int32_t width, int32_t height);

// Whether kept pixels may be used; a wrong length is refused and the first
// refusal of the run is logged under "[Thumbs]" with `place` ("card" or
// "re-grade"), the count of floats and the size.
bool AcceptKeptPixels(std::string_view place, const std::vector<float>& pixels, int32_t width, int32_t height);

// Counts one kept picture refused for its size and logs the first refusal
// of the run under "[Thumbs]".
void LogKeptPixelsRefused(std::string_view place, size_t float_count, int32_t width, int32_t height);

// Kept pictures refused for their size since start (atomic), reported by
// "dump-thumbnails" as "raw_size_refusals".
uint64_t RawSizeRefusals();

// The log line of a refusal.
std::string KeptPixelsRefusalLine(std::string_view place, size_t float_count, int32_t width, int32_t height);

// What the main loop does with a row-card result.
enum class CardResultUse {
    kDrop,          // the row or track-B entry no longer exists
    kTrackBEntry,   // goes to the track-B entry TrackBThumbnailEntry(result.row)
    kUpload,        // the row still shows that clip: upload the picture
    kRequestAgain,  // the row now holds another clip: ask for its card again
};

// `row_path` is the media path of the result's row, or null when no such row
// exists; `track_b_entries` is the length of the track-B thumbnail list.
CardResultUse DecideCardResultUse(const ThumbnailResult& result, size_t track_b_entries, const std::string* row_path);

// The row a re-grade result names, as the main loop finds it.
struct RegradeRowFacts {
    std::string_view path;          // the row's media path
    uint32_t card_texture = 0;      // the row card's texture
    uint32_t timeline_texture = 0;  // the texture under the result's keys; 0 for none
};

enum class RegradeResultUse {
    kDrop,                 // stale generation, no texture, or the target is gone
    kMatchTrackBTimeline,  // upload into the track-B timeline thumbnail holding the texture
    kUploadRowCard,        // upload into the row card's texture
    kUploadRowTimeline,    // upload into the row's timeline thumbnail under the keys
};

// `row` is null when the result's row no longer exists.
RegradeResultUse DecideRegradeResultUse(const ThumbnailRegradeResult& result, const ThumbnailGenerations& generations,
                                        const RegradeRowFacts* row);

// The re-grade worker grades a job only while its generation is current and
// its kept pixels fit their size (a wrong length is logged as for cards).
bool ShouldGradeJob(const ThumbnailRegradeJob& job, const ThumbnailGenerations& generations);
