#pragma once
// A row's note text and its fixed-size edit buffer.
//
// The buffer holds at most 16383 bytes, so a longer note is only ever shown and
// edited through a cut of it. `notes` stays the truth for such a note: a buffer
// that still holds exactly the cut never stands for the longer text.
#include <string>
#include <string_view>

#include "model/playlist_item.h"

// The text of the edit buffer up to its terminating zero.
std::string NoteEditBufferText(const PlaylistItem& item);

// The row's current note: the buffer's text when not empty, otherwise `notes`;
// and `notes` as well while the buffer holds only the cut of a longer `notes`.
std::string PlaylistItemNoteText(const PlaylistItem& item);

// Puts `text` into the buffer, cut to at most 16383 bytes on a UTF-8 character
// boundary, zero-terminated; the bytes after the zero are cleared.
void SetNoteEditBuffer(PlaylistItem& item, std::string_view text);

// The notes panel's fill: when the buffer is empty and `notes` is not, the
// buffer takes the cut of `notes`.
void FillNoteEditBufferFromNotes(PlaylistItem& item);

// The longest prefix of `text` no longer than `max_bytes` that ends on a UTF-8
// character boundary.
size_t Utf8PrefixLength(std::string_view text, size_t max_bytes);
