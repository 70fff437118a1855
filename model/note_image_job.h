#pragma once
// Jobs of the note-pictures worker and what it hands back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/note_attachment.h"

// What a `NoteImageJob` asks the worker to do.
enum NoteImageJobKind : int32_t {
    kNoteJobAttachFile = 0,    // attach the file whose path is `source`
    kNoteJobStoreBytes = 1,    // store the picture bytes in `source` as `file_name`
    kNoteJobEncodePixels = 2,  // encode the raw pixels in `source` as PNG, then store
    kNoteJobThumbnail = 3,     // thumbnail of `attachment`, longer side at most 320
    kNoteJobFullPicture = 4,   // `attachment`'s picture at up to 4096 on its longer side
    kNoteJobRunTask = 5,       // run `done` on the worker
    kNoteJobRunTaskAlt = 7,    // the same work as 5, under its own kind
};

struct NoteImageJob {
    int32_t kind = kNoteJobThumbnail;
    int32_t index = -1;  // attachment or row concerned, -1 for none
    std::string tag;     // copied into the result so the caller knows what it answers
    std::string source;  // a path, or the bytes or pixels of a picture
    std::string file_name;
    NoteAttachment attachment;
    std::function<void()> done;
};

// Why a note picture was not taken in (1 to 5) or not attached to its note
// (6 to 8). The numbers are fixed: saved reports and the relay name them by
// `AttachmentRefusalName`, and tests and logs read them as numbers.
enum class AttachmentRefusal : int32_t {
    kNone = 0,
    kUnreadable = 1,
    kEmpty = 2,
    kTooLarge = 3,
    kUnsupportedType = 4,
    kBadDimensions = 5,
    kTooMany = 6,
    kAlreadyThere = 7,
    kNoShot = 8,
};

// Outcome of storing a picture or file. A paste that offered no picture (or
// that was split into files, each with its own outcome) is not `offered`:
// there is nothing to attach or to refuse.
struct NoteImageUpload {
    AttachmentRefusal refusal = AttachmentRefusal::kNone;
    bool offered = true;
    NoteAttachment attachment;

    bool operator==(const NoteImageUpload&) const = default;
};

// A stored attachment handed on once a guest's picture has been fetched.
struct NoteAttachmentResult {
    int32_t status = 0;
    NoteAttachment attachment;

    bool operator==(const NoteAttachmentResult&) const = default;
};

struct NoteImageJobResult {
    int32_t kind = kNoteJobThumbnail;  // copied from the job
    int32_t index = -1;                // copied from the job
    std::string tag;                   // copied from the job
    NoteImageUpload upload;
    NoteAttachment attachment;    // the job's attachment
    bool found = false;           // the attachment's file exists
    std::vector<uint8_t> pixels;  // decoded RGBA
    int32_t width = 0;
    int32_t height = 0;
    std::string message;
    int64_t value = 0;
    std::function<void()> callback;
};

// The one picture of a note that the notes panel shows enlarged.
struct NoteImagePreview {
    bool open = false;
    bool loading = false;
    bool failed = false;
    NoteAttachment attachment;
    uint32_t texture = 0;  // OpenGL texture of the picture, 0 for none
    int32_t width = 0;
    int32_t height = 0;
    int32_t index = -1;  // which attachment of the row

    bool operator==(const NoteImagePreview&) const = default;
};
