#pragma once
// The id scope that gives each row of the Essential notes editor its own
// editing state.
#include <cstdint>
#include <string>

#include "model/playlist_item.h"

// The id scope of a row's notes editor: the row's media key, "#" and the row
// index. The last answer is kept and reused while the row index and the
// row's path stay the same. Main thread only.
std::string NoteEditorId(int32_t row, const PlaylistItem& item);
