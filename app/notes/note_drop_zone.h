#pragma once
// The note fields that take dropped picture files: recorded as drawn, and
// named with the note pictures in the status.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct ItemRect;

// The status member "note_attachments" as JSON text.
nlohmann::json NoteAttachmentsStateJson();
// Files dropped on `field` (as drawn this frame) become pictures of `row`'s
// note; kept for this interface frame and the next.
void RegisterNoteDropZone(const ItemRect& field, int32_t row);
