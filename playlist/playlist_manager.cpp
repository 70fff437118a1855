/*
 * Holds the basic row access of the playlist: lookups, copies, colour-space choices and appending,
 * plus the process-wide instance. Each of these row methods takes RowMutex for its own duration
 * only, so a size read in one call may be outdated by the next; each therefore checks the index
 * again under its own lock. The mutex is recursive, which lets a caller hold it across several
 * calls.
 */
#include "playlist/playlist_manager.h"

#include <algorithm>

#include "foundation/paths.h"
#include "foundation/profile_folder.h"
#include "playlist/path_rules_file.h"

namespace {

// Empty when no profile folder is found, so callers can tell that from a real path.
std::string InProfile(const char* name) {
    std::string folder;
    std::string error;
    if (!FindProfileFolder(folder, error)) return {};
    return folder + "/" + name;
}

// Read at every call, so edits to the tracker sites count at the next load.
std::vector<PathRule> PathRulesOfTrackerSites() {
    const std::string file = InProfile("trackers.json");
    // Without a profile folder there are no rules, and no file is looked for.
    return file.empty() ? std::vector<PathRule>() : ReadPathRulesFile(file);
}

}  // namespace

PlaylistManager::PlaylistManager()
    : autosave_path(InProfile("autosave.qjl")), path_rules_provider(PathRulesOfTrackerSites) {}

PlaylistItem& PlaylistManager::at(uint64_t index) {
    std::lock_guard lock(RowMutex);
    if (index < rows_.size()) return rows_[index];
    // A caller may have written into the spare row; it must not see that again.
    thread_local PlaylistItem spare;
    // The spare is one object per thread, so a second call out of range also resets what an
    // earlier reference from the same thread shows.
    spare = PlaylistItem();
    return spare;
}

const PlaylistItem& PlaylistManager::at(uint64_t index) const {
    std::lock_guard lock(RowMutex);
    if (index < rows_.size()) return rows_[index];
    static const PlaylistItem kDefaultRow;
    return kDefaultRow;
}

PlaylistItem PlaylistManager::CopyItemAt(uint64_t index) const {
    std::lock_guard lock(RowMutex);
    return index < rows_.size() ? rows_[index] : PlaylistItem();
}

std::string PlaylistManager::PathAt(uint64_t index) const {
    // Returns a copy, so the text stays usable after the lock is released and the row changes.
    std::lock_guard lock(RowMutex);
    return index < rows_.size() ? rows_[index].path : std::string();
}

std::string PlaylistManager::DisplayNameAt(uint64_t index) const {
    std::lock_guard lock(RowMutex);
    return index < rows_.size() ? rows_[index].display_name : std::string();
}

uint64_t PlaylistManager::size() const {
    std::lock_guard lock(RowMutex);
    return rows_.size();
}

bool PlaylistManager::empty() const {
    std::lock_guard lock(RowMutex);
    return rows_.empty();
}

bool PlaylistManager::IsColorSpaceUserSet(uint64_t index) const {
    std::lock_guard lock(RowMutex);
    return index < rows_.size() && rows_[index].color_space_user_set;
}

bool PlaylistManager::ContainsMoviePath(const std::string& path) const {
    std::lock_guard lock(RowMutex);
    // The argument is normalized like the row paths, so either slash style finds the row.
    const std::string key = NormalizePathKey(path);
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const PlaylistItem& row) { return row.is_video && NormalizePathKey(row.path) == key; });
}

void PlaylistManager::MarkColorSpaceUserSet(uint64_t index, bool clear) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size()) return;
    PlaylistItem& row = rows_[index];
    row.color_space_user_set = true;
    if (clear) {
        row.input_space_name.clear();
        // Together with the empty name, -1 and 0 are the defaults of RowInputSpaceChoice, which
        // means no choice.
        row.input_space_name_for = -1;
        row.input_space_name_flag = 0;
    }
}

void PlaylistManager::SetRowInputSpace(uint64_t index, const RowInputSpaceChoice& choice) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size()) return;
    PlaylistItem& row = rows_[index];
    // The three fields change under one lock, so a reader holding it never pairs one choice's name
    // with another's stamp. The user-set flag is left alone; MarkColorSpaceUserSet sets that.
    row.input_space_name = choice.name;
    row.input_space_name_for = choice.config;
    row.input_space_name_flag = choice.provenance;
}

void PlaylistManager::AppendRowAsIs(const PlaylistItem& row) {
    std::lock_guard lock(RowMutex);
    // Growing the vector may move every row, which ends the validity of references handed out by
    // at().
    rows_.push_back(row);
    // Moved after the row is in place and still under the lock, so a cache that sees the new
    // number and then locks finds the row.
    generation.fetch_add(1);
    restore_pending = 1;
}

PlaylistManager& Playlist() {
    // Never destroyed: detached workers may still read rows while the process ends.
    static auto* const playlist = new PlaylistManager();
    return *playlist;
}
