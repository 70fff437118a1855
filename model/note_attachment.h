#pragma once
// A file attached to a review note.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/note_picture_kinds.h"  // the digest that names a stored picture

struct NoteAttachment {
    std::string sha256;        // 64 lower-case hex digits; the stored file's name
    std::string name;          // shown to people
    std::string content_type;  // media type, e.g. "image/png"
    int64_t bytes = 0;
    int32_t width = 0;  // 0 for a file that is not a picture
    int32_t height = 0;
    // A guest note's picture that came through the relay: the relay's id of it
    // (see IsRelayAttachmentId); empty otherwise. Never written to files.
    std::string relay_id;
    // Where the file lies on this computer, never written to JSON.
    std::string local_path;
    // The copy beside a playlist file, relative to its folder, as the document
    // named it ("file"); only read, the document's writer sets it afresh.
    std::string file;

    bool operator==(const NoteAttachment&) const = default;
};

// True for "att-" followed by exactly 32 lower-case hexadecimal digits.
bool IsRelayAttachmentId(std::string_view id);
