#pragma once
// Notes of removed rows as the reviewer sees them: the per-tick return of kept
// notes to the first row that shows the same media again (however that row
// came: panel, drop, automation, command line, a playlist file), announced by
// the notes notice, and the notice's "Undo" of the removal that kept them.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "review/notes/row_notes_notice.h"

// Once per tick: restorations are logged and the first one shown.
void AnnounceRestoredNotes();

// The notice as the notes view draws it now.
RowNotesNoticeModel CurrentRowNotesNotice(float scale);

// The notice's "Undo" was pressed; `load_row` switches to the row given back.
void UndoRemovedRow(const std::function<void(int32_t)>& load_row);

// Keeps where the notes view drew the notice this frame, for the report.
void RememberDrawnRowNotesNotice(const RowNotesNoticeDrawn& drawn);

// The "media_notes" member of "status": the notice with its Undo and where
// it was drawn. Each row's notes and drawings ("rows") and the kept notes of
// removed rows ("kept") come as JSON text, kept until one of the rows' or the
// notes' revisions moves.
nlohmann::json MediaNotesStateJson();
const std::string& MediaNotesRowsText();
const std::string& MediaNotesKeptText();
