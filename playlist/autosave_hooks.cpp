#include "playlist/autosave_hooks.h"

#include <nlohmann/json.hpp>

#include "model/framing_guides.h"
#include "playlist/kept_notes.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_writer.h"

namespace {

// The root as a saved playlist has it, from what the manager holds besides its rows.
nlohmann::json WriteAutoSaveRoot(const PlaylistManager& playlist, int32_t current_row, nlohmann::json rows) {
    const nlohmann::json guides = FramingGuidesDifferFromDefaults(playlist.framing_guides_word)
                                      ? FramingGuidesToJson(FramingGuidesOfWord(playlist.framing_guides_word))
                                      : nlohmann::json();
    return WritePlaylistHeaderJson(current_row, std::move(rows), WriteKeptNotesArrayJson(playlist.kept_notes),
                                   guides);
}

}  // namespace

AutoSaveHooks DefaultAutoSaveHooks() {
    AutoSaveHooks hooks;
    hooks.write_row = [](const PlaylistItem& row) { return WritePlaylistRowJson(row); };
    hooks.write_root = WriteAutoSaveRoot;
    return hooks;
}
