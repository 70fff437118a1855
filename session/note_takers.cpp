/*
 * Reads, checks and stores what note-takers send during a review. The two Read functions turn a
 * JSON message into a plain struct or refuse it with a word naming the failed member;
 * ApplyIncomingGuestNote then merges a note into a row's list by note id and revision. The
 * remaining functions keep the bounded lists of a NoteTakerBook, the list of note-takers and the
 * finish round. Nothing here locks or sends; the caller owns the containers and acts on the
 * results.
 */
#include "session/note_takers.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "foundation/text.h"
#include "foundation/utf8_prefix.h"
#include "review/notes/note_relay.h"
#include "session/session_codes.h"

using nlohmann::json;

namespace {

constexpr std::size_t kMostNoteBytes = 16384;
constexpr std::size_t kMostFinishBytes = 4096;

// A fraction such as 1.0 is refused, since only JSON integers pass. out may already be overwritten
// when the range check fails, so callers use it only after true.
bool NoteIntegerIn(const json& message, const char* key, int64_t least, int64_t most, int64_t& out) {
    const auto found = message.find(key);
    if (found == message.end() || !found->is_number_integer()) return false;
    // Compared while still unsigned: 18446744073709551615 would otherwise become -1 in the
    // conversion and be judged as a negative number.
    if (found->is_number_unsigned() && found->get<uint64_t>() > static_cast<uint64_t>(most)) return false;
    out = found->get<int64_t>();
    return out >= least && out <= most;
}

// The limits count bytes, not characters, and out is left alone on failure.
bool NoteTextIn(const json& message, const char* key, std::size_t least, std::size_t most, std::string& out) {
    const auto found = message.find(key);
    if (found == message.end() || !found->is_string()) return false;
    const std::string& text = found->get_ref<const std::string&>();
    if (text.size() < least || text.size() > most) return false;
    out = text;
    return true;
}

bool IsTrue(const json& message, const char* key) {
    const auto found = message.find(key);
    return found != message.end() && found->is_boolean() && found->get<bool>();
}

bool TypeIs(const json& message, const char* type) {
    const auto found = message.find("type");
    return found != message.end() && found->is_string() && found->get_ref<const std::string&>() == type;
}

bool Refuse(std::string* error, const char* word) {
    if (error != nullptr) *error = word;
    return false;
}

bool HasContent(const GuestNote& note) { return !note.text.empty() || !note.attachments.empty(); }

// Whether the merged pictures look the same as the stored ones.
bool SamePictures(const std::vector<NoteAttachment>& stored, const std::vector<NoteAttachment>& merged) {
    if (stored.size() != merged.size()) return false;
    for (std::size_t k = 0; k < stored.size(); ++k)
        if (stored[k].relay_id != merged[k].relay_id || stored[k].sha256 != merged[k].sha256 ||
            stored[k].local_path != merged[k].local_path)
            return false;
    return true;
}

}  // namespace

// Gives 1 or 0 for a clear answer and -1 when the member is absent or not a boolean, so that a
// presence that says nothing is not read as a no.
int ReadNotesTakerFlag(const json& presence) {
    const auto found = presence.find("notes_taker");
    if (found == presence.end() || !found->is_boolean()) return -1;
    return found->get<bool>() ? 1 : 0;
}

void UpdateNoteTakerList(std::vector<std::string>& list, const json& presence) {
    const auto sender = presence.find("sender_id");
    if (sender == presence.end() || !sender->is_string()) return;
    const std::string& id = sender->get_ref<const std::string&>();
    const auto listed = std::find(list.begin(), list.end(), id);
    // A departing seat counts as 0 whatever its flag says. With -1 the list stays as it was, and a
    // full list ignores newcomers until someone is taken off.
    const int flag = IsTrue(presence, "is_disconnecting") ? 0 : ReadNotesTakerFlag(presence);
    if (id.empty() || flag < 0) return;
    if (flag == 0) {
        if (listed != list.end()) list.erase(listed);
        return;
    }
    if (listed == list.end() && list.size() < kMostNoteTakers) list.push_back(id);
}

bool ReadReviewNoteMessage(const json& message, GuestNotes::Incoming& note, std::string* error,
                           std::size_t text_bytes) {
    if (text_bytes > kMostNoteBytes) return Refuse(error, "past 16 KiB");
    if (!message.is_object()) return Refuse(error, "not an object");
    if (!TypeIs(message, "review_note")) return Refuse(error, "type");
    // Filled on the side and moved to note only at the end, so a refused message leaves the
    // caller's note untouched.
    GuestNotes::Incoming read;
    int64_t number = 0;
    // Every version from 1 up is accepted and the number is not kept; number is reused for
    // playlist_idx below.
    if (!NoteIntegerIn(message, "note_version", 1, INT64_MAX, number)) return Refuse(error, "note_version");
    if (IsTrue(message, "is_host")) return Refuse(error, "a room copy, not a note-taker's note");
    if (!NoteTextIn(message, "note_id", 8, 64, read.note_id) || !IsValidNoteId(read.note_id))
        return Refuse(error, "note_id");
    if (!NoteIntegerIn(message, "rev", 0, INT64_MAX, read.rev)) return Refuse(error, "rev");
    if (!NoteTextIn(message, "sender_id", 1, 128, read.sender_id)) return Refuse(error, "sender_id");
    if (!NoteIntegerIn(message, "playlist_idx", 0, INT32_MAX, number)) return Refuse(error, "playlist_idx");
    // Cannot lose digits, as the read above allowed at most INT32_MAX.
    read.playlist_idx = static_cast<int32_t>(number);
    if (!NoteTextIn(message, "item_id", 1, 1024, read.item_id)) return Refuse(error, "item_id");
    // An empty text is allowed: a newer revision with neither text nor attachments is how a note
    // gets emptied.
    if (!NoteTextIn(message, "text", 0, kMostGuestNoteTextBytes, read.text)) return Refuse(error, "text");
    if (!NoteTextIn(message, "author_name", 0, 128, read.author_name)) return Refuse(error, "author_name");
    const auto ts = message.find("client_ts");
    if (ts == message.end() || !ts->is_number() || ts->get<double>() < 0.0) return Refuse(error, "client_ts");
    read.client_ts = ts->get<double>();
    if (!ReadMessageAttachments(message, read.attachments, nullptr)) return Refuse(error, "attachments");
    note = std::move(read);
    return true;
}

bool ReadReviewFinishMessage(const json& message, NoteTakerDone& done, std::string* error, std::size_t text_bytes) {
    if (text_bytes > kMostFinishBytes) return Refuse(error, "past 4 KiB");
    if (!message.is_object()) return Refuse(error, "not an object");
    if (!TypeIs(message, "review_finish")) return Refuse(error, "type");
    int64_t number = 0;
    // Unlike a note, a finish message must carry exactly version 1.
    if (!NoteIntegerIn(message, "finish_version", 1, 1, number)) return Refuse(error, "finish_version");
    if (IsTrue(message, "is_host")) return Refuse(error, "a host's message");
    const auto phase = message.find("phase");
    if (phase == message.end() || !phase->is_string() || phase->get_ref<const std::string&>() != "done")
        return Refuse(error, "phase");
    NoteTakerDone read;
    if (!NoteIntegerIn(message, "round", 1, INT32_MAX, number)) return Refuse(error, "round");
    read.round = static_cast<int32_t>(number);
    if (!NoteTextIn(message, "sender_id", 1, 128, read.sender_id)) return Refuse(error, "sender_id");
    // The name may be missing, but one that is present must be a text of at most 128 bytes or the
    // whole message is refused.
    if (message.contains("author_name") && !NoteTextIn(message, "author_name", 0, 128, read.author_name))
        return Refuse(error, "author_name");
    done = std::move(read);
    return true;
}

// Builds the host's side of the exchange. is_host is true and the phase is never "done", so
// ReadReviewFinishMessage refuses these messages if they come back. Phases 0, 1 and 2 select the
// words below and another value gives an empty phase; a round below 1 gives an empty string, as
// rounds start at 1.
std::string MakeReviewFinishMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                    int32_t round, int32_t phase) {
    if (round < 1) return {};
    static const char* const kPhases[] = {"ending", "resumed", "finished"};
    const json message = {{"type", "review_finish"},
                          {"session_id", SanitizeUtf8(session_id)},
                          {"sender_id", SanitizeUtf8(sender_id)},
                          {"timestamp", timestamp},
                          {"finish_version", 1},
                          {"is_host", true},
                          {"phase", phase >= 0 && phase <= 2 ? kPhases[phase] : ""},
                          {"round", round}};
    return JsonText(message);
}

GuestNoteOutcome ApplyIncomingGuestNote(std::vector<GuestNote>& notes, const GuestNotes::Incoming& note,
                                        const std::string& author_name) {
    const auto same =
        std::find_if(notes.begin(), notes.end(), [&](const GuestNote& held) { return held.note_id == note.note_id; });
    if (same != notes.end()) {
        // A note id belongs to the seat that first used it; another sender cannot change the note,
        // whatever its revision.
        if (same->author_id != note.sender_id) return GuestNoteOutcome::OtherAuthor;
        // With revision 3 held, an incoming 3 or 2 changes nothing and only 4 or higher goes on,
        // so repeated and late messages do no harm.
        if (same->rev >= note.rev) return GuestNoteOutcome::Unchanged;
        // had, merged and visible all depend on the stored note, so they are worked out before the
        // fields below are overwritten.
        const bool had = HasContent(*same);
        std::vector<NoteAttachment> merged = GuestAttachmentsFromMessage(note.attachments, same->attachments);
        const bool visible = same->text != note.text || !SamePictures(same->attachments, merged);
        same->rev = note.rev;
        same->client_ts = note.client_ts;
        same->text = note.text;
        same->attachments = std::move(merged);
        if (!author_name.empty()) same->author_name = author_name;
        if (HasContent(*same))
            return !had ? GuestNoteOutcome::Added : visible ? GuestNoteOutcome::Changed : GuestNoteOutcome::Unchanged;
        // The emptied note stays in the list with its revision, so a late older message cannot
        // bring its text back while the entry is kept.
        return had ? GuestNoteOutcome::Emptied : GuestNoteOutcome::Unchanged;
    }
    if (notes.size() >= kMostGuestNotesPerRow) {
        // Only emptied notes give up their place, the first one found going first; when every note
        // has content, the new one is refused.
        const auto empty =
            std::find_if(notes.begin(), notes.end(), [](const GuestNote& held) { return !HasContent(held); });
        if (empty == notes.end()) return GuestNoteOutcome::ShotFull;
        notes.erase(empty);
    }
    GuestNote added;
    added.note_id = note.note_id;
    added.author_id = note.sender_id;
    added.author_name = author_name;
    added.text = note.text;
    added.rev = note.rev;
    added.client_ts = note.client_ts;
    added.attachments = GuestAttachmentsFromMessage(note.attachments, {});
    // Taken before the move below, which leaves added without dependable content. A new note that
    // arrives empty is stored all the same, but reported as Unchanged.
    const bool content = HasContent(added);
    notes.push_back(std::move(added));
    return content ? GuestNoteOutcome::Added : GuestNoteOutcome::Unchanged;
}

// Spends one line of the book's allowance. The call that brings it to 0 adds the closing remark,
// and later calls give an empty string.
std::string NoteTakerLogLine(NoteTakerBook& book, const std::string& text) {
    if (book.log_lines_left <= 0) return {};
    --book.log_lines_left;
    return "[Session] " + text + (book.log_lines_left == 0 ? " (further lines not logged)" : "");
}

// The oldest note is dropped when the queue is full. One generation stands for the whole queue, so
// each call overwrites the one kept before.
void KeepNoteAside(NoteTakerBook& book, GuestNotes::Incoming note, int64_t generation) {
    if (book.kept_aside.size() >= kMostKeptAsideNotes) book.kept_aside.pop_front();
    book.kept_aside.push_back(std::move(note));
    book.kept_generation = generation;
}

bool MarkFinishRoundDone(FinishRound& round, const NoteTakerDone& done) {
    if (!round.waiting || done.round != round.round) return false;
    // Brings done to the length of waited, new places starting as false, so both can be read with
    // the same index.
    round.done.resize(round.waited.size(), false);
    for (std::size_t k = 0; k < round.waited.size(); ++k) {
        // A place already marked is passed over, so a repeated message from a seat listed once
        // gives false and is not counted again.
        if (round.waited[k] != done.sender_id || round.done[k]) continue;
        round.done[k] = true;
        return true;
    }
    return false;
}

void RememberLastShot(NoteTakerBook& book, const std::string& sender_id, const std::string& item_id) {
    auto found = book.last_shot.find(sender_id);
    // Known seats are updated even when the map is full; only a new seat needs a free place.
    if (found != book.last_shot.end()) found->second = item_id;
    else if (book.last_shot.size() < kMostNoteTakers)
        book.last_shot.emplace(sender_id, item_id);
}

// The seat's own name wins over the one in the message, which is used only when the seat has none.
std::string NoteAuthorName(const std::string& seat_name, const std::string& author_name) {
    return CutUtf8Prefix(seat_name.empty() ? author_name : seat_name, 128);
}
