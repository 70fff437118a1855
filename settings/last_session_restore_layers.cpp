/*
 * Carries the saved layer names over to the layer memory, keyed by media path. RestoreRowExtras
 * looks up the path of each restored row, and LoadSessionLayersFromLastSession joins those paths
 * with the entries' names.
 */
#include "settings/last_session_restore_layers.h"

#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t kMaxLayerNameBytes = 255;

}  // namespace

std::string EntryLayerName(const nlohmann::json& entry) {
    if (!entry.is_object()) return {};
    const auto found = entry.find("layer");
    if (found == entry.end() || !found->is_string()) return {};
    const std::string& name = found->get_ref<const std::string&>();
    return name.size() <= kMaxLayerNameBytes ? name : std::string();
}

void LoadSessionLayersFromLastSession(SessionLayerMemory& memory, const nlohmann::json& last_session,
                                      const std::vector<EntryRowPath>& rows) {
    // Cleared before the checks, so an unusable session object leaves no layers from an earlier
    // load behind.
    memory.Clear();
    if (!last_session.is_object()) return;
    const auto playlist = last_session.find("playlist");
    if (playlist == last_session.end() || !playlist->is_array()) return;
    for (const EntryRowPath& row : rows) {
        if (row.entry_index >= playlist->size() || row.media_path.empty()) continue;
        std::string name = EntryLayerName((*playlist)[row.entry_index]);
        // A later pair for the same path replaces the name just if it has one itself; an empty
        // name does not erase the earlier.
        if (!name.empty()) memory.restored_layers[row.media_path] = std::move(name);
    }
}

void RestoreRowExtras(const nlohmann::json& last_session, const std::vector<EntryRow>& pairs,
                      const LastSessionRestoreHooks& hooks) {
    const std::size_t row_count = hooks.row_count ? hooks.row_count() : 0;
    std::vector<EntryRowPath> rows;
    rows.reserve(pairs.size());
    for (const EntryRow& pair : pairs) {
        std::string path;
        // A row that is gone keeps an empty path, which the loader then skips.
        if (pair.row_index < row_count && hooks.row_media_path) path = hooks.row_media_path(pair.row_index);
        rows.push_back({pair.entry_index, std::move(path)});
    }
    LoadSessionLayersFromLastSession(SessionLayers(), last_session, rows);
}
