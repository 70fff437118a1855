#pragma once
// The Review Notes tab's state for automation, under "status".
#include <string>

#include <nlohmann/json_fwd.hpp>

struct PlaylistRowMenuRecord;

// The tab's state for automation ("review_notes_ui"): its tab and, when it was
// drawn lately, its cards with their rectangles; the playlist rows and row
// menu a deletion is asked from, and the question.
// Its "playlist_rows" come as JSON text, kept until a window's rows change.
nlohmann::json ReviewNotesStateReport(const PlaylistRowMenuRecord& row_menu);
const std::string& ReviewNotesPlaylistRowsText();
// Adds to "status" › "media_notes" the row menu's "Delete notes of this
// clip..." entry ("menu_entry", while the menu is less than two frames old)
// and the question it opens ("delete_dialog", open while drawn in the last
// three frames).
void AddDeleteNotesReport(nlohmann::json& media_notes, const PlaylistRowMenuRecord& row_menu);
