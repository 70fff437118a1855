/*
 * Keeps the current row index and the installed hooks, and answers questions about the current row
 * from them. Each query first passes the index through CurrentRowOnScreen, so an index beyond the
 * rows reads as no row.
 */
#include "playback/playlist_rows/playlist_access.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::mutex hooks_mutex;
PlaylistAccessHooks installed_hooks;
std::atomic<int32_t> current_row{-1};

// Returns a copy, so that a hook runs without hooks_mutex held and may take the playlist's lock or
// install other hooks.
PlaylistAccessHooks Hooks() {
    std::lock_guard<std::mutex> lock(hooks_mutex);
    return installed_hooks;
}

}  // namespace

void SetPlaylistAccessHooks(PlaylistAccessHooks hooks) {
    std::lock_guard<std::mutex> lock(hooks_mutex);
    installed_hooks = std::move(hooks);
}

// Relaxed order is enough for the number alone; it publishes no other data with it.
int32_t CurrentRowIndex() { return current_row.load(std::memory_order_relaxed); }

void SetCurrentRowIndex(int32_t row) { current_row.store(row, std::memory_order_relaxed); }

int32_t CurrentRowOnScreen() {
    const int32_t row = CurrentRowIndex();
    return row >= 0 && row < PlaylistRowCount() ? row : -1;
}

std::string CurrentRowMediaPath() {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return {};
    return PlaylistRowPath(row);
}

NotePassage CurrentRowNotePassage() {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return {};
    const PlaylistAccessHooks hooks = Hooks();
    return hooks.row_note_passage ? hooks.row_note_passage(row) : NotePassage{};
}
