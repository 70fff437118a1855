#pragma once
// JSON forms of a row's notes that the saved session and playlist rows share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/guest_note.h"
#include "model/note_passage.h"
#include "model/note_attachment.h"

// True when the passage is meaningful: `note_in` at least 0 and `note_out`
// from `note_in` to 10,000,000.
bool HasNotePassage(int32_t note_in, int32_t note_out);

// The object's "note_in" and "note_out": `note_in` must be a frame number from
// 0 to 10,000,000, `note_out` (absent: the same as `note_in`) one not below
// it; anything else gives no passage.
NotePassage ReadNotePassage(const nlohmann::json& object);
// One frame key of a passage: true, with the frame, for an integer from 0 to
// the last passage frame; otherwise false and `frame` stays as it was.
bool ReadPassageFrame(const nlohmann::json& object, const char* key, int32_t& frame);

// The accepted attachments of an "attachments" value, at most 8 different
// pictures: `sha256` of 64 lower-case hexadecimal digits, `content_type` one
// of the five picture types, whole `bytes` from 1 byte to 16 MiB, whole
// `width` and `height` from 1 to 8192, a `name` of at most 128 bytes (kept
// cleaned) and, when present, a safe `file`. A repeated sha256 is left out;
// a value that is not an array gives none.
std::vector<NoteAttachment> ReadNoteAttachments(const nlohmann::json& value);

// True for 1 to 512 bytes that do not start with "/" or "\", hold no ":" and
// no ".." part: a name that stays inside the folder it is joined to.
bool IsSafeAttachmentFile(std::string_view file);

// A picture's name as it is shown: the part after the last "/" or "\",
// control characters dropped, each byte of broken UTF-8 made "_", cut to 128
// bytes at a character start; "image" and the type's extension when nothing
// is left.
std::string CleanPictureName(std::string_view name, std::string_view content_type);

// The guest notes of a "guest_notes" value: at most 64, each with a valid
// id, author, name, text and "rev" and an id not met before; any other
// element is left out. "client_ts" below 0 or not a number reads as 0.
std::vector<GuestNote> ReadGuestNotes(const nlohmann::json& value);

// Adds "note_in" and "note_out" to `object` when the passage is meaningful.
void WriteNotePassage(nlohmann::json& object, int32_t note_in, int32_t note_out);
// The same passage as the online review's note message spells it: "frame_in"
// and "frame_out", left out when the passage is not meaningful.
void WritePassageFrameKeys(nlohmann::json& object, int32_t note_in, int32_t note_out);

// One object per attachment: sha256, name, content_type, bytes, width, height
// (the local path is never written).
nlohmann::json WriteNoteAttachments(const std::vector<NoteAttachment>& attachments);

// One object per guest note: note_id, author_id, author_name, text, rev,
// client_ts and "attachments" holding only the stored pictures (SHA-256 of 64
// lower-case hex digits, width and height at least 1), left out when none is.
nlohmann::json WriteGuestNotes(const std::vector<GuestNote>& notes);
