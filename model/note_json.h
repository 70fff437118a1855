#pragma once
// JSON forms of a row's notes that the saved session and playlist rows share.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/guest_note.h"
#include "model/note_attachment.h"

// True when the passage is meaningful: `note_in` at least 0 and `note_out`
// from `note_in` to 10,000,000.
bool HasNotePassage(int32_t note_in, int32_t note_out);

// Adds "note_in" and "note_out" to `object` when the passage is meaningful.
void WriteNotePassage(nlohmann::json& object, int32_t note_in, int32_t note_out);

// One object per attachment: sha256, name, content_type, bytes, width, height
// (the local path is never written).
nlohmann::json WriteNoteAttachments(const std::vector<NoteAttachment>& attachments);

// One object per guest note: note_id, author_id, author_name, text, rev,
// client_ts and "attachments" holding only the stored pictures (SHA-256 of 64
// lower-case hex digits, width and height at least 1), left out when none is.
nlohmann::json WriteGuestNotes(const std::vector<GuestNote>& notes);
