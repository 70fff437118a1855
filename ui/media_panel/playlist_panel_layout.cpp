/*
 * Keeps one layout record per window and decides when its rows count as changed. The first request
 * for a window in a new frame moves the old rows aside, and SetPlaylistPanelRows then compares the
 * new rows with them to reuse or advance the revision.
 */
#include "platform/main_thread.h"
#include "ui/media_panel/playlist_panel_layout.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// Counts from 1 across all windows, which leaves 0 to mean that no rows were ever stored.
uint64_t NextRowsRevision() {
    static uint64_t last = 0;
    DOVRANE_MAIN_THREAD_STATIC(last);
    return ++last;
}

}  // namespace

std::list<PlaylistPanelLayout>& PlaylistPanelLayouts() {
    static std::list<PlaylistPanelLayout> layouts;
    DOVRANE_MAIN_THREAD_STATIC(layouts);
    return layouts;
}

PlaylistPanelLayout& PlaylistPanelLayoutIn(std::list<PlaylistPanelLayout>& layouts, const std::string& window_name,
                                           int32_t frame) {
    // The subtraction is done in 64 bits so that it cannot overflow.
    layouts.remove_if(
        [frame](const PlaylistPanelLayout& layout) { return int64_t{frame} - int64_t{layout.frame} > 3; });
    for (PlaylistPanelLayout& layout : layouts) {
        if (layout.window_name != window_name) continue;
        if (layout.frame != frame) {
            PlaylistPanelLayout fresh;
            fresh.window_name = window_name;
            fresh.frame = frame;
            fresh.previous_revision = layout.rows_revision;
            fresh.previous_rows = std::move(layout.rows);
            fresh.previous_rows_kept = std::move(layout.rows_kept);
            // Until this frame stores its rows the record shows none.
            fresh.rows_revision = fresh.previous_rows.empty() ? fresh.previous_revision : NextRowsRevision();
            // With rows at revision 7, the record now reads 8 with no rows. Storing equal rows
            // brings back 7; different ones get a new number.
            layout = std::move(fresh);
        }
        return layout;
    }
    PlaylistPanelLayout& added = layouts.emplace_back();
    added.window_name = window_name;
    added.frame = frame;
    return added;
}

void SetPlaylistPanelRows(PlaylistPanelLayout& layout, std::vector<PlaylistPanelRowLayout> rows,
                          std::optional<bool> known_same) {
    // A known_same answer skips the comparison, which matters when previous_rows has been moved
    // out.
    const bool same = layout.previous_revision != 0 && (known_same ? *known_same : rows == layout.previous_rows);
    layout.rows_revision = same ? layout.previous_revision : NextRowsRevision();
    layout.rows = std::move(rows);
}

PlaylistPanelLayout& PlaylistPanelLayoutForWindow() {
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    const ImGuiWindow* host = window != nullptr ? window->ParentWindow : nullptr;
    const std::string name = host != nullptr && host->Name != nullptr ? host->Name : "";
    return PlaylistPanelLayoutIn(PlaylistPanelLayouts(), name, ImGui::GetFrameCount());
}
