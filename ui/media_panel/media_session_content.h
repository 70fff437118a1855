#pragma once
// The media and session panel's content: the "MediaTabs" bar with the
// Playlist tab (header, search, filter, rows, summary and memory notice),
// the Review Notes tab and the Chat tab. Drawn once per frame on the main
// thread inside the panel's window (or a copy of it).
#include <atomic>
#include <cstdint>

#include "ui/media_panel/media_panel_hooks.h"

struct PlayerContext;

// The Playlist tab's state for the life of the process (not saved). The
// search text and filter keep their values while the tab is hidden; the
// counts are published each frame for the layout trace and the shots list.
struct PlaylistTabState {
    char search[256] = {};
    int32_t status_filter = 0;  // 0 all, 1 pending, 2 not approved, 3 approved
    std::atomic<int32_t> shown{0};
    std::atomic<int32_t> total{0};
    std::atomic<bool> every_row_shown{true};  // rows may be reordered by drag only then
};
PlaylistTabState& PlaylistTab();

// Draws the panel's content; nothing of it when the Essential panel takes
// the window over. Empty hooks skip their steps.
void DrawMediaSessionContent(PlayerContext& context, MediaPanelHooks& hooks);
