// A playlist's items become the player's rows: each path mapped for this
// machine and kept only when it names a file or a folder, a kept preview
// standing in for missing media, then the rows handed to the playlist, at
// once or after the Tracker window has shown them.
#include "tracker/tracker_controller.h"

#include <sys/stat.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "playlist/document_paths.h"
#include "tracker/tracker_controller_parts.h"
#include "tracker/tracker_media_cache.h"

using namespace tracker_controller_parts;

namespace {

// A site names paths on our disks: only a regular file or a folder (an image
// sequence) may become a row, never a FIFO or a device that would block or
// never end when the player reads it.
bool IsLocalMediaCandidate(const std::string& path) {
    struct stat facts {};
    return !path.empty() && ::stat(path.c_str(), &facts) == 0 && (S_ISREG(facts.st_mode) || S_ISDIR(facts.st_mode));
}

}  // namespace

std::vector<TrackerPlaylistRow> TrackerController::BuildPreviewRows(const std::vector<TrackerItem>& items,
                                                                    const std::string& playlist_id) const {
    std::vector<TrackerPlaylistRow> rows;
    for (const TrackerItem& item : items) {
        TrackerPlaylistRow built;
        PlaylistItem& row = built.item;
        std::string path = item.local_path.empty()
                               ? std::string()
                               : MapPathByRules(item.local_path, site_.path_map, kRunningPathSystem).path;
        if (!IsLocalMediaCandidate(path)) path.clear();
        if (!path.empty()) built.media_state = path == item.local_path ? 0 : 1;
        row.path = path;
        row.display_name = item.shot_name;
        row.version_label = item.version_name;
        row.preview_size = item.media_size;
        if (item.fps > 0) row.custom_fps = static_cast<float>(item.fps);
        TrackingMetadata& tracking = row.x_tracking.Edit();
        tracking.shot_id = item.shot_id;
        tracking.shot_name = item.shot_name;
        tracking.version_id = item.version_id;
        tracking.task = item.task;
        tracking.task_id = item.task_id;
        tracking.tracker_kind = site_.kind;
        tracking.tracker_site = SiteKey();
        tracking.playlist_id = playlist_id;
        tracking.media_ref = item.media_url;
        tracking.studio_status = item.status;
        rows.push_back(std::move(built));
    }
    // Rows without media here play the site's preview when a fresh copy is kept.
    const std::map<std::string, std::string> kept = CachedTrackerMediaOfRows(rows, site_, profile_folder, cache_days_);
    for (TrackerPlaylistRow& built : rows) {
        if (!built.item.path.empty()) continue;
        if (const auto found = kept.find(built.item.x_tracking->media_ref); found != kept.end())
            built.item.path = built.cached_path = found->second;
    }
    return rows;
}

std::vector<PlaylistItem> TrackerController::TrackerItemsToRows(const std::vector<TrackerItem>& items,
                                                                const std::string& playlist_id) const {
    std::vector<PlaylistItem> rows;
    for (TrackerPlaylistRow& built : BuildPreviewRows(items, playlist_id)) rows.push_back(std::move(built.item));
    return rows;
}

void TrackerController::ForgetChosenPlaylist() {
    EndLinkWait();
    loaded_items_.clear();
    loaded_rows_.clear();
    loaded_playlist_id_.clear();
    link_focus_id_.clear();
    ++load_generation_;
}

void TrackerController::FetchPlaylist(const std::string& playlist_id, int32_t mode) {
    if (!connector_) return;
    auto result = std::make_shared<TrackerResult<std::vector<TrackerItem>>>();
    ForgetChosenPlaylist();
    const uint64_t generation = load_generation_;
    Enqueue("loading",
            [this, result, playlist_id, mode, generation, connector = connector_](const std::atomic<bool>& cancel) {
                *result = ConnectorUse(connector, cancel)->GetPlaylistItems(playlist_id);
                return TrackerWorker::Completion([this, result, playlist_id, mode, generation] {
                    if (generation != load_generation_) {
                        Log("the items of playlist " + playlist_id + " came after it was forgotten: dropped");
                        return;
                    }
                    if (const TrackerError* error = ErrorOf(*result)) {
                        Log("loading playlist " + playlist_id + " failed: " + NoteError(*error));
                        // A fetch for the window's preview shows its error there; only a load is announced.
                        if (mode >= 0)
                            SendEvent({{"event", "tracker-loaded"},
                                       {"ok", false},
                                       {"items", 0},
                                       {"missing_media", 0},
                                       {"reason", ErrorText(*error)}});
                        return;
                    }
                    loaded_items_ = std::get<0>(*result);
                    loaded_rows_ = BuildPreviewRows(loaded_items_, playlist_id);
                    loaded_playlist_id_ = playlist_id;
                    if (mode >= 0) ApplyLoadedRows(mode == 1);
                });
            });
}

int32_t TrackerController::ApplyLoadedRows(bool append) {
    if (loaded_rows_.empty()) return 0;
    std::vector<PlaylistItem> rows;
    for (const TrackerPlaylistRow& built : loaded_rows_) rows.push_back(built.item);
    return static_cast<int32_t>(HandRowsToPlaylist(std::move(rows), append, "playlist " + loaded_playlist_id_));
}

std::size_t TrackerController::HandRowsToPlaylist(std::vector<PlaylistItem> rows, bool append,
                                                  const std::string& source) {
    const auto missing =
        std::count_if(rows.begin(), rows.end(), [](const PlaylistItem& row) { return row.path.empty(); });
    const std::size_t count = rows.size();
    if (hooks.load_items) hooks.load_items(std::move(rows), append);
    if (count > 0) {
        media_offer_pending_ = true;
        download_question_ = {};
    }
    Log("loaded " + source + ": " + std::to_string(count) + " row(s), " + std::to_string(missing) +
        " without local media");
    SendEvent(
        {{"event", "tracker-loaded"}, {"ok", true}, {"items", count}, {"missing_media", missing}, {"reason", ""}});
    return count;
}
