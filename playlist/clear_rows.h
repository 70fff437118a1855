#pragma once
// Emptying the playlist together with every cache and piece of player state
// that refers to its rows, so that nothing shown, cached or remembered points
// at a row that is gone. Main thread only.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The steps that live above the playlist: the interface, the GPU textures,
// the loop's own state, the RAM cache it owns and the version and notes
// features. Installed once at start; every member is required, since a
// missing step leaves something of the old rows behind.
struct ClearRowsHooks {
    // Drops the interface's active item and any text being edited.
    std::function<void()> drop_active_item;
    // Deletes the VRAM clip ring's textures and empties its maps and bytes.
    std::function<void()> clear_vram_ring;
    // Unpins and empties track B: its source, textures, ready frames and strips.
    std::function<void()> release_track_b;
    // Deletes the hold texture and B's picture texture, zeroing their names.
    std::function<void()> delete_hold_textures;

    // Held while the rows go, after the frame requests' lock.
    std::mutex* version_board_mutex = nullptr;
    // -- the playlist's rows and the layer memories are cleared here --
    std::function<void()> clear_ram_cache;
    // Empties the version board, the scanner's results and the pipeline
    // requests, moving their generations (the board's mutex is held).
    std::function<void()> clear_version_state;
    // Clears the notes windows' mark and closes the open earlier-notes
    // requests with the "earlier-notes-closed" automation event.
    std::function<void()> clear_notes_state;
    // -- the current row becomes -1 and the playlist file is forgotten here --
    // The main loop's last-applied row -1 and the shown clip's view keys emptied.
    std::function<void()> forget_shown_clip;
    // Playhead 0, playing off, uploaded frames of A and B -1, counters and timing reset.
    std::function<void()> reset_playback;
};

// The names of the members left empty (none when the record is complete).
std::vector<std::string> MissingClearRowsSteps(const ClearRowsHooks& hooks);

// Installs the hooks and logs whether every step is there.
void SetClearRowsHooks(ClearRowsHooks hooks);

// Empties the playlist and everything that refers to its rows. When nothing
// is left that would need saving (the cleared rows left no kept notes), the
// playlist counts as saved.
void ClearPlaylistAndCaches();
void ClearPlaylistAndCaches(const ClearRowsHooks& hooks);
