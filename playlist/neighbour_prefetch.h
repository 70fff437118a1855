#pragma once
// Which rows the RAM-cache fill keeps, in which order and how much of each:
// the clip on screen whole, the start of its neighbours (all of the next one
// when it plays next), every row when the whole playlist is precached. The
// main loop publishes a fresh plan every tick; the fill reads the latest.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/decode/film_threads/film_thread_hooks.h"

// The number of frames from a neighbouring clip's start that are kept.
inline constexpr int32_t kPrefetchStartFrames = 48;

struct PrefetchItem {
    int32_t row = -1;
    int32_t frame_limit = -1;  // frames from the clip start to keep; -1 = the whole clip
    std::string reason;

    bool operator==(const PrefetchItem&) const = default;
};

struct PrefetchPlan {
    std::vector<PrefetchItem> items;
    bool interactive = false;  // the user scrubs or drags in the viewer
};

struct PrefetchInput {
    std::vector<int32_t> frame_counts;  // the rows' frame counts in row order
    int32_t current_row = -1;
    bool playlist_loop = false;        // loop mode "Playlist Loop"
    bool continuous_playback = false;  // the next clip plays at the end of a clip
    bool playing = false;
    bool scrubbing = false;
    bool viewer_drag = false;
    bool precache_whole_playlist = false;
};

// Empty (but with its interactive flag) when the current row is outside the
// playlist. A neighbour is -1 in a playlist of one row; past an end it wraps
// only in "Playlist Loop" or while the whole playlist is precached; with two
// rows and wrap both neighbours are one row, kept once as the next.
PrefetchPlan BuildPrefetchPlan(const PrefetchInput& input);

// This tick's facts besides the rows, which are read from the playlist.
struct PrefetchTickFacts {
    int32_t current_row = -1;
    bool playlist_loop = false;
    bool continuous_playback = false;
    bool playing = false;
    bool scrubbing = false;
    bool viewer_drag = false;
    bool precache_whole_playlist = false;
};

// The plan as the RAM-cache fill reads it, with the rows' paths (slashes
// only; empty for a row without one) and frame counts in row order.
struct PublishedPrefetchPlan {
    PrefetchPlan plan;
    std::vector<std::string> paths;
    std::vector<int32_t> frame_counts;
};

// Reads the process's playlist under its lock, builds the plan outside it and
// replaces the published plan as a whole. The rows are read again only when
// their generation moved, and nothing is published while neither it nor the
// facts did. Main thread.
void PublishPrefetchPlan(const PrefetchTickFacts& facts);
// The plan published last, read in place under its lock (no copy of every
// row's path); `read` must not publish or read the plan again.
void ReadPrefetchPlan(const std::function<void(const PublishedPrefetchPlan&)>& read);

// The window's entry for the path (compared as a path key): true when one of
// its items is the path's row; `entry.listed` also when the path is a row
// outside the window. A row in the window twice gives its larger budget.
bool PreloadWindowEntryIn(const PublishedPrefetchPlan& published, const std::string& path, PreloadWindowEntry& entry);
// The same over the plan published last; any thread.
bool FindPreloadPlanEntry(const std::string& path, PreloadWindowEntry& entry);
// The frames the window keeps for the path's row (-1 the whole clip), or -2
// when the window leaves it out or is paused while the user scrubs or draws.
// Backslashes count as slashes, so a path written either way finds its row.
int32_t PreloadFramesForPath(const PublishedPrefetchPlan& published, const std::string& path);
// The same over the plan published last; any thread.
int32_t PreloadFramesForPath(const std::string& path);
