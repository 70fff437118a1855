// Reordering, removing and clearing rows, and putting a removed row back.
// Removing gives back the GPU textures of the rows' thumbnails, each texture
// once and only when no remaining row still shows it.
#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>

#include "media/cache/texture_guard.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_row_edits.h"

// Setting shutting_down before clear() makes clear() skip its texture releases, while the notes
// are still kept. clear() locks RowMutex again while it is held here, so the mutex has to be one
// that its owner may lock twice.
PlaylistManager::~PlaylistManager() {
    std::lock_guard lock(RowMutex);
    shutting_down = 1;
    clear();
}

// `to` is a position in the list after the row has been taken out. With rows A B C D, Move(0, 2)
// leaves B C D, then inserts A at 2: B C A D. A `to` past the end puts the row last, and a `from`
// out of range changes nothing, not even the generation.
void PlaylistManager::Move(uint64_t from, uint64_t to) {
    std::lock_guard lock(RowMutex);
    if (from >= rows_.size()) return;
    PlaylistItem row = std::move(rows_[from]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
    const uint64_t position = std::min<uint64_t>(to, rows_.size());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), std::move(row));
    path_index_.Forget();
    generation.fetch_add(1);
    restore_pending = 1;
    AutoSave();
}

void PlaylistManager::erase(uint64_t index) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size()) return;
    // The row leaves rows_ before the sharing checks below, so it cannot count as another holder
    // of its own textures.
    PlaylistItem removed = std::move(rows_[index]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    path_index_.Forget();
    generation.fetch_add(1);

    const uint32_t card = removed.thumb_texture;
    const bool card_shared = card != 0 && std::any_of(rows_.begin(), rows_.end(), [&](const PlaylistItem& row) {
                                 return row.thumb_texture == card;
                             });
    // These are references into rows_, not copies: rows_ must not change while `others` is in use.
    TimelineTextureTables others;
    others.reserve(rows_.size());
    for (const PlaylistItem& row : rows_) others.push_back(std::cref(row.timeline_textures));
    for (uint32_t texture : TexturesHeldOnlyBy(removed.timeline_textures, others)) {
        ReleaseGuardedTexture(texture, "PlaylistManager::erase");
    }
    if (card != 0 && !card_shared) ReleaseGuardedTexture(card, "PlaylistManager::erase (card)");
    AutoSave();
}

void PlaylistManager::clear() {
    std::lock_guard lock(RowMutex);
    generation.fetch_add(1);
    document.fetch_add(1);
    framing_guides_word = 0x3C00;

    bool kept_any = false;
    // KeepNotesOfRow takes an index, so it has to run before rows_ is emptied. `|=` calls it for
    // every row, where `||` would stop at the first row with notes. The generation below moves
    // once at most, however many rows had some.
    for (uint64_t i = 0; i < rows_.size(); ++i) kept_any |= KeepNotesOfRow(i).total > 0;
    if (kept_any) ++kept_notes_generation;

    if (!shutting_down) {
        TimelineTextureTables tables;
        tables.reserve(rows_.size());
        for (const PlaylistItem& row : rows_) tables.push_back(std::cref(row.timeline_textures));
        for (uint32_t texture : CollectRowTextures(tables)) {
            ReleaseGuardedTexture(texture, "PlaylistManager::clear");
        }
        // A set, so that a card shown by several rows is released once.
        std::set<uint32_t> cards;
        for (const PlaylistItem& row : rows_) {
            if (row.thumb_texture != 0) cards.insert(row.thumb_texture);
        }
        for (uint32_t card : cards) ReleaseGuardedTexture(card, "PlaylistManager::clear (card)");
    }
    // A row's record is large (its tables, textures' names, notes): the
    // rows' storage goes with them, not kept for as many rows as ever were.
    rows_.clear();
    // clear() alone leaves the capacity as it was.
    rows_.shrink_to_fit();
    path_index_.Forget();
    document_rows_awaiting_probe.clear();
    restore_pending = 1;
    AutoSave();
}

// A position past the end appends: 10 in a list of three rows becomes 3.
void PlaylistManager::InsertAt(uint64_t position, const PlaylistItem& row) {
    std::lock_guard lock(RowMutex);
    position = std::min<uint64_t>(position, rows_.size());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), row);
    path_index_.Forget();
    generation.fetch_add(1);
    restore_pending = 1;
    AutoSave();
}

// Changes an entry that is already there and never adds one: an unknown key returns false and
// saves nothing.
bool PlaylistManager::SetKeptNotesEntry(const std::string& key, const KeptNotesCopy& copy) {
    std::lock_guard lock(RowMutex);
    const auto found = kept_notes.find(key);
    if (found == kept_notes.end()) return false;
    if (!copy.found) {
        // The key had no entry before the removal: what the removal kept goes.
        kept_notes.erase(found);
    } else {
        found->second = copy.notes;
        restore_pending = 1;
    }
    AutoSave();
    return true;
}

// Takes no lock: the atomic add is enough for a lone counter.
void BumpPlaylistGeneration(PlaylistManager& playlist) { playlist.generation.fetch_add(1); }

// Returns true only when the value changed. A row out of range or an equal start frame leaves the
// generation alone and starts no autosave. The inner block gives up this function's hold on
// RowMutex before AutoSave runs.
bool StoreRowStartFrame(PlaylistManager& playlist, int32_t row, int32_t start) {
    {
        std::lock_guard lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return false;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (item.start_frame == start) return false;
        item.start_frame = start;
        playlist.generation.fetch_add(1);
    }
    playlist.AutoSave();
    return true;
}
