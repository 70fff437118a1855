/*
 * Switches the screen to another version of a shot. PickShotGroupVersion lets VersionAvailability
 * decide, then either calls the request_versions hook or hands the path to OpenVersionOnA, which
 * gets a row through RowOfOrAdded and loads it. Nothing is kept between calls; whatever lies above
 * the playlist is reached through the hooks.
 */
#include "playlist/add_media_rows_versions.h"

#include "foundation/paths.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "playlist/shot_groups.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int32_t RowOfOrAdded(const std::string& path) {
    // A path that already has a row reuses it, so switching back and forth adds no duplicates.
    int32_t row = PlaylistRowOfPath(path);
    if (row >= 0) return row;
    PlaylistManager& playlist = Playlist();
    const uint64_t before = playlist.size();
    AddMediaToPlaylist(path);
    const uint64_t after = playlist.size();
    // The add counts only when the list grew by exactly one, and the new row is taken to be the
    // last: from 5 rows to 6 gives row 5. Any other growth answers -1.
    return after == before + 1 ? static_cast<int32_t>(after - 1) : -1;
}

}  // namespace

void OpenVersionOnA(const std::string& path, const VersionSwitchHooks& hooks) {
    if (path.empty() || !hooks.load_row) return;
    const int32_t row = RowOfOrAdded(path);
    if (row < 0) {
        ShowPlaylistNotice(FileNameOf(path) + ": not in the playlist yet -- the shot on screen stays");
        return;
    }
    if (hooks.mark_on_board) hooks.mark_on_board(NormalizePathKey(path));
    if (row != CurrentRowIndex()) hooks.load_row(row);
}

VersionPick VersionAvailability(const ShotGroup& group, int32_t position, int32_t current_position) {
    const auto index = static_cast<size_t>(position);
    if (position < 0 || index >= group.paths.size() || position == current_position) return VersionPick::Nothing;
    // on_disk may be shorter than paths; a version without an entry counts as not on disk.
    const bool on_disk = index < group.on_disk.size() && group.on_disk[index];
    if (on_disk || (!group.paths[index].empty() && group.RowOfVersion(position) >= 0)) return VersionPick::Switch;
    return VersionPick::AskPipeline;
}

VersionPick PickShotGroupVersion(const ShotGroup& group, int32_t position, int32_t current_position,
                                 const VersionSwitchHooks& hooks) {
    const VersionPick pick = VersionAvailability(group, position, current_position);
    const auto index = static_cast<size_t>(position);
    if (pick == VersionPick::AskPipeline && hooks.request_versions) {
        hooks.request_versions(index < group.labels.size() ? group.labels[index] : std::string(), 0);
    } else if (pick == VersionPick::Switch) {
        OpenVersionOnA(group.paths[index], hooks);
    }
    // This is the decision, not its outcome: Switch is returned even when OpenVersionOnA found no
    // row.
    return pick;
}

std::string CompareAsBLabel(const std::string& name) { return "Compare " + name + " as B"; }
