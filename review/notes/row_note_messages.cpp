/*
 * Decides which notes of a published row have to be sent and builds their messages. Each note is
 * boiled down to a fingerprint, which is compared with the one remembered for its id; a
 * difference, a new index or a forced send yields a message. Fingerprint 0 is kept for an empty
 * note and turns into a single withdrawal. The row's own note and the guests' notes go through the
 * same test with separate memories.
 */
#include "review/notes/row_note_messages.h"

#include <algorithm>

#include "model/note_attachment.h"
#include "model/playlist_item.h"
#include "review/notes/note_relay.h"

namespace {

constexpr uint64_t kFingerprintStart = 0x14650FB0739D0383ULL;
constexpr uint64_t kFnvPrime = 0x100000001B3ULL;
constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ULL;
constexpr size_t kMostDrawnFrames = 500;
constexpr int32_t kLongestPassageFrame = 10000000;

// FNV-1a over the bytes. The running hash is passed in and returned, so several strings can be
// chained; the unsigned byte keeps values above 127 from being sign-extended.
uint64_t FnvStep(uint64_t h, const std::string& bytes) {
    for (const unsigned char b : bytes) h = (h ^ b) * kFnvPrime;
    return h;
}

std::string FileNameOfPath(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::pair<int32_t, int32_t>> DrawnFramesOf(const PlaylistItem& row) {
    std::vector<std::pair<int32_t, int32_t>> frames;
    for (const auto& [frame, drawings] : row.annotations) {
        // Any track other than 1 counts as track A. Strokes on both tracks at frame 12 give (12,
        // 0) and (12, 1), and a frame without strokes gives nothing.
        const bool on_a = std::any_of(drawings.strokes.begin(), drawings.strokes.end(),
                                      [](const Stroke& stroke) { return stroke.track != 1; });
        const bool on_b = std::any_of(drawings.strokes.begin(), drawings.strokes.end(),
                                      [](const Stroke& stroke) { return stroke.track == 1; });
        if (on_a) frames.emplace_back(frame, 0);
        if (on_b) frames.emplace_back(frame, 1);
    }
    // The fingerprint depends on the order, so the pairs are sorted; cutting afterwards keeps the
    // lowest ones. The limit counts pairs, so a frame drawn on both tracks uses two.
    std::sort(frames.begin(), frames.end());
    if (frames.size() > kMostDrawnFrames) frames.resize(kMostDrawnFrames);
    return frames;
}

int64_t NoteFingerprint(const std::string& text, const std::vector<std::pair<int32_t, int32_t>>& frames,
                        const nlohmann::json& attachments) {
    uint64_t r = 0;
    if (!text.empty() || !frames.empty()) {
        uint64_t h = FnvStep(kFingerprintStart, text);
        h ^= frames.size() + (h << 6) + (h >> 2) + kGoldenRatio;
        for (const auto& [frame, track] : frames) {
            // Packs frame and track into one number: frame 12 gives 24 on track A and 25 on track
            // B.
            const uint64_t v = (static_cast<uint64_t>(static_cast<int64_t>(frame)) * 2) | (track == 1 ? 1 : 0);
            h ^= (h << 6) + v + kGoldenRatio + (h >> 2);
        }
        // A hash that happens to be 0 becomes 1, since 0 would read as an empty note and withdraw
        // it.
        r = h == 0 ? 1 : h;
    }
    if (attachments.is_array() && !attachments.empty()) {
        // Continues from the hash of text and frames, or from the start value when the note has
        // attachments only.
        uint64_t g = r == 0 ? kFingerprintStart : r;
        for (const nlohmann::json& entry : attachments) {
            const auto text_of = [&entry](const char* key) {
                const auto found = entry.find(key);
                return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
            };
            // A missing or non-string key counts as empty text. The "|" keeps id and digest apart,
            // so "ab" with "c" differs from "a" with "bc".
            g = FnvStep(g, text_of("id") + "|" + text_of("sha256"));
        }
        return static_cast<int64_t>(g == 0 ? 1 : g);
    }
    return static_cast<int64_t>(r);
}

std::string AttachmentRangeKey(const std::string& text, int32_t in, int32_t out) {
    // An unset or invalid passage leaves the text alone. A valid one such as 10 to 24 appends
    // "range 10-24", so moving the passage changes the fingerprint even when the text stays the
    // same.
    if (in < 0 || in > out || out > kLongestPassageFrame) return text;
    return text + "\x1f" + "range " + std::to_string(in) + "-" + std::to_string(out);
}

bool ShouldSendRowNote(std::unordered_map<std::string, SentNote>& sent, const std::string& id, int64_t fingerprint,
                       int32_t index, const std::string& name, bool force) {
    const auto found = sent.find(id);
    // An empty note is withdrawn only if it was sent before, and `force` does not alter that.
    // Erasing the entry makes the next call return false.
    if (fingerprint == 0) {
        if (found == sent.end()) return false;
        sent.erase(found);
        return true;
    }
    if (!force && found != sent.end() && found->second.fingerprint == fingerprint &&
        found->second.published_index == index)
        return false;
    // Replaces the whole entry, which resets version and author; the caller fills them in after
    // this returns true.
    sent[id] = SentNote{fingerprint, index, name};
    return true;
}

void CollectRowNoteMessages(RowNotePublisher& publisher, const PlaylistItem& row, int32_t published_index,
                            const std::string& item_id, bool force, std::vector<SessionNote>& out) {
    const std::string name = FileNameOfPath(row.path);
    SessionNote own;
    own.drawn_frames = DrawnFramesOf(row);
    // Calling an unset std::function would throw. A picture without a relay id is left out, so
    // gaining one later changes the fingerprint and the note is sent again.
    if (publisher.relay_id_of) {
        for (const NoteAttachment& picture : row.attachments) {
            const std::string id = publisher.relay_id_of(picture);
            if (!id.empty()) own.attachments.push_back(MessageAttachmentEntry(picture, id));
        }
    }
    const int64_t fingerprint =
        NoteFingerprint(AttachmentRangeKey(row.notes, row.note_in, row.note_out), own.drawn_frames, own.attachments);
    if (ShouldSendRowNote(publisher.row_notes_sent, item_id, fingerprint, published_index, name, force)) {
        own.published_index = published_index;
        own.name = name;
        own.note_id = item_id;
        own.text = row.notes;
        own.passage_in = row.note_in;
        own.passage_out = row.note_out;
        // One counter serves all rows and moves only when a message is made, withdrawals included.
        own.version = ++publisher.note_version;
        // After a withdrawal the entry is gone, so there is nothing to update.
        if (auto kept = publisher.row_notes_sent.find(item_id); kept != publisher.row_notes_sent.end())
            kept->second.version = own.version;
        out.push_back(std::move(own));
    }
    for (const GuestNote& guest : row.guest_notes) {
        SessionNote note;
        // A guest's picture still on the relay is named by its relay id.
        for (const NoteAttachment& picture : guest.attachments)
            if (IsRelayAttachmentId(picture.relay_id))
                note.attachments.push_back(MessageAttachmentEntry(picture, picture.relay_id));
        // Guest notes are fingerprinted without drawn frames, so only text, pictures, index or
        // `force` make them due.
        const int64_t guest_print = NoteFingerprint(guest.text, {}, note.attachments);
        if (!ShouldSendRowNote(publisher.guest_notes_sent, guest.note_id, guest_print, published_index, name, force))
            continue;
        note.published_index = published_index;
        note.name = name;
        note.note_id = guest.note_id;
        note.version = guest.rev;
        note.text = guest.text;
        note.author_id = guest.author_id;
        note.author_name = guest.author_name;
        // Keeps what the send test just stored and adds the guest's revision and author.
        if (auto kept = publisher.guest_notes_sent.find(guest.note_id); kept != publisher.guest_notes_sent.end())
            kept->second = SentNote{kept->second.fingerprint, kept->second.published_index,
                                    kept->second.name,        guest.rev,
                                    guest.author_id,          guest.author_name};
        out.push_back(std::move(note));
    }
}
