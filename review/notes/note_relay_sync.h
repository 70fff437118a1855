#pragma once
// What the relay's web page of an online review has been sent of the host's
// notes, and which rows to look at again. Rows are looked at only when
// something said they changed (the unsaved-changes journal, a timed check,
// a full pass), so a long playlist is not walked every few frames. Main thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "review/notes/row_note_messages.h"

struct PlaylistItem;

// Row levels: 1 looks at the row's notes and sends what changed; 2 sends
// every note of the row again.
inline constexpr uint8_t kNotesRowCheck = 1;
inline constexpr uint8_t kNotesRowResend = 2;
inline constexpr std::size_t kMostRemovalsPerPass = 64;
// A row the journal names is looked at this long after its first change, so
// a note being typed goes out once its burst of edits settles, not per key.
inline constexpr double kNoteSettleSeconds = 0.8;
// A playlist opened in place of the mirrored one is mirrored once it has
// stayed the current one this long, so a quick second open sends nothing of
// the first.
inline constexpr double kPlaylistSettleSeconds = 0.25;

// A note message built but held back until the byte budget has room.
struct WaitingNote {
    SessionNote note;
    std::string text;
};

struct ReviewNoteSync {
    RowNotePublisher sent;                                 // the notes already sent, by note key
    std::deque<SessionNote> removals;                      // withdrawals still to send
    std::deque<WaitingNote> waiting;                       // in order, for the budget
    std::vector<uint8_t> row_levels;                       // by row; 0 nothing to look at
    std::deque<std::size_t> row_queue;                     // rows whose level left 0, in order
    std::vector<std::pair<std::size_t, double>> due_rows;  // (row, time) to look at later
    double next_full_pass = -1.0;                          // -1 when none is planned
    bool full_pass_pending = true;
    bool check_removed = false;
    std::size_t known_rows = 0;  // the row count of the last pass
    // Set by the pilot's catch-up of a newcomer: the frames of the current row
    // (and of track B's clip while comparing) that hold drawings, to send again.
    std::vector<std::pair<int32_t, int32_t>> drawn_frames;  // (track, frame)
    int32_t drawn_row = -1;
    // The playlist whose rows are mirrored (PlaylistManager::document; 0
    // before the first pass) and the one that replaced it, since when.
    uint64_t accepted_playlist = 0;
    uint64_t candidate_playlist = 0;
    double candidate_since = -1.0;

    // Drops the notes built but not sent: one with content is forgotten as
    // sent, so that nothing of it goes out unless a later pass builds it
    // again; a withdrawal joins the withdrawals still to send.
    void FlushPending();
    // Whether the rows of `playlist` may be mirrored now. The first pass takes
    // the playlist as it is; another one waits kPlaylistSettleSeconds, while
    // everything planned for the old rows is dropped, then gets a full pass
    // and the withdrawal of the notes it no longer holds. Answers -1 when
    // the rows may be looked at, else when to ask again.
    double SettlePlaylist(uint64_t playlist, double now);
};

// What one pass hands out: the notes to send now and when the next pass is
// due (-1 when nothing is planned).
struct ReviewNotePlan {
    std::vector<SessionNote> notes;
    std::vector<std::pair<int32_t, int32_t>> drawn_frames;  // handed out once
    int32_t drawn_row = -1;
    double next_pass = -1.0;
};

// The row's level grows to at least `level`; a row that had none joins the queue.
void MarkNotesRowDirty(ReviewNoteSync& sync, std::size_t row, uint8_t level);
// The process's one record (the online review's host).
ReviewNoteSync& SessionNoteRelaySync();
void MarkNotesRowDirty(std::size_t row, uint8_t level);

// Turns the record's pending checks into row levels: a pending full pass
// marks every row for resending; a removal check turns every sent note that
// no row holds any more into a withdrawal; a due timed pass and due rows mark
// their rows for a look.
void CollectNoteChanges(ReviewNoteSync& sync, const std::vector<PlaylistItem>& rows, double now);

// A note that could not be sent: one with content is forgotten as sent (a
// later pass sends it again); a withdrawal is queued again.
void ForgetSentNote(ReviewNoteSync& sync, const SessionNote& note);

// One pass: `changed_rows` (from the unsaved-changes journal; `all_changed`
// for every row) are planned for a look once they settle, the pending checks
// collected, then the queued
// withdrawals (a bounded number) and the notes of every marked row that
// need a message are handed out. `check_every` plans the next timed look
// at every row (0 for none).
ReviewNotePlan NotesToSend(ReviewNoteSync& sync, const std::vector<PlaylistItem>& rows,
                           const std::vector<uint64_t>& changed_rows, bool all_changed, double now, double check_every);
