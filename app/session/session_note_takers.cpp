/*
 * Runs the host's side of note-taking in an online review: notes from other seats are placed on
 * playlist rows or kept aside, and a finish round tracks which note-takers have said they are
 * done. Incoming messages enter through HandlePresenceMessage, which also keeps the note-taker
 * list current from presences. All of it works on one book per session id, held in a main-thread
 * static. A round is opened by StartNoteTakerRound and closed by either ResumeNoteTakerRound or
 * FinishNoteTakerRound; in between, Done messages set a seat's flag and a new visible note clears
 * it again.
 */
#include "app/session/session_note_takers.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/session/relay/note_picture_relay.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "platform/main_thread.h"
#include "settings/role_memory.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/utf8_prefix.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/reports/decision_request.h"
#include "session/review_finish_texts.h"
#include "session/session_clock.h"

namespace {

// Holds a single book, not one per session: asking with a different session id wipes the list, the
// kept notes and the finish round. The returned reference always names the same object, so its
// contents change under a caller who keeps it across a session change.
NoteTakerBook& BookOf(const std::string& session_id) {
    static NoteTakerBook book;
    DOVRANE_MAIN_THREAD_STATIC(book);
    if (book.session_id != session_id) {
        book = NoteTakerBook{};
        book.session_id = session_id;
    }
    return book;
}

// Gives an empty string for a non-object, a missing type or a type that is not a string, so
// callers can compare the result without a type error being thrown.
std::string TypeOf(const nlohmann::json& message) {
    if (!message.is_object()) return {};
    const auto type = message.find("type");
    return type != message.end() && type->is_string() ? type->get<std::string>() : std::string();
}

// Presence means being in the participant list. While this seat has no id yet, no entry can be
// recognised as our own, so the exclusion is skipped.
bool IsOtherPresentSeat(const SessionState& session, const std::string& sender_id) {
    return std::any_of(session.participants.begin(), session.participants.end(), [&](const Participant& seat) {
        return seat.sender_id == sender_id &&
               (session.local.sender_id.empty() || seat.sender_id != session.local.sender_id);
    });
}

std::string SeatName(const SessionState& session, const std::string& sender_id) {
    const Participant* seat = FindParticipant(session.participants, sender_id);
    return seat != nullptr ? seat->name : std::string();
}

// A note that changed what its shot shows: the row is marked, the note-taker
// counts as writing again.
void NoteShown(const SessionState& session, NoteTakerBook& book, const GuestNotes::Incoming& note, int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
    RememberLastShot(book, note.sender_id, note.item_id);
    FinishRound& finish = book.finish;
    // The two lists run in parallel, index for index, and the bounds test covers both. Only a seat
    // already marked done is reset: with waited {a, b} and done {true, false}, a note from a gives
    // {false, false}, while one from b changes nothing and logs nothing.
    for (std::size_t k = 0; finish.waiting && k < finish.waited.size() && k < finish.done.size(); ++k) {
        if (finish.waited[k] != note.sender_id || !finish.done[k]) continue;
        finish.done[k] = false;
        WriteInfoLog("[Session] a note-taker writes again: Finish review waits for her");
    }
    RequestMainLoopWake(WakeReason::Session);
}

}  // namespace

NoteTakerBook& SessionNoteTakers(const SessionState& session) { return BookOf(session.local.session_id); }

// Keeps the order of the note-taker list and leaves out seats that have gone as well as this seat.
// It is empty when this seat does not host an online review.
std::vector<std::string> PresentNoteTakerIds(const SessionState& session) {
    std::vector<std::string> present;
    if (!HostsOnlineReview(session)) return present;
    for (const std::string& id : SessionNoteTakers(session).note_takers)
        if (IsOtherPresentSeat(session, id)) present.push_back(id);
    return present;
}

bool IsNoteTakerSeat(const SessionState& session, const std::string& sender_id) {
    if (!HostsOnlineReview(session)) return false;
    const std::vector<std::string>& list = SessionNoteTakers(session).note_takers;
    return std::find(list.begin(), list.end(), sender_id) != list.end();
}

void LogNoteTakerLine(const SessionState& session, const std::string& text) {
    const std::string line = NoteTakerLogLine(SessionNoteTakers(session), text);
    if (!line.empty()) WriteInfoLog(line);
}

// Returns false only when no row matches, which tells the caller to keep the note for later. A
// refused or unchanged note returns true, because trying it again on another playlist state is not
// wanted.
bool PlaceGuestNote(const SessionState& session, PlaylistManager& playlist, const GuestNotes::Incoming& note) {
    ApplyDownloadedNoteImages(playlist);  // pictures fetched already reach the notes before this one lands
    const std::string seat_name = SeatName(session, note.sender_id);
    const std::string author = NoteAuthorName(seat_name, note.author_name);
    int32_t row = -1;
    GuestNoteOutcome outcome = GuestNoteOutcome::Unchanged;
    {
        // One lock spans the lookup and the edit, so the row index found is still the row that
        // gets edited. It ends before the outcome is handled.
        std::lock_guard lock(playlist.RowMutex);
        row = FindDecisionRow(note.playlist_idx, note.item_id, playlist.size(), RowPathsOf(playlist));
        if (row < 0) return false;
        outcome = ApplyIncomingGuestNote(playlist.at(static_cast<uint64_t>(row)).guest_notes.Edit(), note, author);
    }
    switch (outcome) {
        case GuestNoteOutcome::Added:
        case GuestNoteOutcome::Changed:
        case GuestNoteOutcome::Emptied:
            NoteRelayFetchGuestImages(session, playlist, row, note);
            NoteShown(session, SessionNoteTakers(session), note, row);
            // The note is the host's work from now on: kept by the next
            // autosave as any note written here is.
            playlist.AutoSave();
            break;
        case GuestNoteOutcome::OtherAuthor:
            LogNoteTakerLine(session, "a note-taker's note names another author's note: refused");
            break;
        case GuestNoteOutcome::ShotFull:
            // Rows count from zero and the log counts from one, so row 0 is reported as shot 1.
            LogNoteTakerLine(
                session, "a note-taker's note refused: shot " + std::to_string(row + 1) + " holds 64 notes already");
            break;
        case GuestNoteOutcome::Unchanged: break;
    }
    return true;
}

// Retries the kept notes once per playlist generation, so calling it often costs little while the
// playlist stays the same.
void PlaceKeptGuestNotes(const SessionState& session, PlaylistManager& playlist) {
    NoteTakerBook& book = SessionNoteTakers(session);
    const int64_t generation = playlist.generation.load();
    if (book.kept_aside.empty() || book.kept_generation == generation) return;
    // Recorded before the attempts, so notes that still find no row wait for the next generation
    // instead of being tried on every call.
    book.kept_generation = generation;
    std::deque<GuestNotes::Incoming> waiting;
    std::size_t placed = 0;
    // Notes without a row move to a new queue in their old order. With three kept and only the
    // second finding its shot, placed is 1 and the first and third remain.
    for (GuestNotes::Incoming& note : book.kept_aside) {
        if (PlaceGuestNote(session, playlist, note)) ++placed;
        else
            waiting.push_back(std::move(note));
    }
    book.kept_aside = std::move(waiting);
    if (placed > 0)
        WriteInfoLog("[Session] " + std::to_string(placed) + " note-taker's note(s) kept aside found their shot");
}

void HandleNoteTakerNote(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                         PlaylistManager* playlist) {
    if (!HostsOnlineReview(session) || playlist == nullptr) return;
    CurrentSessionPolicy(session);
    GuestNotes::Incoming note;
    std::string reason;
    if (!ReadReviewNoteMessage(message, note, &reason, text_bytes)) {
        LogNoteTakerLine(session, "a note-taker's note refused: " + reason);
        return;
    }
    if (PlaceGuestNote(session, *playlist, note)) return;
    // The note is moved from here on; the log line after it must not use it.
    KeepNoteAside(SessionNoteTakers(session), std::move(note), playlist->generation.load());
    LogNoteTakerLine(session, "a note-taker's note names no shot of this playlist: kept aside until its shot is there");
}

void HandleNoteTakerDone(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session) {
    if (!HostsOnlineReview(session)) return;
    CurrentSessionPolicy(session);
    NoteTakerDone done;
    std::string reason;
    if (!ReadReviewFinishMessage(message, done, &reason, text_bytes)) {
        LogNoteTakerLine(session, "a note-taker's Done refused: " + reason);
        return;
    }
    NoteTakerBook& book = SessionNoteTakers(session);
    // The list is checked before the round is touched, so a Done from a seat outside it cannot
    // count towards finishing.
    if (std::find(book.note_takers.begin(), book.note_takers.end(), done.sender_id) == book.note_takers.end()) {
        LogNoteTakerLine(session, "a Done from a seat that is not a note-taker: dropped");
        return;
    }
    if (!MarkFinishRoundDone(book.finish, done)) return;
    WriteInfoLog("[Session] a note-taker is done (round " + std::to_string(done.round) + ")");
    RequestMainLoopWake(WakeReason::Session);
}

// True means the message was consumed, even when its content was refused or this seat is not the
// host. A presence returns false after updating the list, so the caller still handles it as an
// ordinary presence.
bool HandlePresenceMessage(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                           PlaylistManager* playlist) {
    const std::string type = TypeOf(message);
    if (type == "review_note") {
        HandleNoteTakerNote(message, text_bytes, session, playlist);
        return true;
    }
    if (type == "review_finish") {
        HandleNoteTakerDone(message, text_bytes, session);
        return true;
    }
    if (type == "presence" && HostsOnlineReview(session)) {
        CurrentSessionPolicy(session);
        UpdateNoteTakerList(SessionNoteTakers(session).note_takers, message);
    }
    return false;
}

// The phases used here are 0 when a round starts, 1 when writing resumes and 2 when the review
// finishes. A failed send shows only as a warning in the log; callers get no result.
void SendFinishReview(const SessionState& session, int32_t phase, int32_t round) {
    if (!HostsOnlineReview(session)) return;
    const std::string text = MakeReviewFinishMessage(session.local.session_id, session.local.sender_id,
                                                     CurrentSessionClock().InterfaceSeconds(), round, phase);
    if (text.empty()) return;
    const bool sent = SendToRoom(session, text);
    (sent ? WriteInfoLog : WriteWarningLog)(FinishReviewSendLine(phase, round, sent));
}

// Returns the new round number, or 0 when no note-taker is present, in which case nothing is sent
// and no round opens.
int32_t StartNoteTakerRound(const SessionState& session) {
    const std::vector<std::string> present = PresentNoteTakerIds(session);
    if (present.empty()) return 0;
    FinishRound& finish = SessionNoteTakers(session).finish;
    ++finish.round;
    finish.waiting = true;
    // The seats are fixed at the start, so someone joining later is not waited for. Two present
    // seats give done {false, false}, matching waited by index.
    finish.waited = present;
    finish.done.assign(present.size(), false);
    SendFinishReview(session, 0, finish.round);
    return finish.round;
}

// Does nothing unless a round is waiting. The round number is kept, so the next start gets a
// higher one and the two rounds stay distinguishable.
void ResumeNoteTakerRound(const SessionState& session) {
    FinishRound& finish = SessionNoteTakers(session).finish;
    if (!finish.waiting) return;
    SendFinishReview(session, 1, finish.round);
    finish.waiting = false;
    finish.waited.clear();
    finish.done.clear();
}

void FinishNoteTakerRound(const SessionState& session) {
    if (!HostsOnlineReview(session)) return;
    FinishRound& finish = SessionNoteTakers(session).finish;
    // Sent even if no round was ever started: a round of 0 goes out as 1, while a round of 3 stays
    // 3.
    SendFinishReview(session, 2, std::max(finish.round, 1));
    finish.waiting = false;
    finish.waited.clear();
    finish.done.clear();
}

std::vector<std::string> NoteTakersStillWriting(const SessionState& session) {
    std::vector<std::string> writing;
    const FinishRound& finish = SessionNoteTakers(session).finish;
    if (!finish.waiting) return writing;
    // A waited seat that has left no longer holds up the finish. A missing done flag counts as not
    // done.
    for (std::size_t k = 0; k < finish.waited.size(); ++k)
        if ((k >= finish.done.size() || !finish.done[k]) && IsOtherPresentSeat(session, finish.waited[k]))
            writing.push_back(finish.waited[k]);
    return writing;
}

// Sets count to the number of seats still writing and builds the text from name and last shot
// pairs; either half is empty when it is not known.
std::string ReviewFinishWritingText(const SessionState& session, int32_t& count) {
    const std::vector<std::string> writing = NoteTakersStillWriting(session);
    count = static_cast<int32_t>(writing.size());
    const NoteTakerBook& book = SessionNoteTakers(session);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& id : writing) {
        const Participant* seat = FindParticipant(session.participants, id);
        const std::string name = seat != nullptr ? seat->name : std::string();
        const auto shot = book.last_shot.find(id);
        pairs.emplace_back(name, shot == book.last_shot.end() ? std::string() : shot->second);
    }
    return StillWritingText(pairs);
}

// Decider and note bits are worked out only from the host's view; elsewhere a seat can show no
// more than the pilot bit.
int32_t ParticipantRoles(const SessionState& session, const Participant& seat) {
    const bool host_view = SessionThroughRelay(session) && !session.local.host_token.empty();
    int32_t bits = seat.is_driver ? kRolePilot : 0;
    // This seat is answered first and skips the list and policy checks: a host who also drives
    // gets all three bits, a guest who drives gets kRolePilot alone.
    if (!session.local.sender_id.empty() && seat.sender_id == session.local.sender_id)
        return bits | (host_view ? kRoleDecider | kRoleNotes : 0);
    if (IsNoteTakerSeat(session, seat.sender_id)) bits |= kRoleNotes;
    if (host_view && CurrentSessionPolicy(session).MayDecideSeat(seat.sender_id, seat.email)) bits |= kRoleDecider;
    return bits;
}
