#pragma once
// The notes of a published row as the online review's relay hears them: the
// host's own note of the row and the notes its note-takers sent, each sent
// again only when its content or its place in the published list changed,
// and withdrawn with one last message once it is empty.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

struct NoteAttachment;
struct PlaylistItem;

// One note as a "review_note" message carries it.
struct SessionNote {
    int32_t published_index = -1;
    std::string name;     // the row's media file name
    std::string note_id;  // the row's item id, or the guest note's id
    int64_t version = 0;  // the publisher's count for a row note; the guest note's revision
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> drawn_frames;  // (frame, 1 on track B else 0)
    std::string author_id;
    std::string author_name;
    nlohmann::json attachments = nlohmann::json::array();
    int32_t passage_in = -1;
    int32_t passage_out = -1;
};

// What the publisher last sent for one note.
struct SentNote {
    int64_t fingerprint = 0;
    int32_t published_index = -1;
    std::string name;
    int64_t version = 0;    // what the last message carried, so a withdrawal can follow it
    std::string author_id;  // a guest note's author; empty for the row's own note
    std::string author_name;
};

// The publisher's memory of what it sent.
struct RowNotePublisher {
    std::function<std::string(const NoteAttachment&)> relay_id_of;  // empty while not uploaded; may be unset
    int64_t note_version = 0;
    std::unordered_map<std::string, SentNote> row_notes_sent;    // by item id
    std::unordered_map<std::string, SentNote> guest_notes_sent;  // by guest note id
};

// The frames with drawings: (frame, 0) for strokes on track A, (frame, 1) on
// track B, sorted, the first 500.
std::vector<std::pair<int32_t, int32_t>> DrawnFramesOf(const PlaylistItem& row);

// 0 for an empty note (no text, no frames, no attachments); else non-zero,
// changing with the text, the frames and the attachments' ids and digests.
int64_t NoteFingerprint(const std::string& text, const std::vector<std::pair<int32_t, int32_t>>& frames,
                        const nlohmann::json& attachments);

// The note text, then, for a passage 0 <= in <= out <= 10,000,000, the unit
// separator, "range " and "in-out".
std::string AttachmentRangeKey(const std::string& text, int32_t in, int32_t out);

// Whether a note is due, remembering what is sent: a non-empty note when
// forced, new, or changed in content or index; an empty one once, to withdraw it.
bool ShouldSendRowNote(std::unordered_map<std::string, SentNote>& sent, const std::string& id, int64_t fingerprint,
                       int32_t index, const std::string& name, bool force);

// Appends the messages row `row` needs now (its own note, then its guests').
void CollectRowNoteMessages(RowNotePublisher& publisher, const PlaylistItem& row, int32_t published_index,
                            const std::string& item_id, bool force, std::vector<SessionNote>& out);
