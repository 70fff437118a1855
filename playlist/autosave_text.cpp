#include "playlist/autosave_text.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_writer.h"

namespace {

// The rows' place in the root as the root writer writes it, replaced by the
// rows' own text afterwards: a control character no text of the player
// writes, and a number no document holds.
std::string RowsStandIn() {
    static const uint64_t nonce = std::random_device{}() * 0x9E3779B97F4A7C15ull ^ std::random_device{}();
    static std::atomic<uint64_t> count{0};
    return "\x01rows " + std::to_string(nonce) + " " + std::to_string(count.fetch_add(1));
}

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

    // Each row becomes text as soon as it is written: the whole list held as
    // one JSON value takes several times the rows' own memory, and a long
    // playlist's autosave would make it again at every save.
    std::string rows = "[";
    for (uint64_t i = 0; i < row_count; ++i) {
        std::lock_guard lock(playlist.RowMutex);
        if (structure_changed(i + 1)) {
            gave_up = true;
            return {};
        }
        const PlaylistManager& reader = playlist;
        if (i > 0) rows += ',';
        rows += PlaylistDocumentText(hooks.write_row(reader.at(i)), PlaylistTextForm::kCompact);
    }
    rows += ']';

    const std::string stand_in = RowsStandIn();
    nlohmann::json document;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (structure_changed(0)) {
            gave_up = true;
            return {};
        }
        document = hooks.write_root(playlist, current_row, nlohmann::json(stand_in));
    }
    std::string text = PlaylistDocumentText(document, PlaylistTextForm::kCompact);
    const std::string written_stand_in = PlaylistDocumentText(nlohmann::json(stand_in), PlaylistTextForm::kCompact);
    const std::size_t at = text.find(written_stand_in);
    if (at == std::string::npos) return {};  // a root writer that left the rows out
    return text.replace(at, written_stand_in.size(), rows);
}

}  // namespace

std::string BuildAutoSaveText(PlaylistManager& playlist, bool& gave_up) { return BuildText(playlist, true, gave_up); }

std::string BuildWholeAutoSaveText(PlaylistManager& playlist) {
    std::lock_guard lock(playlist.RowMutex);
    bool gave_up = false;
    return BuildText(playlist, false, gave_up);
}
