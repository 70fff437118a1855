/*
 * Builds the add-media menu inside whatever ImGui popup is open: three file-dialog items whose
 * order and wording depend on the flags, then import, relink, relative paths and the sequence
 * tick. Items take their enabled state from their hooks or the playlist pointer, so a click
 * reaches a hook that is set. The relative-paths flag lives in the playlist and is read and
 * flipped under its RowMutex. The sequence tick lives in a process-wide preference and is stored
 * before the save hook runs.
 */
#include "ui/media_panel/playlist_add_menu.h"

#include <mutex>
#include <string>

#include <imgui.h>

#include "playback/panels/small_interface_helpers.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_search.h"

namespace {

constexpr PlaylistAddMenuEntry kOpenFile{"Open File or Sequence...", kPlaylistDialogOpenFile};
constexpr PlaylistAddMenuEntry kAddMedia{"Add Videos / Image Sequences...", kPlaylistDialogAddMedia};
// Starts the same dialog kind as kAddMedia; the label alone differs.
constexpr PlaylistAddMenuEntry kAddMediaEssential{"Add Media...", kPlaylistDialogAddMedia};
constexpr PlaylistAddMenuEntry kAddFolder{"Add Folder...", kPlaylistDialogAddFolder};

// A null playlist counts as having nothing missing, which greys out the Relink item.
bool HasMissingMedia(const PlaylistManager* playlist) { return playlist && !playlist->MissingMedia().empty(); }

// RowMutex is recursive, so a thread that already holds it can still draw the menu without
// deadlocking.
bool RelativePathsOn(const PlaylistManager* playlist) {
    if (!playlist) return false;
    std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
    return playlist->paths_relative != 0;
}

void ToggleRelativePaths(PlaylistManager& playlist) {
    // One lock covers both the read and the write, so a change made between them under the same
    // mutex cannot be lost. Any non-zero value turns into 0, and 0 into 1.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    playlist.paths_relative = playlist.paths_relative != 0 ? 0 : 1;
}

void DrawAutoDetectSequenceItem(const PlaylistAddMenuHooks& hooks) {
    AtomicPreference<bool>& flag = AutoDetectSequenceFlag();
    // MenuItem flips the bool it is given, so it works on a local copy and the shared preference
    // changes only on a click.
    bool on = flag.Load();
    if (ImGui::MenuItem("Auto-Detect Sequence", nullptr, &on)) {
        flag.Store(on);
        if (hooks.save_session_config) hooks.save_session_config();
    }
    if (ImGui::IsItemHovered()) {
        // A string_view need not end in a null, which "%s" relies on, hence the copy.
        const std::string tooltip(AutoDetectSequenceTooltip());
        ImGui::SetTooltip("%s", tooltip.c_str());
    }
}

}  // namespace

// The essential flag is tested first, so it wins when both flags are set.
std::array<PlaylistAddMenuEntry, 3> PlaylistAddMenuOrder(bool compact, bool essential) {
    if (essential) return {kAddMediaEssential, kOpenFile, kAddFolder};
    if (compact) return {kAddMedia, kAddFolder, kOpenFile};
    return {kOpenFile, kAddMedia, kAddFolder};
}

std::string_view AutoDetectSequenceTooltip() {
    return "Ticked: a numbered image you add (dropped, opened, or given to the player) brings in its whole\n"
           "sequence as one shot.\n"
           "Unticked: every image you add is a shot of its own, one frame long.\n"
           "The shots already in the playlist keep what they were added as.";
}

void DrawPlaylistAddMenu(const PlaylistAddMenuHooks& hooks, bool compact, bool essential) {
    // The dialog kinds start at 1, so 0 means that no item was clicked. The hook runs after the
    // loop, once all three items are drawn.
    int chosen = 0;
    for (const PlaylistAddMenuEntry& entry : PlaylistAddMenuOrder(compact, essential)) {
        const std::string label(entry.label);
        if (ImGui::MenuItem(label.c_str(), nullptr, false, static_cast<bool>(hooks.start_file_dialog))) {
            chosen = entry.kind;
        }
    }
    if (chosen != 0 && hooks.start_file_dialog) hooks.start_file_dialog(chosen);

    // ImGui returns false from a disabled item, so an empty hook is never called here.
    if (ImGui::MenuItem("Import Shot List...", nullptr, false, static_cast<bool>(hooks.import_shot_list))) {
        hooks.import_shot_list();
    }
    const bool can_relink = hooks.open_relink_window && HasMissingMedia(hooks.playlist);
    if (ImGui::MenuItem("Relink Missing Media...", nullptr, false, can_relink)) hooks.open_relink_window();
    if (ImGui::MenuItem("Save Paths Relative to the Playlist File", nullptr, RelativePathsOn(hooks.playlist),
                        hooks.playlist != nullptr)) {
        ToggleRelativePaths(*hooks.playlist);
    }

    ImGui::Separator();
    DrawAutoDetectSequenceItem(hooks);

    // Returning before the separator keeps the compact menu from ending in a stray line.
    if (compact) return;
    ImGui::Separator();
    if (ImGui::MenuItem("Clear Playlist", nullptr, false, static_cast<bool>(hooks.clear_playlist))) {
        hooks.clear_playlist();
    }
}
