/*
 * Turns one note into the JSON text sent to the relay, shortening the note's text until the whole
 * message fits. The members other than the text are built once; the message is then serialized
 * with a candidate text and its real size measured, because JSON escaping can make a text longer.
 * When the first try is too large, a binary search over the text's length finds the cut. Nothing
 * is kept between calls.
 */
#include "app/session/relay/review_note_message.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "model/note_json.h"

namespace {

using nlohmann::json;

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The cut at `at` moved back over at most three continuation bytes.
std::size_t CharacterCut(const std::string& text, std::size_t at) {
    // A UTF-8 character has at most three continuation bytes, so three steps reach its first byte.
    // With "a" followed by a three-byte character, a cut at 3 moves back to 1 and leaves "a".
    for (int back = 0; back < 3 && at > 0 && IsContinuation(static_cast<unsigned char>(text[at])); ++back) --at;
    return at;
}

// The message's members but its text, fixed once per note.
json NoteMembers(const ReviewNoteEnvelope& envelope, const SessionNote& note, const std::string& item_id) {
    // An empty author id marks the host's own note, which takes its author from the envelope.
    const bool from_guest = !note.author_id.empty();
    json message{
        {"type", "review_note"},
        {"session_id", envelope.session_id},
        {"sender_id", envelope.sender_id},
        {"timestamp", envelope.timestamp},
        {"note_version", 1},
        {"note_id", note.note_id},
        {"rev", static_cast<uint64_t>(std::max<int64_t>(note.version, 0))},
        {"playlist_idx", note.published_index},
        {"item_id", item_id},
        {"author_name", Utf8Prefix(from_guest ? note.author_name : envelope.author_name, kReviewNoteAuthorLimit)},
        {"client_ts", envelope.client_time_ms},
        {"is_host", true},
        {"author_id", from_guest ? note.author_id : envelope.sender_id}};
    if (!note.drawn_frames.empty()) {
        json frames = json::array();
        const std::size_t count = std::min(note.drawn_frames.size(), kReviewNoteDrawnFramesLimit);
        for (std::size_t k = 0; k < count; ++k)
            frames.push_back({{"frame", note.drawn_frames[k].first}, {"track", note.drawn_frames[k].second == 1}});
        message["drawn_frames"] = frames;
    }
    if (note.attachments.is_array() && !note.attachments.empty()) message["attachments"] = note.attachments;
    if (!from_guest) WritePassageFrameKeys(message, note.passage_in, note.passage_out);
    return message;
}

// Compact, members sorted (the library's objects are), bad UTF-8 replaced.
std::string MakeReviewNoteMessage(json members, const std::string& text) {
    members["text"] = text;
    // With the default handler dump() would throw on bad UTF-8 instead of giving a message.
    return members.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string Utf8Prefix(const std::string& text, std::size_t limit) {
    if (limit >= text.size()) return text;
    return text.substr(0, CharacterCut(text, limit));
}

std::string BuildReviewNoteMessage(const ReviewNoteEnvelope& envelope, const SessionNote& note,
                                   const std::string& item_id, bool* cut) {
    const std::string text = Utf8Prefix(note.text, kReviewNoteTextLimit);
    const json members = NoteMembers(envelope, note, item_id);
    std::string message = MakeReviewNoteMessage(members, text);
    if (message.size() <= kReviewNoteMessageLimit) {
        if (cut != nullptr) *cut = text.size() < note.text.size();
        return message;
    }
    if (cut != nullptr) *cut = true;
    // The message without text is the fallback, so `best` holds a message that fits from here on.
    std::string best = MakeReviewNoteMessage(members, "");
    if (best.size() > kReviewNoteMessageLimit) return "";
    // The longest start of the text that still fits.
    std::size_t low = 0, high = text.size();
    // `low` is a length that fits and `high` one that does not, as the whole text has just failed.
    // From 16000 bytes the first try is 8000; if that fits, the next is 12000.
    while (text.size() > 1 && low + 1 < high) {
        const std::size_t mid = low + (high - low) / 2;
        const std::string candidate = mid < text.size() ? text.substr(0, CharacterCut(text, mid)) : text;
        std::string built = MakeReviewNoteMessage(members, candidate);
        if (built.size() <= kReviewNoteMessageLimit) {
            low = mid;
            best = std::move(built);
        } else {
            high = mid;
        }
    }
    return best;
}
