/*
 * Places note-takers' notes on the shared playlist's rows and runs the rounds in which finishing a
 * review waits for their writers. When PlaceGuestNote finds no row, the note can go to
 * KeepGuestNoteAside, and RetryKeptAsideNotes tries it again once the playlist's generation has
 * changed. FinishReviewWaitForNoteTakers opens a round, NoteTakerSaysDone takes the answers, and
 * FinishReviewResume or FinishReviewFinished ends it. Both parts share one NoteTakerRecords, so a
 * note that arrives during a round can put its author back among the writers.
 */
#include "app/session/session_guest_notes.h"

#include <imgui.h>

#include <mutex>
#include <utility>

#include "app/session/session_hosting.h"
#include "app/session/session_messages.h"
#include "app/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item_note.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/reports/decision_request.h"
#include "session/note_takers.h"
#include "session/sync_client.h"

namespace {

constexpr size_t kMostAuthorNameBytes = 128;

// The name in the participant list wins; the one sent with the note serves only when the seat is
// absent or unnamed. The limit is in bytes, so Utf8PrefixLength picks the cut to avoid splitting a
// character.
std::string NoteAuthorOf(const SessionState& session, const GuestNotes::Incoming& note) {
    const Participant* seat = FindParticipant(session.participants, note.sender_id);
    const std::string& name = seat != nullptr && !seat->name.empty() ? seat->name : note.author_name;
    return name.substr(0, Utf8PrefixLength(name, kMostAuthorNameBytes));
}

struct RowOutcome {
    int32_t row = -1;
    GuestNoteChange change = GuestNoteChange::Unchanged;
};

// The row is found and its notes are changed under one hold of RowMutex, so the index cannot go
// stale in between. A row of -1 means that no shot matched and nothing was changed.
RowOutcome ApplyToSharedRow(const GuestNotes::Incoming& note, const std::string& author) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    RowOutcome outcome;
    outcome.row = FindSharedRow(playlist, note.playlist_idx, note.item_id);
    if (outcome.row >= 0)
        outcome.change = ApplyGuestNote(playlist.at(static_cast<uint64_t>(outcome.row)).guest_notes, note, author);
    return outcome;
}

// Refusals and Unchanged are left out, so they neither mark the playlist unsaved nor wake the main
// loop.
bool VisibleChange(GuestNoteChange change) {
    return change == GuestNoteChange::Added || change == GuestNoteChange::Changed ||
           change == GuestNoteChange::Emptied;
}

// The row must be 0 or more: the cast would turn -1 into a huge index.
void MarkRowChanged(int32_t row) {
    UnsavedChanges& unsaved = PlaylistUnsavedChanges();
    unsaved.MarkItem(static_cast<uint64_t>(row));
    unsaved.dirty = 1;
    ++unsaved.change_count;
}

}  // namespace

// The records belong to one session id. The first call under another id replaces them, dropping
// the old session's note-takers, kept-aside notes and round, also for anyone still holding the
// returned reference.
NoteTakerRecords& SessionNoteTakers(const SessionState& session) {
    static NoteTakerRecords records;
    if (records.session_id != session.local.session_id) {
        records = NoteTakerRecords{};
        records.session_id = session.local.session_id;
    }
    return records;
}

bool IsOtherPresentSeat(const SessionState& session, const std::string& sender_id) {
    // While this seat has no id yet, no sender counts as its own.
    const bool own = !session.local.sender_id.empty() && sender_id == session.local.sender_id;
    return !own && FindParticipant(session.participants, sender_id) != nullptr;
}

bool IsNoteTakerSeat(const SessionState& session, const std::string& sender_id) {
    return HostsOnlineReview(session) && SessionNoteTakers(session).IsNoteTaker(sender_id);
}

// The records can still list a note-taker who has left, and a round should not wait for an absent
// seat.
std::vector<std::string> PresentNoteTakerIds(const SessionState& session) {
    std::vector<std::string> present;
    if (!HostsOnlineReview(session)) return present;
    for (const std::string& id : SessionNoteTakers(session).note_takers)
        if (IsOtherPresentSeat(session, id)) present.push_back(id);
    return present;
}

// `found` speaks of the shot, not of the note: a refused note also returns true, with refusal_line
// filled, and so is not kept for another try.
GuestNotePlacement PlaceGuestNote(const SessionState& session, const GuestNotes::Incoming& note) {
    const RowOutcome outcome = ApplyToSharedRow(note, NoteAuthorOf(session, note));
    if (outcome.row < 0) return {};
    GuestNotePlacement placement{true, {}};
    if (outcome.change == GuestNoteChange::OtherAuthor) {
        placement.refusal_line = "a note-taker's note names another author's note: refused";
    } else if (outcome.change == GuestNoteChange::RowFull) {
        // Rows count from 0 and shots in messages from 1, so row 4 is reported as shot 5.
        placement.refusal_line =
            "a note-taker's note refused: shot " + std::to_string(outcome.row + 1) + " holds 64 notes already";
    } else if (VisibleChange(outcome.change)) {
        MarkRowChanged(outcome.row);
        NoteTakerRecords& records = SessionNoteTakers(session);
        records.RememberShot(note.sender_id, note.item_id);
        // Reached only after a visible change, so a note that alters nothing does not set its
        // author back to writing.
        if (records.MarkWritingAgain(note.sender_id))
            WriteDebugLog("[Session] a note-taker writes again: Finish review waits for her");
        RequestMainLoopWake(4);
    }
    return placement;
}

std::string KeepGuestNoteAside(const SessionState& session, GuestNotes::Incoming note) {
    SessionNoteTakers(session).KeepAside(std::move(note), Playlist().generation.load());
    return "a note-taker's note names no shot of this playlist: kept aside until its shot is there";
}

void RetryKeptAsideNotes(const SessionState& session) {
    NoteTakerRecords& records = SessionNoteTakers(session);
    const int64_t generation = Playlist().generation.load();
    // Kept-aside notes are tried once per playlist generation, since an unchanged playlist would
    // give the same result.
    if (records.kept_aside.empty() || records.kept_aside_generation == generation) return;
    records.kept_aside_generation = generation;
    // Moved out first because the loop pushes notes still without a shot back onto kept_aside, in
    // their old order. The clear is needed since a moved-from deque has no promised contents.
    std::deque<GuestNotes::Incoming> waiting = std::move(records.kept_aside);
    records.kept_aside.clear();
    int32_t placed = 0;
    for (GuestNotes::Incoming& note : waiting) {
        if (PlaceGuestNote(session, note).found) ++placed;
        else records.kept_aside.push_back(std::move(note));
    }
    if (placed > 0)
        WriteDebugLog("[Session] " + std::to_string(placed) + " note-taker's note(s) kept aside found their shot");
}

// The callers below pass phase 0 to ask for a finish, 1 to resume and 2 when the review is
// finished. They get no result: a message that could not go out is only logged, and the round
// carries on.
void SendFinishReview(const SessionState& session, int32_t phase, int32_t round) {
    if (!HostsOnlineReview(session)) return;
    const std::string text = MakeReviewFinishMessage(session.local.session_id, session.local.sender_id,
                                                     ImGui::GetTime(), round, phase);
    if (text.empty()) return;
    SyncClient* client = CurrentSessionClient();
    bool sent = false;
    try {
        if (client != nullptr && client->IsConnected()) {
            client->Send(text);
            // Set only after Send returns, so a throw is logged as not sent.
            sent = true;
        }
    } catch (const std::exception&) {
        sent = false;
    }
    const std::string head = std::string("[Session] Finish review: ") + ReviewFinishPhaseWord(phase);
    const std::string round_text = "(round " + std::to_string(round) + ")";
    WriteDebugLog(sent ? head + " sent " + round_text
                       : head + " not sent " + round_text + ": the session link is down");
}

bool FinishReviewWaitForNoteTakers(const SessionState& session) {
    NoteTakerRecords& records = SessionNoteTakers(session);
    // False means no round was opened and nothing was sent, so there is nobody to wait for.
    if (!records.BeginRound(PresentNoteTakerIds(session))) return false;
    SendFinishReview(session, 0, records.round);
    return true;
}

void FinishReviewResume(const SessionState& session) {
    NoteTakerRecords& records = SessionNoteTakers(session);
    if (!records.waiting) return;
    // Sent before EndRound, so the message carries the number of the round being ended.
    SendFinishReview(session, 1, records.round);
    records.EndRound();
}

void FinishReviewFinished(const SessionState& session) {
    if (!HostsOnlineReview(session)) return;
    NoteTakerRecords& records = SessionNoteTakers(session);
    // A review can finish without any round having been opened; a round of 0 is then sent as 1,
    // while 3 stays 3.
    SendFinishReview(session, 2, records.round < 1 ? 1 : records.round);
    records.EndRound();
}

bool NoteTakerSaysDone(const SessionState& session, const std::string& sender_id, int32_t round) {
    NoteTakerRecords& records = SessionNoteTakers(session);
    // MarkDone decides whether this sender and round count; if not, nothing is logged and the loop
    // is not woken.
    if (!records.MarkDone(sender_id, round)) return false;
    WriteDebugLog("[Session] a note-taker is done (round " + std::to_string(round) + ")");
    RequestMainLoopWake(2);
    return true;
}

// Writers who have left are skipped in both the text and the count: with three ids still writing
// and one of them gone, the count is 2. A writer with no remembered shot is listed with an empty
// one.
StillWritingReport ReviewFinishWritingText(const SessionState& session) {
    const NoteTakerRecords& records = SessionNoteTakers(session);
    std::vector<std::pair<std::string, std::string>> writing;
    for (const std::string& id : records.StillWriting()) {
        if (!IsOtherPresentSeat(session, id)) continue;
        const Participant* seat = FindParticipant(session.participants, id);
        const auto shot = records.last_shot.find(id);
        writing.emplace_back(seat != nullptr ? seat->name : std::string(),
                             shot != records.last_shot.end() ? shot->second : std::string());
    }
    return {StillWritingText(writing), static_cast<int32_t>(writing.size())};
}
