#pragma once
// Small helpers of the Essential notes editor: filling a row's edit buffer
// and the id scope that gives each row its own editing state.
#include <array>
#include <cstdint>
#include <string>

#include "model/playlist_item.h"

// Copies `text` up to its first zero into the buffer, at most 16383 bytes cut
// on a UTF-8 character boundary, zero-terminated. A null text leaves the
// buffer as it is.
void CopyToNoteEditBuffer(std::array<char, kNoteEditBufferSize>& buffer, const char* text);

// The id scope of a row's notes editor: the row's media key, "#" and the row
// index. The last answer is kept and reused while the row index and the
// row's path stay the same. Main thread only.
std::string NoteEditorId(int32_t row, const PlaylistItem& item);
