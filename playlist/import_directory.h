#pragma once
// The Import Directory list's logic: the media found in a dropped folder are
// offered with a check box each, and only the ticked ones become rows. The
// drawing lives with the media panel; this is what it decides, so it is
// tested without a window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/thumbnail_request.h"
#include "playlist/pending_drop.h"

// The modal's own state, kept for the process.
struct ImportDirectoryModalState {
    bool replace_playlist = false;  // "Replace current Playlist"
    int32_t appeared_frame = 0;     // interface frame at which the modal last appeared
    float footer_height = 0.0f;     // below the list, as measured in the previous frame
};
ImportDirectoryModalState& ProcessImportDirectoryModal();

// The list height before the footer has been measured (and while the modal
// settles in its first frames), and the least it shrinks to.
inline constexpr float kImportListFirstHeight = 280.0f;
inline constexpr float kImportListLeastHeight = 80.0f;
inline constexpr int32_t kImportListSettleFrames = 3;

using ImportTextureDeleter = std::function<void(uint32_t texture)>;

// Fills the list with a folder drop's media (every entry ticked, no
// thumbnails), dropping the textures of the previous list, and asks the modal
// to open. Answers one thumbnail request per entry (row -(i + 1)) for the list
// thumbnail worker. An empty list opens nothing and asks for nothing.
std::vector<ThumbnailRequest> ReplaceImportDirectoryList(ImportDirectoryState& state, std::vector<std::string> paths,
                                                         const ImportTextureDeleter& delete_texture);

// For the thumbnail card hooks: the list's length, and the swap of entry
// `entry`'s texture: answers the previous one for the caller to delete, or
// `texture` itself when the entry is gone (the caller then still owns it).
size_t ImportDirectoryListSize(const ImportDirectoryState& state);
uint32_t SwapImportDirectoryTexture(ImportDirectoryState& state, size_t entry, uint32_t texture);

// "[Video]" for a movie or camera-raw clip, "[Sequence]" for pictures (a
// single picture too).
bool IsImportVideoPath(std::string_view path);
const char* ImportKindLabel(std::string_view path);

// The list's height this frame: kImportListFirstHeight in the first frames
// after the modal appeared or before the footer is known; otherwise what is
// left above the footer, at least kImportListLeastHeight.
float ImportListHeight(int32_t frame, int32_t appeared_frame, float footer_height, float available_height);

bool AnyImportSelected(const ImportDirectoryState& state);
void SetAllImportSelected(ImportDirectoryState& state, bool selected);

// What "Import Selected" does to the playlist.
struct ImportDirectoryActions {
    std::function<uint64_t()> row_count;
    std::function<void()> clear_playlist;
    std::function<void(const std::string& path)> add_media;
    std::function<void(int32_t row)> load_row;
};

// Adds the ticked entries in list order (after clearing the playlist when
// `replace_playlist`) and loads the first of them: row 0 after a replace,
// else the first new row. Answers the row loaded, -1 when none.
int32_t ImportSelectedMedia(const ImportDirectoryState& state, bool replace_playlist,
                            const ImportDirectoryActions& actions);

// Empties the list and deletes its textures.
void CloseImportDirectory(ImportDirectoryState& state, const ImportTextureDeleter& delete_texture);
