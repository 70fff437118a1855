/*
 * Turns attachments, guest notes and frame passages into JSON and back. Reading checks type and
 * range before a number reaches a field, and a list element that breaks a rule is skipped whole
 * while its neighbours are kept. Guest notes go through the same attachment reader and writer as a
 * row's own pictures, so one set of rules covers both. Writing passes texts through SanitizeUtf8,
 * because nlohmann's dump throws by default on a string that is not UTF-8.
 */
#include "model/note_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/json_members.h"
#include "model/note_picture_kinds.h"

namespace {

constexpr int32_t kLastPassageFrame = 10'000'000;
// A whole number within lo..hi; `fallback` for anything else, so a huge or
// fractional value is never cast into the field.
int64_t IntegerWithin(const nlohmann::json& object, const char* key, int64_t lo, int64_t hi, int64_t fallback) {
    // find gives end() for a value that is not an object, so such a value also ends in `fallback`.
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return fallback;
    // The parser stores non-negative integers as unsigned. Read straight into int64_t,
    // 18446744073709551615 would turn into -1, so the upper limit is compared unsigned first. The
    // `hi >= 0` test comes before the cast of `hi`, since a negative limit would become a huge
    // one.
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        return hi >= 0 && value <= static_cast<uint64_t>(hi) && static_cast<int64_t>(value) >= lo
                   ? static_cast<int64_t>(value)
                   : fallback;
    }
    const int64_t value = it->get<int64_t>();
    return value >= lo && value <= hi ? value : fallback;
}

// The pointer leads into `object` itself and lasts no longer than that value does; null covers
// both a missing key and another type.
const std::string* TextAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

// The rules in the order they are checked; the first that fails refuses.
bool ReadAttachment(const nlohmann::json& object, NoteAttachment& out) {
    if (!object.is_object()) return false;
    const std::string* sha256 = TextAt(object, "sha256");
    const std::string* content_type = TextAt(object, "content_type");
    if (sha256 == nullptr || !IsAttachmentDigest(*sha256)) return false;
    if (content_type == nullptr || NotePictureKindOfMime(*content_type) == nullptr) return false;
    // The fallback 0 lies below the lowest accepted value, so one test for 0 afterwards catches
    // missing, mistyped and out-of-range members alike. `out` may be partly filled when false is
    // returned; the caller drops it.
    out.bytes = IntegerWithin(object, "bytes", 1, kMaxNotePictureBytes, 0);
    out.width = static_cast<int32_t>(IntegerWithin(object, "width", 1, kMaxNotePictureSide, 0));
    out.height = static_cast<int32_t>(IntegerWithin(object, "height", 1, kMaxNotePictureSide, 0));
    if (out.bytes == 0 || out.width == 0 || out.height == 0) return false;
    const std::string* name = TextAt(object, "name");
    if (name == nullptr || name->size() > kLongestNotePictureName) return false;
    // The key may be absent, but once present it has to hold: a number or a path with ".." refuses
    // the whole attachment, not just this member.
    if (object.contains("file")) {
        const std::string* file = TextAt(object, "file");
        if (file == nullptr || !IsSafeAttachmentFile(*file)) return false;
        out.file = *file;
    }
    out.sha256 = *sha256;
    out.content_type = *content_type;
    out.name = CleanPictureName(*name, *content_type);
    return true;
}

}  // namespace

bool IsSafeAttachmentFile(std::string_view file) {
    if (file.empty() || file.size() > 512) return false;
    // Either slash at the front makes a path absolute, and a colon could name a drive, as in
    // "C:x"; joined to a folder, such a path could replace it.
    if (file[0] == '/' || file[0] == '\\' || file.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // Walks the parts between slashes of both kinds. "a/../b" gives "a", then "..", and is
    // refused, while "a..b" is a single part and passes. After the last part `end` is the size, so
    // `start` becomes size + 1 and the loop ends; `start` equal to the size is still a valid,
    // empty substr.
    while (start <= file.size()) {
        const size_t end = std::min(file.find_first_of("/\\", start), file.size());
        if (file.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string CleanPictureName(std::string_view name, std::string_view content_type) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string kept;
    // The cast matters where char is signed: bytes of 128 and up would be negative there and be
    // dropped, taking all non-ASCII letters with them.
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) kept.push_back(c);
    std::string clean = ReplaceIllFormedUtf8(kept, "_");
    if (clean.size() > kLongestNotePictureName) {
        // Moves back while the first byte to be cut off is a UTF-8 continuation byte (10xxxxxx),
        // so a character across the limit goes as a whole. With a limit of 128 and a three-byte
        // character at 126 to 128, `cut` ends at 126.
        size_t cut = kLongestNotePictureName;
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
        clean.resize(cut);
    }
    if (!clean.empty()) return clean;
    // Reached for a name such as "shots/", which leaves nothing after the slash; with "image/png"
    // it becomes "image.png". An unknown type gives plain "image".
    const NotePictureKind* kind = NotePictureKindOfMime(content_type);
    return "image" + std::string(kind != nullptr ? kind->extension : "");
}

namespace {

// ReadAttachment refuses an attachment without a digest or with a side of 0, so writing one into a
// guest note would be of no use to the reader.
bool IsStoredPicture(const NoteAttachment& attachment) {
    return IsAttachmentDigest(attachment.sha256) && attachment.width >= 1 && attachment.height >= 1;
}

nlohmann::json AttachmentToJson(const NoteAttachment& attachment) {
    // Names come from file names, which need not be UTF-8 here.
    return nlohmann::json{
        {"sha256", SanitizeUtf8(attachment.sha256)},
        {"name", SanitizeUtf8(attachment.name)},
        {"content_type", SanitizeUtf8(attachment.content_type)},
        {"bytes", attachment.bytes},
        {"width", attachment.width},
        {"height", attachment.height},
    };
}

}  // namespace

// The last frame belongs to the passage, so equal ends mean one frame. The -1 of a row without a
// passage fails the first test.
bool HasNotePassage(int32_t note_in, int32_t note_out) {
    return note_in >= 0 && note_out >= note_in && note_out <= kLastPassageFrame;
}

void WriteNotePassage(nlohmann::json& object, int32_t note_in, int32_t note_out) {
    if (!HasNotePassage(note_in, note_out)) return;
    object["note_in"] = note_in;
    object["note_out"] = note_out;
}

void WritePassageFrameKeys(nlohmann::json& object, int32_t note_in, int32_t note_out) {
    if (!HasNotePassage(note_in, note_out)) return;
    object["frame_in"] = note_in;
    object["frame_out"] = note_out;
}

nlohmann::json WriteNoteAttachments(const std::vector<NoteAttachment>& attachments) {
    nlohmann::json array = nlohmann::json::array();
    // Nothing is filtered here, unlike in WriteGuestNotes, so the array has as many elements as
    // the vector, in the same order.
    for (const NoteAttachment& attachment : attachments) array.push_back(AttachmentToJson(attachment));
    return array;
}

nlohmann::json WriteGuestNotes(const std::vector<GuestNote>& notes) {
    nlohmann::json array = nlohmann::json::array();
    for (const GuestNote& note : notes) {
        nlohmann::json object{
            {"note_id", SanitizeUtf8(note.note_id)},
            {"author_id", SanitizeUtf8(note.author_id)},
            {"author_name", SanitizeUtf8(note.author_name)},
            {"text", SanitizeUtf8(note.text)},
            {"rev", note.rev},
            {"client_ts", note.client_ts},
        };
        nlohmann::json pictures = nlohmann::json::array();
        for (const NoteAttachment& attachment : note.attachments) {
            if (IsStoredPicture(attachment)) pictures.push_back(AttachmentToJson(attachment));
        }
        if (!pictures.empty()) object["attachments"] = std::move(pictures);
        array.push_back(std::move(object));
    }
    return array;
}

bool ReadPassageFrame(const nlohmann::json& object, const char* key, int32_t& frame) {
    if (!object.is_object()) return false;
    // -1 can stand for failure because accepted frames start at 0.
    const int64_t value = IntegerWithin(object, key, 0, kLastPassageFrame, -1);
    if (value < 0) return false;
    frame = static_cast<int32_t>(value);
    return true;
}

NotePassage ReadNotePassage(const nlohmann::json& object) {
    int32_t in = -1;
    if (!ReadPassageFrame(object, "note_in", in)) return {};
    // Only a missing "note_out" falls back to the first frame: {"note_in": 10} reads as 10 to 10.
    // With "note_out" at 5 or "x" the whole passage is dropped.
    int32_t out = in;
    if (object.contains("note_out") && (!ReadPassageFrame(object, "note_out", out) || out < in)) return {};
    return {in, out};
}

std::vector<NoteAttachment> ReadNoteAttachments(const nlohmann::json& value) {
    std::vector<NoteAttachment> accepted;
    if (!value.is_array()) return accepted;
    for (const nlohmann::json& element : value) {
        // Counts accepted pictures, so refused and repeated elements take up no place; the first
        // of several with the same digest is the one kept.
        if (accepted.size() == kMaxNotePictures) break;
        NoteAttachment attachment;
        if (!ReadAttachment(element, attachment)) continue;
        const bool repeated = std::any_of(accepted.begin(), accepted.end(),
                                          [&](const NoteAttachment& kept) { return kept.sha256 == attachment.sha256; });
        if (!repeated) accepted.push_back(std::move(attachment));
    }
    return accepted;
}

namespace {

bool IsGuestNoteId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    // The lambda takes unsigned char because std::isalnum is undefined for negative values other
    // than EOF.
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

const nlohmann::json* StringMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &*found : nullptr;
}

// A guest note as a row keeps it, or false when the element breaks a rule:
// its id 8 to 64 letters, digits, "_" or "-", an author id of 1 to 128
// bytes, a name of at most 128, a text of at most 8000 and a "rev" of 0 or more.
bool ReadOneGuestNote(const nlohmann::json& element, GuestNote& note) {
    if (!element.is_object()) return false;
    const nlohmann::json* id = StringMember(element, "note_id");
    const nlohmann::json* author = StringMember(element, "author_id");
    const nlohmann::json* name = StringMember(element, "author_name");
    const nlohmann::json* text = StringMember(element, "text");
    if (id == nullptr || author == nullptr || name == nullptr || text == nullptr) return false;
    note.note_id = id->get<std::string>();
    note.author_id = author->get<std::string>();
    note.author_name = name->get<std::string>();
    note.text = text->get<std::string>();
    // The lengths are bytes, not characters. `note` is already partly filled when this refuses;
    // ReadGuestNotes makes a new one for each element.
    if (!IsGuestNoteId(note.note_id) || note.author_id.empty() || note.author_id.size() > 128 ||
        note.author_name.size() > 128 || note.text.size() > kMostGuestNoteTextBytes)
        return false;
    const auto rev = element.find("rev");
    if (rev == element.end() || !rev->is_number_integer()) return false;
    // As in IntegerWithin, the unsigned form is checked before the cast, or a "rev" above
    // INT64_MAX would turn negative. A signed value gets here when it is negative or was put into
    // the JSON by code rather than parsed.
    if (rev->is_number_unsigned()) {
        if (rev->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
        note.rev = static_cast<int64_t>(rev->get<uint64_t>());
    } else {
        note.rev = rev->get<int64_t>();
        if (note.rev < 0) return false;
    }
    // Optional, unlike "rev": a missing or non-numeric value leaves the field as constructed, and
    // a negative or non-finite one becomes 0 without refusing the note.
    if (const auto ts = element.find("client_ts"); ts != element.end() && ts->is_number()) {
        const double value = ts->get<double>();
        note.client_ts = std::isfinite(value) && value >= 0.0 ? value : 0.0;
    }
    // Bad pictures do not cost the note its text: ReadNoteAttachments leaves them out and the note
    // is still accepted.
    if (auto attachments = element.find("attachments"); attachments != element.end())
        note.attachments = ReadNoteAttachments(*attachments);
    return true;
}

}  // namespace

std::vector<GuestNote> ReadGuestNotes(const nlohmann::json& value) {
    std::vector<GuestNote> notes;
    if (!value.is_array()) return notes;
    for (const nlohmann::json& element : value) {
        if (notes.size() >= kMostGuestNotesPerRow) break;
        GuestNote note;
        if (!ReadOneGuestNote(element, note)) continue;
        // The first note with an id wins, even if a later one carries a higher "rev".
        const bool seen = std::any_of(notes.begin(), notes.end(),
                                      [&note](const GuestNote& kept) { return kept.note_id == note.note_id; });
        if (!seen) notes.push_back(std::move(note));
    }
    return notes;
}
