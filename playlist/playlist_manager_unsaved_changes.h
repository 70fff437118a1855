#pragma once
// What changed since the playlist was last saved. The counters are change
// signals for interface caches; the two lists feed two independent readers
// (the session side of the notes reads A, the online review reads B), each of
// which takes its list, treats an overflowed one as "every row", then empties it.
// No lock of its own: the main thread changes and reads it.
#include <cstdint>
#include <string>
#include <vector>

struct UnsavedChanges {
    static constexpr size_t kListCap = 4096;

    uint8_t dirty = 0;
    uint64_t row_change_count = 0;
    uint64_t change_count = 0;
    uint8_t list_a_overflowed = 0;
    std::vector<uint64_t> list_a;
    uint8_t list_b_overflowed = 0;
    std::vector<uint64_t> list_b;

    // Records a change that names no row: the counter moves, `dirty` is set.
    void Mark();
    // Records that one row changed; the caller sets `dirty` itself.
    void MarkItem(uint64_t row);
    // Records a change of the whole playlist: both lists stand for every row.
    void MarkAll();
};

// The process's one record.
UnsavedChanges& PlaylistUnsavedChanges();

// Marks a row's drawings changed (-1: no row named), so it is saved and drawn
// anew; `final` autosaves the playlist too.
void MarkRowDrawingsChanged(int32_t row, bool final);

// Nothing left to save: `dirty` clears and both counters move, so the
// interface caches read the clean state.
void MarkPlaylistSaved();

// A reader takes one list: `all` becomes the pending flag; when it is not set,
// `ids` receives the pending ids sorted without repeats, else `ids` is emptied.
// The pending flag and list are then reset.
void TakeChangedIds(uint8_t& pending_all, std::vector<uint64_t>& pending_ids, bool& all, std::vector<uint64_t>& ids);

// A hint for the next row this thread adds: whether a numbered picture is to
// be shown alone. The add consumes it.
struct AddContext {
    std::string path;
    int32_t single_frame = -1;  // -1 no choice, 0 part of its sequence, 1 a single picture
};

AddContext& CurrentAddContext();
