#pragma once
// What the Playlist tab shows and where, for scripts: the filter and counts,
// the picks, the two confirmations, and each window's layout drawn in the
// last three interface frames. Reads only.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/media_panel/playlist_row_menu.h"

struct PlaylistTraceInputs {
    bool skinned = false;
    int32_t filter = 0;
    int32_t shown = 0;
    int32_t total = 0;
    bool drag_allowed = true;
    bool continuous = false;
    bool auto_detect = false;
    std::vector<int32_t> picked;
    ConfirmState remove_confirm;  // "Delete shots?" in the last frame
    int32_t remove_shots = 0;
    ConfirmState open_confirm;  // "Open folders?" in the last frame
    int32_t open_folders = 0;
};

// Adds the members of "playlist_ui" to `out`, all but "views".
void PlaylistLayoutTrace(nlohmann::json& out, const PlaylistTraceInputs& in);

// "playlist_ui" › "views" as JSON text: each window's layout drawn in the
// last three frames before `frame`, its rows' text kept until they change.
// The text stands until the next call.
const std::string& PlaylistViewsText(const std::list<PlaylistPanelLayout>& layouts, int32_t frame);
