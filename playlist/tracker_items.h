#pragma once
// Filling the playlist from a production tracker's items: an item whose
// media is already a row (without tracking data of its own) lends that row
// its tracking data; any other item becomes a row of its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/playlist_item.h"

class PlaylistManager;

// What a tracker load needs of the player above the playlist: a replace
// empties the playlist and everything shown or cached from its rows. Empty:
// the playlist alone is cleared.
struct TrackerItemsHooks {
    std::function<void()> clear_playlist_and_caches;
};
void SetTrackerItemsHooks(TrackerItemsHooks hooks);

struct RowMatchFacts {
    std::string path;
    bool has_tracking = false;
};

// For each item path the index of a row with a path and no tracking data whose
// path is the same (backslashes read as slashes; letters folded when
// `fold_case`); each row serves one item at most; -1 for none or an empty path.
std::vector<int32_t> MatchPathsToRows(const std::vector<RowMatchFacts>& rows,
                                      const std::vector<std::string>& item_paths, bool fold_case);

// The record a row takes from an item: each field the item sets replaces the
// row's, the rest stay; unknown keys of both are kept, the item's winning.
TrackingMetadata MergeTrackingMetadata(const TrackingMetadata& row, const TrackingMetadata& item);

// Loads the items; append false empties the playlist first. Answers the
// number of items given.
int32_t LoadTrackerItemsIntoPlaylist(PlaylistManager& playlist, const std::vector<PlaylistItem>& items, bool append);
int32_t LoadTrackerItemsIntoPlaylist(const std::vector<PlaylistItem>& items, bool append);
