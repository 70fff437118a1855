/*
 * Works out which note messages the relay needs after the playlist's rows change. NotesToSend is
 * the entry for a pass: it records hints about changed rows, lets CollectNoteChanges turn them
 * into row levels and withdrawals, then drains both into a plan. The state lives in
 * ReviewNoteSync, where row_queue gives the order and row_levels the depth of the look.
 * SettlePlaylist drops the plans made for an old playlist, and ForgetSentNote takes back a note
 * that could not go out.
 */
#include "review/notes/note_relay_sync.h"

#include <algorithm>
#include <set>

#include "foundation/paths.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"

namespace {

void MarkEveryRow(ReviewNoteSync& sync, std::size_t count, uint8_t level) {
    for (std::size_t row = 0; row < count; ++row) MarkNotesRowDirty(sync, row, level);
}

// Builds a message with no text, drawings or attachments; that emptiness is how HasContent, and so
// ForgetSentNote, knows a withdrawal from a note. A guest note sent as version 4 is withdrawn as
// version 5. For a row's own note the caller replaces the version.
SessionNote Withdrawal(const std::string& key, const SentNote& sent, bool guest) {
    SessionNote note;
    note.published_index = sent.published_index;
    note.name = sent.name;
    note.note_id = key;
    note.version = guest ? sent.version + 1 : sent.version;
    if (guest) {
        note.author_id = sent.author_id;
        note.author_name = sent.author_name;
    }
    return note;
}

// Every sent note whose key no row holds any more becomes a withdrawal.
void WithdrawVanishedNotes(ReviewNoteSync& sync, const std::vector<PlaylistItem>& rows) {
    std::set<std::string> row_keys, guest_keys;
    for (const PlaylistItem& row : rows) {
        // Row notes are keyed by file name, not by row number, so a row that merely moved keeps
        // its entry.
        row_keys.insert(FileNameOf(row.path));
        for (const GuestNote& guest : row.guest_notes) guest_keys.insert(guest.note_id);
    }
    for (auto* map : {&sync.sent.row_notes_sent, &sync.sent.guest_notes_sent}) {
        const bool guest = map == &sync.sent.guest_notes_sent;
        const std::set<std::string>& held = guest ? guest_keys : row_keys;
        for (auto entry = map->begin(); entry != map->end();) {
            if (held.count(entry->first)) {
                ++entry;
                continue;
            }
            SessionNote removal = Withdrawal(entry->first, entry->second, guest);
            // Row notes share one counter, raised for each withdrawal.
            if (!guest) removal.version = ++sync.sent.note_version;
            sync.removals.push_back(std::move(removal));
            // The record goes as soon as the withdrawal is queued, so the next check does not
            // queue it a second time.
            entry = map->erase(entry);
        }
    }
}

bool HasContent(const SessionNote& note) {
    return !note.text.empty() || !note.drawn_frames.empty() || !note.attachments.empty();
}

}  // namespace

void MarkNotesRowDirty(ReviewNoteSync& sync, std::size_t row, uint8_t level) {
    if (sync.row_levels.size() <= row) sync.row_levels.resize(row + 1, 0);
    // A level of 0 means the row is not queued, so a row marked twice before it is handled stands
    // in the queue once. Whoever empties the queue has to set the levels back as well.
    if (sync.row_levels[row] == 0) sync.row_queue.push_back(row);
    sync.row_levels[row] = std::max(sync.row_levels[row], level);
}

ReviewNoteSync& SessionNoteRelaySync() {
    static ReviewNoteSync sync;
    DOVRANE_MAIN_THREAD_STATIC(sync);
    return sync;
}

void MarkNotesRowDirty(std::size_t row, uint8_t level) { MarkNotesRowDirty(SessionNoteRelaySync(), row, level); }

void CollectNoteChanges(ReviewNoteSync& sync, const std::vector<PlaylistItem>& rows, double now) {
    if (sync.full_pass_pending) {
        sync.full_pass_pending = false;
        // Levels and queue are cleared together; a level left above 0 would keep its row from
        // being queued again.
        sync.row_levels.clear();
        sync.row_queue.clear();
        MarkEveryRow(sync, rows.size(), kNotesRowResend);
    }
    if (sync.check_removed) {
        sync.check_removed = false;
        WithdrawVanishedNotes(sync, rows);
        // Rows just marked for resending stay at that level, since marking takes the larger of the
        // two.
        MarkEveryRow(sync, rows.size(), kNotesRowCheck);
    }
    if (sync.next_full_pass >= 0.0 && now >= sync.next_full_pass) {
        sync.next_full_pass = -1.0;
        MarkEveryRow(sync, rows.size(), kNotesRowCheck);
    }
    // Marking changes only row_levels and row_queue, not the vector being erased from. A due row
    // past the end of the list is dropped unmarked.
    std::erase_if(sync.due_rows, [&](const std::pair<std::size_t, double>& due) {
        if (due.second > now) return false;
        if (due.first < rows.size()) MarkNotesRowDirty(sync, due.first, kNotesRowCheck);
        return true;
    });
}

// Marks no row: a forgotten note waits until something else has its row looked at.
void ForgetSentNote(ReviewNoteSync& sync, const SessionNote& note) {
    if (!HasContent(note)) {
        sync.removals.push_back(note);
        return;
    }
    auto& map = note.author_id.empty() ? sync.sent.row_notes_sent : sync.sent.guest_notes_sent;
    map.erase(note.note_id);
}

void ReviewNoteSync::FlushPending() {
    std::deque<WaitingNote> built = std::move(waiting);
    waiting.clear();
    for (const WaitingNote& held : built) ForgetSentNote(*this, held.note);
}

double ReviewNoteSync::SettlePlaylist(uint64_t playlist, double now) {
    if (accepted_playlist == 0 || playlist == accepted_playlist) {
        accepted_playlist = playlist;
        candidate_playlist = 0;
        return -1.0;
    }
    // A third playlist opened during the wait starts the wait afresh.
    if (candidate_playlist != playlist) {
        candidate_playlist = playlist;
        candidate_since = now;
    }
    // The sent record itself is kept, because the removal check compares it with the new rows to
    // find what to withdraw.
    FlushPending();
    row_levels.clear();
    row_queue.clear();
    due_rows.clear();
    drawn_frames.clear();
    drawn_row = -1;
    next_full_pass = -1.0;
    full_pass_pending = true;
    // With a switch from playlist 5 to 7 at 10.0, a call at 10.1 answers 10.25 and a call at 10.25
    // accepts 7. A clock that went backwards ends the wait at once.
    if (now >= candidate_since && now - candidate_since < kPlaylistSettleSeconds)
        return candidate_since + kPlaylistSettleSeconds;
    accepted_playlist = playlist;
    candidate_playlist = 0;
    check_removed = true;
    return -1.0;
}

ReviewNotePlan NotesToSend(ReviewNoteSync& sync, const std::vector<PlaylistItem>& rows,
                           const std::vector<uint64_t>& changed_rows, bool all_changed, double now,
                           double check_every) {
    // Rows came or went: a sent note may have lost its row, and the rows after
    // it their published place.
    if (all_changed || rows.size() != sync.known_rows) sync.check_removed = true;
    sync.known_rows = rows.size();
    for (uint64_t row : changed_rows) {
        if (row >= rows.size()) continue;
        // The first planned time stands: edits at 10.0 and 10.5 are both looked at from 10.8 on,
        // so steady typing cannot put the look off for good.
        const bool planned = std::any_of(sync.due_rows.begin(), sync.due_rows.end(),
                                         [&](const std::pair<std::size_t, double>& due) { return due.first == row; });
        if (!planned) sync.due_rows.emplace_back(static_cast<std::size_t>(row), now + kNoteSettleSeconds);
    }
    CollectNoteChanges(sync, rows, now);

    ReviewNotePlan out;
    out.drawn_frames = std::move(sync.drawn_frames);
    sync.drawn_frames.clear();
    out.drawn_row = sync.drawn_row;
    for (std::size_t k = 0; k < kMostRemovalsPerPass && !sync.removals.empty(); ++k) {
        out.notes.push_back(std::move(sync.removals.front()));
        sync.removals.pop_front();
    }
    while (!sync.row_queue.empty()) {
        const std::size_t row = sync.row_queue.front();
        sync.row_queue.pop_front();
        const uint8_t level = row < sync.row_levels.size() ? sync.row_levels[row] : 0;
        // Reset before the row is handled, so that a later mark queues it again. The queue can
        // still name rows beyond a list that has since shrunk.
        if (row < sync.row_levels.size()) sync.row_levels[row] = 0;
        if (row >= rows.size() || level == 0) continue;
        CollectRowNoteMessages(sync.sent, rows[row], static_cast<int32_t>(row), FileNameOf(rows[row].path),
                               level >= kNotesRowResend, out.notes);
    }
    if (check_every > 0.0 && sync.next_full_pass < 0.0) sync.next_full_pass = now + check_every;
    out.next_pass = sync.next_full_pass;
    for (const auto& due : sync.due_rows)
        if (out.next_pass < 0.0 || due.second < out.next_pass) out.next_pass = due.second;
    // More than 64 withdrawals leave a rest, so the next pass is due at once.
    if (!sync.removals.empty()) out.next_pass = now;
    return out;
}
