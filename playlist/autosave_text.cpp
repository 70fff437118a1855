#include "playlist/autosave_text.h"

#include <cstdint>
#include <mutex>

#include <nlohmann/json.hpp>

#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_writer.h"

namespace {

// With `give_up_on_structure_change` false the caller holds RowMutex, so only
// the writer hooks themselves could change the rows; the build then keeps going.
std::string BuildText(PlaylistManager& playlist, bool give_up_on_structure_change, bool& gave_up) {
    gave_up = false;
    const AutoSaveHooks& hooks = playlist.autosave_hooks;
    if (!hooks.CanBuild()) return {};

    int64_t generation = 0;
    uint64_t row_count = 0;
    int32_t current_row = -1;
    {
        std::lock_guard lock(playlist.RowMutex);
        generation = playlist.generation.load();
        row_count = playlist.size();
        current_row = CurrentRowIndex();
    }
    auto structure_changed = [&](uint64_t needed_rows) {
        return give_up_on_structure_change &&
               (playlist.generation.load() != generation || playlist.size() < needed_rows);
    };

    nlohmann::json rows = nlohmann::json::array();
    for (uint64_t i = 0; i < row_count; ++i) {
        std::lock_guard lock(playlist.RowMutex);
        if (structure_changed(i + 1)) {
            gave_up = true;
            return {};
        }
        const PlaylistManager& reader = playlist;
        rows.push_back(hooks.write_row(reader.at(i)));
    }

    nlohmann::json document;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (structure_changed(0)) {
            gave_up = true;
            return {};
        }
        document = hooks.write_root(playlist, current_row, std::move(rows));
    }
    return PlaylistDocumentText(document, PlaylistTextForm::kCompact);
}

}  // namespace

std::string BuildAutoSaveText(PlaylistManager& playlist, bool& gave_up) { return BuildText(playlist, true, gave_up); }

std::string BuildWholeAutoSaveText(PlaylistManager& playlist) {
    std::lock_guard lock(playlist.RowMutex);
    bool gave_up = false;
    return BuildText(playlist, false, gave_up);
}
