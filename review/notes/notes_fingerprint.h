#pragma once
// Whether the playlist's notes changed since it was last clean: a 64-bit
// fingerprint of every row's note, edit buffer, guest notes, attachments and
// drawings and of the kept notes of removed rows, taken as the baseline while
// the playlist has no unsaved changes. A row's status, passage and grade are
// left out, so a close that would lose only those does not ask about notes.
// Main thread.
#include <cstdint>

class PlaylistManager;

// The caller holds the playlist's RowMutex.
uint64_t NotesFingerprint(const PlaylistManager& playlist);

struct NotesBaseline {
    uint64_t fingerprint = 0;
    int64_t change_count = -1;  // the playlist change counter it was taken at
    double time = -1.0;         // seconds; negative before the first
    bool pending = false;       // the playlist had unsaved changes since
};

NotesBaseline& PlayerNotesBaseline();

// Every interface frame: retakes the baseline at most once a second, only
// while the playlist is clean and its change counter moved, and never waits
// for the playlist's mutex (a busy mutex waits for the next frame). The first
// clean frame after unsaved changes (a save) always retakes it, counter moved
// or not: a change counted before it landed would otherwise leave a baseline
// older than the notes just saved.
void UpdateNotesBaseline(NotesBaseline& baseline, PlaylistManager& playlist, double now);
void UpdateNotesBaseline(double now);

// The close path's question; waits for the playlist's mutex.
bool NotesChangedSinceBaseline(const NotesBaseline& baseline, PlaylistManager& playlist);
bool NotesChangedSinceBaseline();
