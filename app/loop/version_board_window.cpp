/*
 * Joins the version board to the player by building a closure that, on each call, fills a fresh
 * set of hooks and passes them to DrawVersionBoard. Playlist reads go through helpers that hold
 * RowMutex, while playing and position are written straight into the loop's state. The closure
 * keeps a reference to the PlayerLoop, which must outlive it.
 */
#include "app/loop/version_board_window.h"

#include <algorithm>
#include <mutex>

#include "app/loop/player_loop.h"
#include "playback/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/playlist_manager.h"
#include "versions/version_board.h"

namespace {

std::vector<std::string> PlaylistPaths() {
    PlaylistManager& rows = Playlist();
    std::lock_guard lock(rows.RowMutex);
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    for (uint64_t row = 0; row < rows.size(); ++row) paths.push_back(rows.at(row).path);
    return paths;
}

uint32_t RowTexture(int32_t row) {
    PlaylistManager& rows = Playlist();
    std::lock_guard lock(rows.RowMutex);
    if (row < 0 || static_cast<uint64_t>(row) >= rows.size()) return 0;
    return rows.at(static_cast<uint64_t>(row)).thumb_texture;
}

}  // namespace

std::function<void()> VersionBoardDrawer(PlayerLoop& loop) {
    return [&loop] {
        VersionBoardHooks hooks;
        hooks.row_paths = PlaylistPaths;
        hooks.current_row = [] { return CurrentRowIndex(); };
        hooks.row_texture = RowTexture;
        hooks.load_row = RowLoader(loop, false);
        // Takes its own copy of the loader, so it does not depend on the local hooks object.
        hooks.add_and_load_path = [load = hooks.load_row](const std::string& path) {
            const auto before = static_cast<int32_t>(Playlist().size());
            AddMediaProbedInBackground(path);
            // The old count is the new row's index: with 4 rows before, a successful add loads row
            // 4. An unchanged count means nothing was added, so nothing is loaded.
            if (static_cast<int32_t>(Playlist().size()) <= before) return false;
            load(before);
            return true;
        };
        hooks.set_playing = [&loop](bool playing, bool) { loop.state.playing = playing; };
        hooks.restart_current_row = [&loop] {
            loop.state.playing = false;
            loop.state.current_frame = std::max(0, loop.state.in_point);
        };
        hooks.send_event = AutomationEventSender(&loop.owner.ipc);
        hooks.blocked = [] { return false; };
        DrawVersionBoard(hooks);
    };
}
