#pragma once
// Emptying the playlist together with every cache and piece of player state
// that refers to its rows, so that nothing shown, cached or remembered points
// at a row that is gone. Main thread only.
#include <functional>
#include <mutex>

// The steps that reach above the playlist, called in the order listed. Each
// may be empty (skipped). Between `frame_request_mutex` and the end both
// mutexes are held: a step must not take either again.
struct ClearRowsHooks {
    // Drops the interface's active item and any text being edited.
    std::function<void()> drop_active_item;
    // Deletes the VRAM clip ring's textures and empties its maps and bytes.
    std::function<void()> clear_vram_ring;
    // Ends any Compare Selection.
    std::function<void()> end_compare_selection;

    // Held from here to the end, taken in this order (null: not taken).
    std::mutex* frame_request_mutex = nullptr;
    std::mutex* version_board_mutex = nullptr;

    // Releases B's textures, its ready frames and the thumbnail strips.
    std::function<void()> release_track_b;
    // Deletes the hold texture and B's picture texture, zeroing their names.
    std::function<void()> delete_hold_textures;
    // -- the playlist's rows are cleared here --
    // Empties the layers restored from the last session and those kept per row.
    std::function<void()> forget_layer_memories;
    std::function<void()> clear_ram_cache;
    // Empties the version board, the scanner's results and the pipeline
    // requests, moving their generations (the board's mutex is held).
    std::function<void()> clear_version_state;
    // Clears the notes windows' mark and closes the open earlier-notes
    // requests with the "earlier-notes-closed" automation event.
    std::function<void()> clear_notes_state;
    // -- the current row becomes -1 and the playlist file is forgotten here --
    // The main loop's last-applied row -1, the shown clip's view keys and
    // track A's published frame list emptied.
    std::function<void()> forget_shown_clip;
    // Empties both tracks' sources, picture sizes, counters and timing.
    std::function<void()> reset_sources;
    // Zeroes the extracted audio samples under the audio buffer's mutex.
    std::function<void()> silence_audio;
    // Audio positions 0, playhead 0, playing off, uploaded frames of A and B -1.
    std::function<void()> reset_playback;
};

void SetClearRowsHooks(ClearRowsHooks hooks);

// Empties the playlist and everything that refers to its rows. When nothing
// is left that would need saving (the cleared rows left no kept notes), the
// playlist counts as saved.
void ClearPlaylistAndCaches();
void ClearPlaylistAndCaches(const ClearRowsHooks& hooks);
