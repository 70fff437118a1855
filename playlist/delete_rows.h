#pragma once
// Removing playlist rows: one row, the picked rows, the current row on the
// Delete key, and the automation's "playlist-remove". Removing a row never
// touches its files: the row's notes, drawings and attachments are kept under
// its media key, and the last removal that kept any can be undone from the
// notes notice. Main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "playlist/kept_notes.h"

class PlaylistManager;
class RowPickState;

// One removal, as the notes undo needs it to put the row back.
struct RowUndoStep {
    bool notes_kept = false;
    int32_t row = -1;
    bool was_current = false;
    PlaylistItem removed;                   // thumbnail textures and per-frame thumbnails left empty
    int32_t kept_notes_generation = 0;      // read right after the removal; a wholesale change moves it
    std::optional<KeptNotes> earlier_kept;  // what the key held before this removal
};

// The last removal that kept notes; the notes undo reads and clears it.
struct LastRowRemoval {
    bool available = false;
    RowUndoStep step;
};

// The notes notice shown with its Undo (kind 1: notes kept).
struct RowNotesNotice {
    int32_t kind = 0;
    std::string text;
    std::string media_key;
    double time = 0.0;  // seconds on the steady clock
};

LastRowRemoval& LastPlaylistRowRemoval();
RowNotesNotice& PlaylistNotesNotice();

// How long a notice shows: 8 s for a removal, 5 s for a restoration; the
// last second fades out. 0 for no notice or one that ran out.
float NoticeAlpha(const RowNotesNotice& notice, double now);

// The removal's notice still offers "Undo": the last removal is at hand, no
// kept notes were added or dropped since, its media key still keeps notes,
// and the notice is the removal's and has not run out.
bool RowRemovalUndoOffered(const PlaylistManager& playlist, double now);

// What the undo needs from above the playlist; empty members are skipped.
struct UndoRowRemovalHooks {
    std::function<void()> drop_active_item;
    std::function<void(int32_t row, const std::string& path)> queue_row_path_request;
    std::function<void(int32_t row)> load_row;
};

// "Undo" of the removal notice: the removed row goes back where it was (at
// most at the end), the kept notes of its media as they were before the
// removal, and the same clip stays current. Nothing unless the kept notes are
// as the removal left them. True when the row was put back.
bool UndoRowRemoval(PlaylistManager& playlist, const UndoRowRemovalHooks& hooks);

// Seconds on the steady clock, the notices' clock.
double NotesNoticeClock();

// "<name> removed · 1 note · 2 drawings kept".
std::string RemovedNoticeText(const std::string& name, const KeptNotesSummary& kept);
// "1 note · 2 drawings restored for <name>".
std::string RestoredNoticeText(const std::string& name, const KeptNotesSummary& restored);

// What removing the row would put aside: its current note (the edit buffer
// when it holds text) and drawn frames, the notes already kept for its media,
// and 1 for attachments. 0 for an index outside the playlist. Takes the
// playlist's row lock.
int32_t RowNotesAtRiskCount(const PlaylistManager& playlist, int32_t row);

// What removals need from above the playlist. Empty members are skipped,
// except `clear_playlist`, which falls back to ClearPlaylistAndCaches.
struct DeleteRowsHooks {
    std::function<void()> drop_active_item;
    std::function<void(int32_t row)> load_row;
    std::function<void()> clear_playlist;
};

void SetDeleteRowsHooks(DeleteRowsHooks hooks);
DeleteRowsHooks CurrentDeleteRowsHooks();

// The indexes inside 0..count-1, highest first, each once.
std::vector<int32_t> ValidRowsDescending(std::vector<int32_t> rows, int32_t count);

// Removes one row, keeping its notes; rows outside the playlist are ignored.
// A removal that kept notes becomes the last removal and sets the notice.
RowUndoStep RemoveRowWithNotice(PlaylistManager& playlist, int32_t row, const DeleteRowsHooks& hooks);

// Removes `row`, then: an emptied playlist is cleared with its caches;
// removing the current row loads the row that took its place (or the new
// last row); removing a row above the current one renumbers the current row.
void RemoveRowFollowingCurrent(PlaylistManager& playlist, int32_t row, const DeleteRowsHooks& hooks);

// Removes every picked row, highest first, clears the picks and keeps the
// current row on its media, or loads the row that took its place.
void DeletePickedRows(PlaylistManager& playlist, RowPickState& picks, const DeleteRowsHooks& hooks);
void DeletePickedRows();

// The Delete key's rows: two picked rows or more give their number, to be
// confirmed (nothing removed); one is removed at once; with none the current
// row is. Returns the count to confirm, or 0.
int32_t ApplyPlaylistDeleteKey(PlaylistManager& playlist, RowPickState& picks, const DeleteRowsHooks& hooks);

// "playlist-remove": the removal and the current row's change. Removing the current row of a now empty playlist empties
// track A and stops playback. False for a row outside the playlist.
bool RemovePlaylistRowForAutomation(int32_t row, const std::function<void(int32_t)>& load_row, bool& playing);
bool RemovePlaylistRowForAutomation(PlaylistManager& playlist, int32_t row, bool& playing,
                                    const DeleteRowsHooks& hooks);
