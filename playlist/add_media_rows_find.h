#pragma once
// Finding the row of a media path and adding it when it is not there yet: the
// way a dialog pick, a drop or a command-line file becomes a row. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PlaylistManager;

// The first row, in row order, whose path equals `path` exactly or whose
// `source_swf` (the Flash file its frames were rendered from) does; -1 for an
// empty path or no match. Each row is read under the manager's lock.
int32_t IndexOfMediaPath(const PlaylistManager& playlist, const std::string& path);
int32_t IndexOfMediaPath(const std::string& path);

// Adds a fully probed row for the path (PlaylistManager::AddMedia). A Flash
// file that has no cached render and that the movie decoder cannot open gets
// no row now: its render is started and the finished render adds the row.
// False when no row was added for that reason.
bool AddMediaToPlaylist(const std::string& path);

// Appends an unprobed row for the path and enters it in the pending-probe
// map; its index. Nothing reads the file here.
int32_t AppendUnprobedRow(PlaylistManager& playlist, const std::string& path);

// Adds a row for the path as AddMediaToPlaylist does, but the clip probe
// (which may read the file for a long time) runs on the probe thread and
// fills the row when it lands. Flash files take AddMediaToPlaylist's road.
bool AddMediaProbedInBackground(const std::string& path);

// The row of the path, added when needed; -1 while a Flash render runs.
// Backslashes are turned into slashes first. A new non-Flash row is placed
// unprobed and its path waits in the pending-probe map for RequestClipProbe.
int32_t FindOrAddMediaRow(const std::string& path);

// The completion of the media panel's "Open & Play" pick: the first path is
// remembered as recent, found or added, loaded through `load_row` (when set)
// and probed. Nothing for an empty list.
void OpenPickedMedia(const std::vector<std::string>& paths, const std::function<void(int32_t row)>& load_row);
