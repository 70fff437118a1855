#include "session/note_takers.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "review/notes/note_relay.h"
#include "session/session_codes.h"

namespace {

using nlohmann::json;

bool Refuse(std::string* error, const char* word) {
    if (error != nullptr) *error = word;
    return false;
}

bool TextOfBytes(const json& message, const char* key, size_t least, size_t most, std::string& out) {
    const auto found = message.find(key);
    if (found == message.end() || !found->is_string()) return false;
    const std::string& text = found->get_ref<const std::string&>();
    if (text.size() < least || text.size() > most) return false;
    out = text;
    return true;
}

// An integer from `least` to 2147483647, signed or unsigned in the text.
bool WholeFrom(const json& message, const char* key, int64_t least, int64_t& out) {
    const auto found = message.find(key);
    if (found == message.end()) return false;
    if (found->is_number_unsigned()) {
        const uint64_t value = found->get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int64_t>(value);
    } else if (found->is_number_integer()) {
        out = found->get<int64_t>();
    } else {
        return false;
    }
    return out >= least && out <= std::numeric_limits<int32_t>::max();
}

bool HasContent(const GuestNote& note) { return !note.text.empty() || !note.attachments.empty(); }

bool SameAttachments(const std::vector<NoteAttachment>& a, const std::vector<NoteAttachment>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].relay_id != b[i].relay_id || a[i].sha256 != b[i].sha256 || a[i].local_path != b[i].local_path)
            return false;
    return true;
}

GuestNoteChange ReviseGuestNote(GuestNote& stored, const GuestNotes::Incoming& note, const std::string& author_name) {
    if (stored.author_id != note.sender_id) return GuestNoteChange::OtherAuthor;
    if (stored.rev >= note.rev) return GuestNoteChange::Unchanged;
    const bool had_content = HasContent(stored);
    std::vector<NoteAttachment> merged = GuestAttachmentsFromMessage(note.attachments, stored.attachments);
    const bool visible = stored.text != note.text || !SameAttachments(merged, stored.attachments);
    stored.rev = note.rev;
    stored.client_ts = note.client_ts;
    stored.text = note.text;
    stored.attachments = std::move(merged);
    if (!author_name.empty()) stored.author_name = author_name;
    if (HasContent(stored)) {
        if (!had_content) return GuestNoteChange::Added;
        return visible ? GuestNoteChange::Changed : GuestNoteChange::Unchanged;
    }
    return had_content ? GuestNoteChange::Emptied : GuestNoteChange::Unchanged;
}

}  // namespace

int32_t ReadNotesTakerFlag(const json& presence) {
    const auto found = presence.is_object() ? presence.find("notes_taker") : presence.end();
    if (!presence.is_object() || found == presence.end() || !found->is_boolean()) return -1;
    return found->get<bool>() ? 1 : 0;
}

bool ReadReviewNoteMessage(const json& message, GuestNotes::Incoming& note, std::string* error, size_t text_bytes) {
    if (text_bytes > kMostReviewNoteBytes) return Refuse(error, "past 16 KiB");
    if (!message.is_object()) return Refuse(error, "not an object");
    if (message.value("type", json()) != "review_note") return Refuse(error, "type");
    int64_t version = 0;
    if (!WholeFrom(message, "note_version", 1, version)) return Refuse(error, "note_version");
    const auto host = message.find("is_host");
    if (host != message.end() && host->is_boolean() && host->get<bool>())
        return Refuse(error, "a room copy, not a note-taker's note");
    GuestNotes::Incoming read;
    if (!TextOfBytes(message, "note_id", 1, 64, read.note_id) || !IsValidNoteId(read.note_id))
        return Refuse(error, "note_id");
    int64_t rev = 0, index = 0;
    if (!WholeFrom(message, "rev", 0, rev)) return Refuse(error, "rev");
    if (!TextOfBytes(message, "sender_id", 1, 128, read.sender_id)) return Refuse(error, "sender_id");
    if (!WholeFrom(message, "playlist_idx", 0, index)) return Refuse(error, "playlist_idx");
    if (!TextOfBytes(message, "item_id", 1, 1024, read.item_id)) return Refuse(error, "item_id");
    if (!TextOfBytes(message, "text", 0, kMostGuestNoteTextBytes, read.text)) return Refuse(error, "text");
    if (!TextOfBytes(message, "author_name", 0, 128, read.author_name)) return Refuse(error, "author_name");
    const auto stamp = message.find("client_ts");
    if (stamp == message.end() || !stamp->is_number() || !(stamp->get<double>() >= 0.0))
        return Refuse(error, "client_ts");
    if (!ReadMessageAttachments(message, read.attachments, nullptr)) return Refuse(error, "attachments");
    read.rev = rev;
    read.playlist_idx = static_cast<int32_t>(index);
    read.client_ts = stamp->get<double>();
    note = std::move(read);
    return true;
}

bool ReadReviewFinishMessage(const json& message, NoteTakerDone& done, std::string* error, size_t text_bytes) {
    if (text_bytes > kMostReviewFinishBytes) return Refuse(error, "past 4 KiB");
    if (!message.is_object()) return Refuse(error, "not an object");
    if (message.value("type", json()) != "review_finish") return Refuse(error, "type");
    const auto version = message.find("finish_version");
    if (version == message.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
        return Refuse(error, "finish_version");
    const auto host = message.find("is_host");
    if (host != message.end() && host->is_boolean() && host->get<bool>()) return Refuse(error, "a host's message");
    if (message.value("phase", json()) != "done") return Refuse(error, "phase");
    NoteTakerDone read;
    int64_t round = 0;
    if (!WholeFrom(message, "round", 1, round)) return Refuse(error, "round");
    if (!TextOfBytes(message, "sender_id", 1, 128, read.sender_id)) return Refuse(error, "sender_id");
    if (message.contains("author_name") && !TextOfBytes(message, "author_name", 0, 128, read.author_name))
        return Refuse(error, "author_name");
    read.round = static_cast<int32_t>(round);
    done = std::move(read);
    return true;
}

GuestNoteChange ApplyGuestNote(std::vector<GuestNote>& notes, const GuestNotes::Incoming& note,
                               const std::string& author_name) {
    for (GuestNote& stored : notes)
        if (stored.note_id == note.note_id) return ReviseGuestNote(stored, note, author_name);
    if (notes.size() >= kMostGuestNotesPerRow) {
        const auto empty = std::find_if(notes.begin(), notes.end(), [](const GuestNote& n) { return !HasContent(n); });
        if (empty == notes.end()) return GuestNoteChange::RowFull;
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
    const bool content = HasContent(added);
    notes.push_back(std::move(added));
    return content ? GuestNoteChange::Added : GuestNoteChange::Unchanged;
}

std::string StillWritingText(const std::vector<std::pair<std::string, std::string>>& writing) {
    std::string text;
    for (const auto& [name, shot] : writing) {
        if (!text.empty()) text += " ";
        text += (name.empty() ? std::string("A note-taker") : name) + " is still writing";
        if (!shot.empty()) text += " (" + shot + ")";
        text += ".";
    }
    return text;
}

void NoteTakerRecords::NotePresence(const std::string& sender_id, bool disconnecting, int32_t flag) {
    if (sender_id.empty()) return;
    const auto listed = std::find(note_takers.begin(), note_takers.end(), sender_id);
    if (disconnecting || flag == 0) {
        if (listed != note_takers.end()) note_takers.erase(listed);
        return;
    }
    if (flag == 1 && listed == note_takers.end() && note_takers.size() < kMostNoteTakers)
        note_takers.push_back(sender_id);
}

bool NoteTakerRecords::IsNoteTaker(const std::string& sender_id) const {
    return std::find(note_takers.begin(), note_takers.end(), sender_id) != note_takers.end();
}

void NoteTakerRecords::KeepAside(GuestNotes::Incoming note, int64_t generation) {
    if (kept_aside.size() >= kMostKeptAsideNotes) kept_aside.pop_front();
    kept_aside.push_back(std::move(note));
    kept_aside_generation = generation;
}

void NoteTakerRecords::RememberShot(const std::string& sender_id, const std::string& item_id) {
    if (last_shot.size() >= kMostNoteTakers && last_shot.count(sender_id) == 0) return;
    last_shot[sender_id] = item_id;
}

bool NoteTakerRecords::BeginRound(const std::vector<std::string>& present) {
    if (present.empty()) return false;
    ++round;
    waiting = true;
    waited = present;
    done.assign(present.size(), false);
    return true;
}

void NoteTakerRecords::EndRound() {
    waiting = false;
    waited.clear();
    done.clear();
}

bool NoteTakerRecords::MarkDone(const std::string& sender_id, int32_t done_round) {
    if (!waiting || done_round != round) return false;
    for (size_t i = 0; i < waited.size(); ++i)
        if (waited[i] == sender_id && !done[i]) return done[i] = true;
    return false;
}

bool NoteTakerRecords::MarkWritingAgain(const std::string& sender_id) {
    if (!waiting) return false;
    for (size_t i = 0; i < waited.size(); ++i)
        if (waited[i] == sender_id && done[i]) {
            done[i] = false;
            return true;
        }
    return false;
}

std::vector<std::string> NoteTakerRecords::StillWriting() const {
    std::vector<std::string> writing;
    if (!waiting) return writing;
    for (size_t i = 0; i < waited.size(); ++i)
        if (!done[i]) writing.push_back(waited[i]);
    return writing;
}

const char* ReviewFinishPhaseWord(int32_t phase) {
    switch (phase) {
        case 0: return "ending";
        case 1: return "resumed";
        case 2: return "finished";
        default: return "";
    }
}

std::string MakeReviewFinishMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                    int32_t round, int32_t phase) {
    if (round < 1) return {};
    const json message = {{"type", "review_finish"}, {"session_id", session_id}, {"sender_id", sender_id},
                          {"timestamp", timestamp},  {"finish_version", 1},     {"is_host", true},
                          {"phase", ReviewFinishPhaseWord(phase)}, {"round", round}};
    std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > kMostReviewFinishBytes ? std::string() : text;
}
