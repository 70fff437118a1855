/*
 * Fills in both writer pieces, so CanBuild holds, and leaves notice empty and the clock at its
 * default.
 */
#include "playlist/autosave_hooks.h"

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_document.h"
#include "playlist/playlist_writer.h"

AutoSaveHooks DefaultAutoSaveHooks() {
    AutoSaveHooks hooks;
    hooks.write_row = [](const PlaylistItem& row) { return WritePlaylistRowJson(row); };
    hooks.write_root = WritePlaylistRootJson;
    return hooks;
}
