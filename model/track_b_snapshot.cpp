/*
 * Turns recorded interface state and cache queries into two JSON objects about track B. Rectangles
 * and hovers are stored with the interface frame they were seen in, so each is compared with the
 * current frame number before it is reported. What is stale or absent becomes null, false or -1,
 * while the keys themselves stay in place.
 */
#include "model/track_b_snapshot.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/frame_id.h"

namespace {

// The menu's rectangles count for this many interface frames after it was drawn.
constexpr int64_t kMenuRectFrames = 2;

nlohmann::json RectToJson(const ItemRect& rect) {
    return nlohmann::json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y});
}

nlohmann::json MenuEntryJson(const PlaylistRowMenu& menu, const ItemRect& entry, int64_t interface_frame) {
    // A menu drawn in frame 10 still counts in frame 12 and gives null from frame 13 on.
    if (!menu.drawn_frame || interface_frame - *menu.drawn_frame > kMenuRectFrames) return nullptr;
    return RectToJson(entry);
}

nlohmann::json CacheJson(const TrackBFromPlaylistSources& sources, const RamCacheQueries& cache) {
    const bool movie = !sources.movie_path.empty();
    // A movie path takes precedence over the sequence key, and a movie's frames are looked up
    // under layer 0 whatever the picture layer is.
    const std::string& clip = movie ? sources.movie_path : sources.sequence_key;
    const int32_t layer = movie ? 0 : sources.picture_layer;
    if (clip.empty()) {
        return {{"key", nullptr},  {"shared_from", nullptr}, {"frames", 0},
                {"own_frames", 0}, {"shared_frames", 0},     {"own_bytes", 0}};
    }
    // The cache is asked by the path FrameID derives from the clip, not by the clip text itself.
    // The raw key goes into each query; only the JSON copy is made valid UTF-8.
    const std::string key = FrameID(clip).path;
    const std::optional<std::string> alias = cache.AliasTarget(key);
    const auto frames = static_cast<int64_t>(cache.CachedFrameList(key, layer).size());
    const int64_t shared = cache.SharedFrameCount(key, layer);
    const uint64_t bytes = cache.BytesOfClip(key);
    nlohmann::json object{{"key", SanitizeUtf8(key)},
                          {"frames", frames},
                          {"own_frames", frames - shared},
                          {"shared_frames", shared},
                          {"own_bytes", bytes}};
    object["shared_from"] = alias ? nlohmann::json(SanitizeUtf8(*alias)) : nlohmann::json(nullptr);
    return object;
}

int32_t PositionOf(const std::vector<int32_t>& shots, int32_t row) {
    // A negative row means none and must not be searched for.
    if (row < 0) return -1;
    const auto found = std::find(shots.begin(), shots.end(), row);
    return found == shots.end() ? -1 : static_cast<int32_t>(found - shots.begin());
}

}  // namespace

int32_t DraggedPlaylistRow(const InterfaceDragPayload& payload) {
    if (payload.data_frame_count == -1) return -1;
    // The size must match exactly, since the copy below reads four bytes whatever the buffer
    // holds.
    if (payload.type != kPlaylistRowPayloadType || payload.data.size() != sizeof(int32_t)) return -1;
    int32_t row = -1;
    // Copied rather than cast, because a byte buffer promises no alignment for an int32_t.
    std::memcpy(&row, payload.data.data(), sizeof row);
    return row;
}

nlohmann::json TrackBFromPlaylistJson(const TrackBFromPlaylistSources& sources, const RamCacheQueries& cache) {
    const int64_t now = sources.interface_frame;
    const auto& hovered = sources.drop_targets.row_hover_frame;
    const ItemRect& row_rect = sources.drop_targets.track_b_row;
    // A hover counts in its own frame and the next: at frame 10, one recorded in frame 9 gives
    // true and one in frame 8 false.
    nlohmann::json object{
        {"row", sources.compare.row},
        {"how", SanitizeUtf8(sources.compare.how)},
        {"dragged_row", DraggedPlaylistRow(sources.drag)},
        {"over_b", hovered.has_value() && *hovered >= now - 1},
    };
    object["menu_entry"] = MenuEntryJson(sources.row_menu, sources.row_menu.compare_as_b, now);
    object["track_b_row"] = row_rect.drawn ? RectToJson(row_rect) : nlohmann::json(nullptr);
    object["cache"] = CacheJson(sources, cache);
    return object;
}

nlohmann::json CompareSelectionJson(const CompareSelectionSources& sources) {
    const std::vector<int32_t>& shots = sources.shots;
    const int32_t position = PositionOf(shots, sources.track_b_row);
    const bool offered = sources.picks.rows.size() >= 2 && sources.usable_picks > 0;
    // Stepping needs the compare on, track B's row among the shots and a second shot to go to.
    const bool keys_step = sources.state.ab_compare_on && position >= 0 &&
                           static_cast<size_t>(position) < shots.size() && shots.size() >= 2;
    nlohmann::json object{
        {"picked", sources.picks.rows},
        {"anchor", sources.picks.anchor},
        {"offered", offered},
        {"shots", shots},
        {"position", position},
        {"keys_step_selection", keys_step},
        {"last", SanitizeUtf8(sources.state.last)},
    };
    object["menu_entry"] = MenuEntryJson(sources.row_menu, sources.row_menu.compare_selection, sources.interface_frame);
    return object;
}
