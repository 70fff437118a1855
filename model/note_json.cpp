#include "model/note_json.h"

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

constexpr int32_t kLastPassageFrame = 10'000'000;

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
