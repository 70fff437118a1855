/*
 * Checks a stored picture against what its note claims, makes a displayable name for it, and turns
 * refusal codes into words. The name is built by cutting the path, cleaning the text and then
 * shortening it. Nothing here keeps state between calls.
 */
#include "review/notes/note_picture_kinds.h"

#include <array>

#include "foundation/text.h"
#include "model/playlist_item_note.h"

bool NoteAttachmentMatchesBytes(const std::string& bytes, const NoteAttachment& attachment) {
    PictureProbe probe;
    if (!ProbeImageSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), probe)) return false;
    // Kind 0 is refused by itself, so an unrecognised picture cannot pass by equalling a note type
    // that also maps to 0.
    if (probe.kind == 0 || probe.kind != PictureKindFromMime(attachment.content_type)) return false;
    const auto size = static_cast<int64_t>(bytes.size());
    if (size < 1 || size > kMaxNotePictureBytes || size != attachment.bytes) return false;
    if (!NotePictureSideFits(probe.width) || !NotePictureSideFits(probe.height)) return false;
    return probe.width == attachment.width && probe.height == attachment.height;
}

std::string SanitizeUtf8Text(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Character character = DecodeUtf8At(text, at);
        if (!character.well_formed) {
            clean += '_';
            // Only one byte is skipped, so decoding resumes at the very next one: "a", a stray
            // 0xFF and "b" give "a_b".
            ++at;
            continue;
        }
        const bool control = character.code_point < 0x20 || character.code_point == 0x7F;
        if (!control) clean.append(text.substr(at, character.length));
        at += character.length;
    }
    return clean;
}

std::string MakeNoteImageName(std::string_view name, int32_t kind) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string clean = SanitizeUtf8Text(name);
    // Shortened after cleaning, because the cut has to fall on a character boundary of the text
    // that is returned. A name ending in a slash is already empty here and takes the fallback
    // below.
    clean.resize(Utf8PrefixLength(clean, kLongestNotePictureName));
    return clean.empty() ? std::string("image") + PictureKindExtension(kind) : clean;
}

const char* AttachmentRefusalName(AttachmentRefusal refusal) {
    const auto code = static_cast<int32_t>(refusal);
    static constexpr std::array<const char*, 9> kNames = {"",          "unreadable",       "empty",
                                                          "too_large", "unsupported_type", "bad_dimensions",
                                                          "too_many",  "already_there",    "no_shot"};
    // The code is the index into the table, so the entries must stay in the order of the enum's
    // values. A new refusal needs a new entry, a larger array and a higher bound, here and in the
    // message function.
    return code >= 1 && code <= 8 ? kNames[static_cast<size_t>(code)] : "";
}

const char* AttachmentRefusalMessage(AttachmentRefusal refusal) {
    const auto code = static_cast<int32_t>(refusal);
    static constexpr std::array<const char*, 9> kTexts = {"",
                                                          "The file could not be read.",
                                                          "The file is empty.",
                                                          "Images up to 16 MB only.",
                                                          "Only PNG, JPEG, WebP, EXR and TIFF images can be attached.",
                                                          "Images up to 8192 pixels a side only.",
                                                          "8 images per note at most.",
                                                          "This image is already on this note.",
                                                          "The shot of this note is no longer in the playlist."};
    return code >= 1 && code <= 8 ? kTexts[static_cast<size_t>(code)] : "";
}
