#pragma once
// The "from_playlist" and "compare_selection" members of the automation
// snapshot's "track_b" object. Both build a fresh value and change nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/ram_cache_queries.h"
#include "model/track_b_sources.h"

struct TrackBFromPlaylistSources {
    TrackBCompareRecord compare;
    InterfaceDragPayload drag;
    TrackBDropTargets drop_targets;
    PlaylistRowMenu row_menu;
    int64_t interface_frame = 0;  // the current interface frame number
    // Track B's clip: the movie's path (read under the track B lock) when it holds
    // a movie; otherwise its sequence key ("seq_b_" + first frame's path, empty
    // when track B is empty) with its picture layer.
    std::string movie_path;
    std::string sequence_key;
    int32_t picture_layer = 0;
};

struct CompareSelectionSources {
    PlaylistPickRecord picks;
    std::vector<int32_t> shots;  // the rows the running Compare Selection steps through
    int32_t usable_picks = 0;    // picked rows a Compare Selection could use now
    int32_t track_b_row = -1;    // the row whose media is on track B; -1 none
    CompareSelectionState state;
    PlaylistRowMenu row_menu;
    int64_t interface_frame = 0;
};

nlohmann::json TrackBFromPlaylistJson(const TrackBFromPlaylistSources& sources, const RamCacheQueries& cache);

nlohmann::json CompareSelectionJson(const CompareSelectionSources& sources);
