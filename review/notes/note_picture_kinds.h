#pragma once
// What a note picture is: its kind, pixel size read from its first bytes, its
// shown name, and the refusals of taking one in. Pure; any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/note_attachment.h"
#include "model/note_image_job.h"

inline constexpr int64_t kMaxNotePictureBytes = 16 * 1024 * 1024;
inline constexpr int32_t kMaxNotePictureSide = 8192;
inline constexpr size_t kMaxNotePictures = 8;

// Kinds 1 PNG, 2 JPEG, 3 WebP, 4 OpenEXR, 5 TIFF; 0 none of these.
struct PictureProbe {
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const PictureProbe&) const = default;
};

// Reads the kind and pixel size from the picture's first bytes; false (and a
// zero probe) when they start like none of the five kinds.
bool ProbeImageSize(const uint8_t* data, size_t length, PictureProbe& probe);

const char* PictureKindMime(int32_t kind);       // "" for kind 0
const char* PictureKindExtension(int32_t kind);  // ".png" ...; "" for kind 0
int32_t PictureKindOfMime(std::string_view mime);

// A stored picture read back is what its note says before it is decoded or
// uploaded: a known kind equal to the note's type, 1 byte to 16 MiB and the
// note's byte count, sides 1 to 8192 and the note's width and height.
bool NoteAttachmentMatchesBytes(const std::string& bytes, const NoteAttachment& attachment);

// Well-formed UTF-8 characters copied, control characters dropped, each byte
// that starts no well-formed character (a stray continuation, an over-long
// form, a surrogate, a cut sequence) as one "_".
std::string SanitizeUtf8Text(std::string_view text);
// The part after the last "/" or "\", control characters dropped, broken
// UTF-8 as "_", at most 128 bytes on a character boundary; "image" and the
// kind's extension when nothing is left.
std::string MakeNoteImageName(std::string_view name, int32_t kind);

// The wire word ("unreadable" ...) and the user's sentence ("The file could
// not be read." ...) of a refusal; "" for kNone and values out of the list.
const char* AttachmentRefusalName(AttachmentRefusal refusal);
const char* AttachmentRefusalMessage(AttachmentRefusal refusal);
