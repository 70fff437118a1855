#include "model/note_json.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/json_members.h"

namespace {

constexpr int32_t kLastPassageFrame = 10'000'000;
constexpr std::size_t kMostAttachments = 8;
constexpr int64_t kLargestAttachmentBytes = 16 * 1024 * 1024;
constexpr int64_t kLargestAttachmentSide = 8192;
constexpr std::size_t kLongestAttachmentName = 128;

bool IsHexSha256(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// A whole number within lo..hi; `fallback` for anything else, so a huge or
// fractional value is never cast into the field.
int64_t IntegerWithin(const nlohmann::json& object, const char* key, int64_t lo, int64_t hi, int64_t fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return fallback;
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        return hi >= 0 && value <= static_cast<uint64_t>(hi) && static_cast<int64_t>(value) >= lo ? static_cast<int64_t>(value)
                                                                                                   : fallback;
    }
    const int64_t value = it->get<int64_t>();
    return value >= lo && value <= hi ? value : fallback;
}

bool ReadAttachment(const nlohmann::json& object, NoteAttachment& out) {
    if (!object.is_object()) return false;
    out.sha256 = JsonStringOr(object, "sha256");
    out.name = JsonStringOr(object, "name");
    out.content_type = JsonStringOr(object, "content_type");
    out.file = JsonStringOr(object, "file");
    out.bytes = IntegerWithin(object, "bytes", 1, kLargestAttachmentBytes, 0);
    out.width = static_cast<int32_t>(IntegerWithin(object, "width", 1, kLargestAttachmentSide, 0));
    out.height = static_cast<int32_t>(IntegerWithin(object, "height", 1, kLargestAttachmentSide, 0));
    const auto content_type = object.find("content_type");
    return IsHexSha256(out.sha256) && content_type != object.end() && content_type->is_string() && out.bytes > 0 &&
           out.width > 0 && out.height > 0 && out.name.size() <= kLongestAttachmentName;
}

bool IsLowerHexSha256(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool IsStoredPicture(const NoteAttachment& attachment) {
    return IsLowerHexSha256(attachment.sha256) && attachment.width >= 1 && attachment.height >= 1;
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

bool HasNotePassage(int32_t note_in, int32_t note_out) {
    return note_in >= 0 && note_out >= note_in && note_out <= kLastPassageFrame;
}

void WriteNotePassage(nlohmann::json& object, int32_t note_in, int32_t note_out) {
    if (!HasNotePassage(note_in, note_out)) return;
    object["note_in"] = note_in;
    object["note_out"] = note_out;
}

nlohmann::json WriteNoteAttachments(const std::vector<NoteAttachment>& attachments) {
    nlohmann::json array = nlohmann::json::array();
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

NotePassage ReadNotePassage(const nlohmann::json& object) {
    if (!object.is_object()) return {};
    const int64_t in = IntegerWithin(object, "note_in", 0, kLastPassageFrame, -1);
    if (in < 0) return {};
    const int64_t out = object.contains("note_out") ? IntegerWithin(object, "note_out", in, kLastPassageFrame, -1) : in;
    if (out < 0) return {};
    return {static_cast<int32_t>(in), static_cast<int32_t>(out)};
}

std::vector<NoteAttachment> ReadNoteAttachments(const nlohmann::json& value) {
    std::vector<NoteAttachment> accepted;
    if (!value.is_array()) return accepted;
    for (const nlohmann::json& element : value) {
        if (accepted.size() == kMostAttachments) break;
        NoteAttachment attachment;
        if (ReadAttachment(element, attachment)) accepted.push_back(std::move(attachment));
    }
    return accepted;
}

std::vector<GuestNote> ReadGuestNotes(const nlohmann::json& value) {
    std::vector<GuestNote> notes;
    if (!value.is_array()) return notes;
    for (const nlohmann::json& element : value) {
        if (!element.is_object()) continue;
        GuestNote note;
        note.note_id = JsonStringOr(element, "note_id");
        note.author_id = JsonStringOr(element, "author_id");
        note.author_name = JsonStringOr(element, "author_name");
        note.text = JsonStringOr(element, "text");
        note.rev = IntegerWithin(element, "rev", INT64_MIN, INT64_MAX, 0);
        const auto client_ts = element.find("client_ts");
        if (client_ts != element.end() && client_ts->is_number()) {
            const double ts = client_ts->get<double>();
            if (std::isfinite(ts) && std::fabs(ts) < 9.2e18) note.client_ts = static_cast<int64_t>(ts);
        }
        if (auto attachments = element.find("attachments"); attachments != element.end())
            note.attachments = ReadNoteAttachments(*attachments);
        notes.push_back(std::move(note));
    }
    return notes;
}
