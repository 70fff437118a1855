#pragma once
// A note picture's checks beyond its kind (model/note_picture_kinds.h): a
// stored picture read back, its shown name, and the refusals of taking one
// in. Pure; any thread.
#include <string>
#include <string_view>

#include "model/note_attachment.h"
#include "model/note_image_job.h"
#include "model/note_picture_kinds.h"

// A stored picture read back is what its note says before it is decoded or
// uploaded: a known kind equal to the note's type, 1 byte to
// kMaxNotePictureBytes and the note's byte count, sides that fit and equal
// the note's width and height.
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
